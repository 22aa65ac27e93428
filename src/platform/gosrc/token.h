// Lexical tokens of Go source text.
#pragma once

#include <array>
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

// Printing and parsing ask for these once per token or operator: tables
// in the header let every call be one load.
inline constexpr std::array<std::string_view, static_cast<size_t>(Tok::Count)> kTokNames = {
    "ILLEGAL", "EOF", "COMMENT", "IDENT", "INT", "FLOAT", "IMAG", "CHAR", "STRING",
    "+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", "&^",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "&^=",
    "&&", "||", "<-", "++", "--", "==", "<", ">", "=", "!", "!=", "<=", ">=", ":=", "...",
    "(", "[", "{", ",", ".", ")", "]", "}", ";", ":", "~",
    "break", "case", "chan", "const", "continue", "default", "defer", "else",
    "fallthrough", "for", "func", "go", "goto", "if", "import", "interface", "map",
    "package", "range", "return", "select", "struct", "switch", "type", "var"};

constexpr std::array<uint8_t, static_cast<size_t>(Tok::Count)> MakeTokPrecedences() {
  std::array<uint8_t, static_cast<size_t>(Tok::Count)> p{};
  auto set = [&p](Tok t, uint8_t v) { p[static_cast<size_t>(t)] = v; };
  set(Tok::LOr, 1);
  set(Tok::LAnd, 2);
  for (Tok t : {Tok::Eql, Tok::Neq, Tok::Lss, Tok::Leq, Tok::Gtr, Tok::Geq}) set(t, 3);
  for (Tok t : {Tok::Add, Tok::Sub, Tok::Or, Tok::Xor}) set(t, 4);
  for (Tok t : {Tok::Mul, Tok::Quo, Tok::Rem, Tok::Shl, Tok::Shr, Tok::And, Tok::AndNot}) set(t, 5);
  return p;
}

inline constexpr std::array<uint8_t, static_cast<size_t>(Tok::Count)> kTokPrecedences = MakeTokPrecedences();

// The tokens after which a line end ends the statement: the scanner puts a
// semicolon there, and the printer knows that a line break after one stands
// for a semicolon.
constexpr std::array<bool, static_cast<size_t>(Tok::Count)> MakeTokEndsStatement() {
  std::array<bool, static_cast<size_t>(Tok::Count)> e{};
  for (Tok t : {Tok::Break, Tok::Continue, Tok::Fallthrough, Tok::Return, Tok::Inc, Tok::Dec, Tok::RParen,
                Tok::RBrack, Tok::RBrace, Tok::Ident, Tok::Int, Tok::Float, Tok::Imag, Tok::Char, Tok::String})
    e[static_cast<size_t>(t)] = true;
  return e;
}

inline constexpr std::array<bool, static_cast<size_t>(Tok::Count)> kTokEndsStatement = MakeTokEndsStatement();

// The token's spelling: operator or keyword text, or the class name of a
// literal ("IDENT", "STRING", "EOF", ...).
inline std::string_view TokString(Tok t) { return kTokNames[static_cast<size_t>(t)]; }

inline bool IsLiteral(Tok t) { return t >= Tok::Ident && t <= Tok::String; }
inline bool IsKeyword(Tok t) { return t >= Tok::Break && t <= Tok::Var; }
inline bool IsOperator(Tok t) { return t >= Tok::Add && t <= Tok::Tilde; }

// Binary operator precedence (5 highest), 0 for tokens that are none.
inline int Precedence(Tok t) { return kTokPrecedences[static_cast<size_t>(t)]; }

// Whether a line end right after t ends the statement.
constexpr bool EndsStatement(Tok t) { return kTokEndsStatement[static_cast<size_t>(t)]; }

// The keyword spelled by s, or Tok::Ident.
Tok LookupKeyword(std::string_view s);

}  // namespace quorvel::platform::gosrc
