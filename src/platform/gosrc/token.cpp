/*
 * Tells Go keywords from ordinary names. LookupKeyword narrows the choice by length and first
 * letter, then compares the whole text, so a match is exact and case-sensitive; anything else
 * comes back as Tok::Ident, and no state is kept between calls.
 */
#include "platform/gosrc/token.h"

namespace quorvel::platform::gosrc {

Tok LookupKeyword(std::string_view s) {
  // The shortest keywords (go, if) have 2 bytes and the longest (fallthrough) has 11, so no
  // keyword is lost here. The test also keeps s[0] below from reading an empty view.
  if (s.size() < 2 || s.size() > 11) return Tok::Ident;
  // Keywords differ in their first two letters and length often enough that
  // a switch on the first letter keeps this cheap for ordinary names.
  switch (s[0]) {
    case 'b': if (s == "break") return Tok::Break; break;
    case 'c':
      if (s == "case") return Tok::Case;
      if (s == "chan") return Tok::Chan;
      if (s == "const") return Tok::Const;
      if (s == "continue") return Tok::Continue;
      break;
    case 'd':
      if (s == "default") return Tok::Default;
      if (s == "defer") return Tok::Defer;
      break;
    case 'e': if (s == "else") return Tok::Else; break;
    case 'f':
      if (s == "for") return Tok::For;
      if (s == "func") return Tok::Func;
      if (s == "fallthrough") return Tok::Fallthrough;
      break;
    // The order of these two is free: goto fails the comparison with go.
    case 'g':
      if (s == "go") return Tok::Go;
      if (s == "goto") return Tok::Goto;
      break;
    case 'i':
      if (s == "if") return Tok::If;
      if (s == "import") return Tok::Import;
      if (s == "interface") return Tok::Interface;
      break;
    case 'm': if (s == "map") return Tok::Map; break;
    case 'p': if (s == "package") return Tok::Package; break;
    case 'r':
      if (s == "range") return Tok::Range;
      if (s == "return") return Tok::Return;
      break;
    case 's':
      if (s == "select") return Tok::Select;
      if (s == "struct") return Tok::Struct;
      if (s == "switch") return Tok::Switch;
      break;
    case 't': if (s == "type") return Tok::Type; break;
    case 'v': if (s == "var") return Tok::Var; break;
    default: break;
  }
  return Tok::Ident;
}

}  // namespace quorvel::platform::gosrc
