// The tokenizer for Go source text: tokens with byte offsets, comments as
// tokens of their own, and the automatic semicolons of the language. Line
// directives (//line file:line) are ordinary comments here: positions always
// count in the file itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gosrc/token.h"

namespace quorvel::platform::gosrc {

struct Token {
  Tok tok = Tok::Eof;
  Pos pos = 0;
  // Identifier, literal or comment text as written; ";" for a written
  // semicolon and "\n" for one inserted at a line end or the end of input.
  std::string_view lit;
};

struct SourceError {
  Pos pos;
  std::string msg;
};

// Offsets at which lines begin: line n (1-based) begins at lines[n-1]. A
// newline that ends the text starts no line of its own, so the end of input
// belongs to the last line.
std::vector<Pos> ComputeLineStarts(std::string_view src);

class Scanner {
 public:
  // Errors are appended to errors as they are found. A byte order mark at
  // offset 0 is skipped.
  Scanner(std::string_view src, std::vector<SourceError>* errors);

  Token Next();

 private:
  void Error(Pos pos, std::string msg);
  // Decodes the character at off; returns its width and sets *cp, reporting
  // invalid encodings, NUL and misplaced byte order marks.
  int Decode(size_t off, char32_t* cp);
  // Whether only spaces and /*...*/ comments without a newline stand between
  // off and the end of the line (or a // comment, or the end of input).
  bool LineEndsAfter(size_t off) const;
  void ScanIdentifier();
  // A decimal integer of digits alone ("0", "42"), the common case, is
  // scanned here; false, with nothing scanned, for any other number.
  bool ScanPlainDecimal();
  Tok ScanNumber();
  bool ScanEscape(char quote);
  void ScanString();
  void ScanRawString();
  void ScanRune();
  void ScanComment();

  std::string_view src_;
  std::vector<SourceError>* errors_;
  size_t off_ = 0;
  bool insertSemi_ = false;
};

// Go's %#U rendering of a character: U+0041 'A', or U+0001 when unprintable.
std::string FormatCodePoint(char32_t c);

// The value of a string literal ("..." or `...`); false when lit is not a
// well-formed one.
bool UnquoteString(std::string_view lit, std::string* out);

// Whether c may start or continue an identifier (Unicode letters and "_").
bool IsLetter(char32_t c);
bool IsDigit(char32_t c);

}  // namespace quorvel::platform::gosrc
