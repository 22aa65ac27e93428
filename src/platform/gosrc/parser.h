// Parsing a Go source file into a syntax tree that keeps every comment and
// token position, with syntax errors reported as Go's own parser reports
// them (same line, column and wording).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gosrc/arena.h"
#include "platform/gosrc/ast.h"
#include "platform/gosrc/scanner.h"

namespace quorvel::platform::gosrc {

struct ParseOptions {
  // Report every error; otherwise one per line and at most eleven, after
  // which parsing stops.
  bool allErrors = false;
};

struct SyntaxError {
  Pos pos;
  int line;
  int column;
  std::string msg;
};

// A parsed file: its text, line table, tree and errors. The tree points into
// the text and the arena, so it lives exactly as long as this object.
class SourceFile {
 public:
  SourceFile(std::string path, std::string src);
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  const std::string& path() const { return path_; }
  std::string_view src() const { return src_; }
  File* file() const { return file_; }
  Arena& arena() { return arena_; }
  const std::vector<SyntaxError>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }

  // 1-based line and column (in bytes) of an offset.
  int Line(Pos pos) const;
  int Column(Pos pos) const;
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<Pos>& lines() const { return lines_; }
  // Joins line (1-based) with the line after it, so that a printer sees what
  // stood on both as one line; edits use it to close the gap a removed
  // line leaves.
  void MergeLine(int line);

  // The errors, one per line as "path:line:column: message".
  std::string ErrorText() const;

 private:
  friend std::unique_ptr<SourceFile> ParseFile(std::string path, std::string src,
                                               const ParseOptions& options);
  std::string path_;
  std::string src_;
  std::vector<Pos> lines_;
  Arena arena_;
  File* file_ = nullptr;
  std::vector<SyntaxError> errors_;
};

// Parses src as the file at path. The tree is kept even when there are
// errors (parts may be Bad nodes); file() is nullptr when the package clause
// itself is broken.
std::unique_ptr<SourceFile> ParseFile(std::string path, std::string src,
                                      const ParseOptions& options = {});

// Nesting deeper than this (brackets, blocks, unary operators, types) stops
// the parse with an error instead of exhausting the stack.
// A chain of selectors, calls or indexes counts each link as a level; a
// chain of binary operators may be longer, up to kMaxOperatorChain.
inline constexpr int kMaxNestingDepth = 1000;
inline constexpr int kMaxOperatorChain = 100000;

}  // namespace quorvel::platform::gosrc
