// The lexer of template texts. The whole text is lexed first into a list of
// items, stopping at the first lexical error, which becomes the last item;
// the parser walks that list. Quoted literals are decoded here too, beside
// the rune decoding they share with the lexer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::platform::tmpl::detail {

enum class Tok {
  Error,
  Eof,
  Text,
  LeftDelim,
  RightDelim,
  Space,
  Identifier,
  Field,
  Variable,
  Bool,
  Number,
  CharConstant,
  Complex,
  String,
  RawString,
  LeftParen,
  RightParen,
  Pipe,
  Declare,
  Assign,
  Char,
  // Keywords (printed as <word> in messages).
  Dot,
  Nil,
  If,
  Else,
  End,
  Range,
  With,
  Define,
  Template,
  Block,
};

// pos is the byte offset in the text; the line it is on is worked out from
// it only when an error names it.
struct Item {
  Tok typ;
  size_t pos;
  std::string_view val;
};

// The items of text, ending with an EOF item or an Error item. Error texts
// are kept in owned, which must outlive the items.
std::vector<Item> Lex(std::string_view text, std::list<std::string>& owned);

// An item as parse errors show it: keywords as <word>, other items quoted.
std::string ItemString(const Item& it);

// Go's strconv.UnquoteChar for one escape or rune of a quoted literal: reads
// s from i, appends the bytes it stands for to out and sets *rune (when not
// null); false when s holds no valid one there.
bool UnquoteOne(std::string_view s, size_t& i, char quote, std::string& out, uint32_t* rune);

// Go's strconv.Unquote of a "..." or `...` literal.
bool Unquote(std::string_view lit, std::string& out);

}  // namespace quorvel::platform::tmpl::detail
