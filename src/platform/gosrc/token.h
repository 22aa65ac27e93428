// Lexical tokens of Go source text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel::platform::gosrc {

// A byte offset into a file's source text; kNoPos marks a missing position.
using Pos = int32_t;
inline constexpr Pos kNoPos = -1;

enum class Tok : uint8_t {
  Illegal,
  Eof,
  Comment,
  // Literals and names.
  Ident,
  Int,
  Float,
  Imag,
  Char,
  String,
  // Operators and delimiters.
  Add,     // +
  Sub,     // -
  Mul,     // *
  Quo,     // /
  Rem,     // %
  And,     // &
  Or,      // |
  Xor,     // ^
  Shl,     // <<
  Shr,     // >>
  AndNot,  // &^
  AddAssign,
  SubAssign,
  MulAssign,
  QuoAssign,
  RemAssign,
  AndAssign,
  OrAssign,
  XorAssign,
  ShlAssign,
  ShrAssign,
  AndNotAssign,
  LAnd,   // &&
  LOr,    // ||
  Arrow,  // <-
  Inc,    // ++
  Dec,    // --
  Eql,    // ==
  Lss,    // <
  Gtr,    // >
  Assign, // =
  Not,    // !
  Neq,    // !=
  Leq,    // <=
  Geq,    // >=
  Define, // :=
  Ellipsis,
  LParen,
  LBrack,
  LBrace,
  Comma,
  Period,
  RParen,
  RBrack,
  RBrace,
  Semicolon,
  Colon,
  Tilde,
  // Keywords.
  Break,
  Case,
  Chan,
  Const,
  Continue,
  Default,
  Defer,
  Else,
  Fallthrough,
  For,
  Func,
  Go,
  Goto,
  If,
  Import,
  Interface,
  Map,
  Package,
  Range,
  Return,
  Select,
  Struct,
  Switch,
  Type,
  Var,
  Count
};

// The token's spelling: operator or keyword text, or the class name of a
// literal ("IDENT", "STRING", "EOF", ...).
std::string_view TokString(Tok t);

inline bool IsLiteral(Tok t) { return t >= Tok::Ident && t <= Tok::String; }
inline bool IsKeyword(Tok t) { return t >= Tok::Break && t <= Tok::Var; }
inline bool IsOperator(Tok t) { return t >= Tok::Add && t <= Tok::Tilde; }

// Binary operator precedence (5 highest), 0 for tokens that are none.
int Precedence(Tok t);

// The keyword spelled by s, or Tok::Ident.
Tok LookupKeyword(std::string_view s);

}  // namespace quorvel::platform::gosrc
