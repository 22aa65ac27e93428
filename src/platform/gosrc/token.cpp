#include "platform/gosrc/token.h"

#include <array>

namespace quorvel::platform::gosrc {

namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Tok::Count)> kNames = {
    "ILLEGAL", "EOF", "COMMENT", "IDENT", "INT", "FLOAT", "IMAG", "CHAR", "STRING",
    "+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", "&^",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "&^=",
    "&&", "||", "<-", "++", "--", "==", "<", ">", "=", "!", "!=", "<=", ">=", ":=", "...",
    "(", "[", "{", ",", ".", ")", "]", "}", ";", ":", "~",
    "break", "case", "chan", "const", "continue", "default", "defer", "else",
    "fallthrough", "for", "func", "go", "goto", "if", "import", "interface", "map",
    "package", "range", "return", "select", "struct", "switch", "type", "var"};

}  // namespace

std::string_view TokString(Tok t) { return kNames[static_cast<size_t>(t)]; }

int Precedence(Tok t) {
  switch (t) {
    case Tok::LOr: return 1;
    case Tok::LAnd: return 2;
    case Tok::Eql: case Tok::Neq: case Tok::Lss: case Tok::Leq: case Tok::Gtr: case Tok::Geq:
      return 3;
    case Tok::Add: case Tok::Sub: case Tok::Or: case Tok::Xor: return 4;
    case Tok::Mul: case Tok::Quo: case Tok::Rem: case Tok::Shl: case Tok::Shr: case Tok::And:
    case Tok::AndNot:
      return 5;
    default: return 0;
  }
}

Tok LookupKeyword(std::string_view s) {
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
