// The syntax tree of a Go source file, shaped for printing it back: every
// node keeps the offsets of its tokens, every comment is kept in comment
// groups, and line breaks are recovered from the file's line table.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gosrc/token.h"

namespace quorvel::platform::gosrc {

enum class Kind : uint8_t {
  // Expressions and types.
  BadExpr, Ident, Ellipsis, BasicLit, FuncLit, CompositeLit, ParenExpr, SelectorExpr,
  IndexExpr, IndexListExpr, SliceExpr, TypeAssertExpr, CallExpr, StarExpr, UnaryExpr,
  BinaryExpr, KeyValueExpr, ArrayType, StructType, FuncType, InterfaceType, MapType,
  ChanType,
  // Statements.
  BadStmt, DeclStmt, EmptyStmt, LabeledStmt, ExprStmt, SendStmt, IncDecStmt, AssignStmt,
  GoStmt, DeferStmt, ReturnStmt, BranchStmt, BlockStmt, IfStmt, CaseClause, SwitchStmt,
  TypeSwitchStmt, CommClause, SelectStmt, ForStmt, RangeStmt,
  // Import, value and type specs, and declarations.
  ImportSpec, ValueSpec, TypeSpec, BadDecl, GenDecl, FuncDecl,
  // Others.
  Comment, CommentGroup, Field, FieldList, File,
};

// A list stored in the arena. Edits may shrink it in place or repoint it.
template <typename T>
struct List {
  T* data = nullptr;
  uint32_t size = 0;

  T* begin() const { return data; }
  T* end() const { return data + size; }
  T& operator[](uint32_t i) const { return data[i]; }
  bool empty() const { return size == 0; }
  T& back() const { return data[size - 1]; }
  void Erase(uint32_t i) {
    for (uint32_t k = i + 1; k < size; k++) data[k - 1] = data[k];
    size--;
  }
};

struct Node {
  Kind kind;
};

template <typename T>
T* As(Node* n) {
  return n != nullptr && n->kind == T::kKind ? static_cast<T*>(n) : nullptr;
}
template <typename T>
const T* As(const Node* n) {
  return n != nullptr && n->kind == T::kKind ? static_cast<const T*>(n) : nullptr;
}

using Expr = Node;
using Stmt = Node;
using Decl = Node;
using Spec = Node;

// A // or /* */ comment; text holds it as written, markers included.
struct Comment : Node {
  static constexpr Kind kKind = Kind::Comment;
  Pos slash = kNoPos;
  std::string_view text;
};

// Comments with no token and no blank line between them.
struct CommentGroup : Node {
  static constexpr Kind kKind = Kind::CommentGroup;
  List<Comment*> list;
};

struct Ident;
struct BasicLit;
struct BlockStmt;
struct FuncType;

// A field of a struct, a parameter or result, a method or embedded element
// of an interface, or a type parameter.
struct Field : Node {
  static constexpr Kind kKind = Kind::Field;
  CommentGroup* doc = nullptr;
  List<Ident*> names;
  Expr* type = nullptr;
  BasicLit* tag = nullptr;
  CommentGroup* comment = nullptr;
};

// Fields between brackets: ( ), [ ] or { }; opening/closing are kNoPos when
// the list has no brackets (a lone result type).
struct FieldList : Node {
  static constexpr Kind kKind = Kind::FieldList;
  Pos opening = kNoPos;
  List<Field*> list;
  Pos closing = kNoPos;
};

struct BadExpr : Node {
  static constexpr Kind kKind = Kind::BadExpr;
  Pos from = kNoPos, to = kNoPos;
};

struct Ident : Node {
  static constexpr Kind kKind = Kind::Ident;
  Pos namePos = kNoPos;
  std::string_view name;
  // After resolution: the identifier that declares what this one names (a
  // declaring identifier points to itself), or nullptr when no declaration
  // of the file binds it (an import, a predeclared name, a field or method).
  const Ident* decl = nullptr;
};

struct Ellipsis : Node {
  static constexpr Kind kKind = Kind::Ellipsis;
  Pos ellipsis = kNoPos;
  Expr* elt = nullptr;
};

// A literal as written; a raw string keeps any carriage returns in it, which
// a printer drops.
struct BasicLit : Node {
  static constexpr Kind kKind = Kind::BasicLit;
  Pos valuePos = kNoPos;
  Tok tok = Tok::Int;
  std::string_view value;
};

struct FuncLit : Node {
  static constexpr Kind kKind = Kind::FuncLit;
  FuncType* type = nullptr;
  BlockStmt* body = nullptr;
};

struct CompositeLit : Node {
  static constexpr Kind kKind = Kind::CompositeLit;
  Expr* type = nullptr;
  Pos lbrace = kNoPos;
  List<Expr*> elts;
  Pos rbrace = kNoPos;
};

struct ParenExpr : Node {
  static constexpr Kind kKind = Kind::ParenExpr;
  Pos lparen = kNoPos;
  Expr* x = nullptr;
  Pos rparen = kNoPos;
};

struct SelectorExpr : Node {
  static constexpr Kind kKind = Kind::SelectorExpr;
  Expr* x = nullptr;
  Ident* sel = nullptr;
};

struct IndexExpr : Node {
  static constexpr Kind kKind = Kind::IndexExpr;
  Expr* x = nullptr;
  Pos lbrack = kNoPos;
  Expr* index = nullptr;
  Pos rbrack = kNoPos;
};

// A generic instantiation with two or more type arguments.
struct IndexListExpr : Node {
  static constexpr Kind kKind = Kind::IndexListExpr;
  Expr* x = nullptr;
  Pos lbrack = kNoPos;
  List<Expr*> indices;
  Pos rbrack = kNoPos;
};

struct SliceExpr : Node {
  static constexpr Kind kKind = Kind::SliceExpr;
  Expr* x = nullptr;
  Pos lbrack = kNoPos;
  Expr* low = nullptr;
  Expr* high = nullptr;
  Expr* max = nullptr;
  bool slice3 = false;
  Pos rbrack = kNoPos;
};

// x.(T); type is nullptr for x.(type) in a type switch.
struct TypeAssertExpr : Node {
  static constexpr Kind kKind = Kind::TypeAssertExpr;
  Expr* x = nullptr;
  Pos lparen = kNoPos;
  Expr* type = nullptr;
  Pos rparen = kNoPos;
};

struct CallExpr : Node {
  static constexpr Kind kKind = Kind::CallExpr;
  Expr* fun = nullptr;
  Pos lparen = kNoPos;
  List<Expr*> args;
  Pos ellipsis = kNoPos;
  Pos rparen = kNoPos;
};

// *x: a pointer type or an indirection.
struct StarExpr : Node {
  static constexpr Kind kKind = Kind::StarExpr;
  Pos star = kNoPos;
  Expr* x = nullptr;
};

struct UnaryExpr : Node {
  static constexpr Kind kKind = Kind::UnaryExpr;
  Pos opPos = kNoPos;
  Tok op = Tok::Illegal;
  Expr* x = nullptr;
};

struct BinaryExpr : Node {
  static constexpr Kind kKind = Kind::BinaryExpr;
  Expr* x = nullptr;
  Pos opPos = kNoPos;
  Tok op = Tok::Illegal;
  Expr* y = nullptr;
};

struct KeyValueExpr : Node {
  static constexpr Kind kKind = Kind::KeyValueExpr;
  Expr* key = nullptr;
  Pos colon = kNoPos;
  Expr* value = nullptr;
};

// [len]elt, [...]elt (len an Ellipsis) or []elt (len nullptr).
struct ArrayType : Node {
  static constexpr Kind kKind = Kind::ArrayType;
  Pos lbrack = kNoPos;
  Expr* len = nullptr;
  Expr* elt = nullptr;
};

struct StructType : Node {
  static constexpr Kind kKind = Kind::StructType;
  Pos structPos = kNoPos;
  FieldList* fields = nullptr;
};

// funcPos is the func keyword; kNoPos for a method inside an interface.
struct FuncType : Node {
  static constexpr Kind kKind = Kind::FuncType;
  Pos funcPos = kNoPos;
  FieldList* typeParams = nullptr;
  FieldList* params = nullptr;
  FieldList* results = nullptr;
};

struct InterfaceType : Node {
  static constexpr Kind kKind = Kind::InterfaceType;
  Pos interfacePos = kNoPos;
  FieldList* methods = nullptr;
};

struct MapType : Node {
  static constexpr Kind kKind = Kind::MapType;
  Pos mapPos = kNoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;
};

enum ChanDir : uint8_t { kChanSend = 1, kChanRecv = 2, kChanBoth = 3 };

struct ChanType : Node {
  static constexpr Kind kKind = Kind::ChanType;
  Pos begin = kNoPos;  // the chan keyword, or the <- of a receive-only type
  Pos arrow = kNoPos;  // the <- when there is one
  uint8_t dir = kChanBoth;
  Expr* value = nullptr;
};

struct BadStmt : Node {
  static constexpr Kind kKind = Kind::BadStmt;
  Pos from = kNoPos, to = kNoPos;
};

struct GenDecl;

struct DeclStmt : Node {
  static constexpr Kind kKind = Kind::DeclStmt;
  GenDecl* decl = nullptr;
};

// An explicit ";" or one implied by a newline or a closing brace.
struct EmptyStmt : Node {
  static constexpr Kind kKind = Kind::EmptyStmt;
  Pos semicolon = kNoPos;
  bool implicit = false;
};

struct LabeledStmt : Node {
  static constexpr Kind kKind = Kind::LabeledStmt;
  Ident* label = nullptr;
  Pos colon = kNoPos;
  Stmt* stmt = nullptr;
};

struct ExprStmt : Node {
  static constexpr Kind kKind = Kind::ExprStmt;
  Expr* x = nullptr;
};

struct SendStmt : Node {
  static constexpr Kind kKind = Kind::SendStmt;
  Expr* chan = nullptr;
  Pos arrow = kNoPos;
  Expr* value = nullptr;
};

struct IncDecStmt : Node {
  static constexpr Kind kKind = Kind::IncDecStmt;
  Expr* x = nullptr;
  Pos tokPos = kNoPos;
  Tok tok = Tok::Inc;
};

struct AssignStmt : Node {
  static constexpr Kind kKind = Kind::AssignStmt;
  List<Expr*> lhs;
  Pos tokPos = kNoPos;
  Tok tok = Tok::Assign;
  List<Expr*> rhs;
};

struct GoStmt : Node {
  static constexpr Kind kKind = Kind::GoStmt;
  Pos goPos = kNoPos;
  Expr* call = nullptr;  // a CallExpr unless the source is broken
};

struct DeferStmt : Node {
  static constexpr Kind kKind = Kind::DeferStmt;
  Pos deferPos = kNoPos;
  Expr* call = nullptr;
};

struct ReturnStmt : Node {
  static constexpr Kind kKind = Kind::ReturnStmt;
  Pos returnPos = kNoPos;
  List<Expr*> results;
};

// break, continue, goto or fallthrough.
struct BranchStmt : Node {
  static constexpr Kind kKind = Kind::BranchStmt;
  Pos tokPos = kNoPos;
  Tok tok = Tok::Break;
  Ident* label = nullptr;
};

struct BlockStmt : Node {
  static constexpr Kind kKind = Kind::BlockStmt;
  Pos lbrace = kNoPos;
  List<Stmt*> list;
  Pos rbrace = kNoPos;
};

struct IfStmt : Node {
  static constexpr Kind kKind = Kind::IfStmt;
  Pos ifPos = kNoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  BlockStmt* body = nullptr;
  Stmt* elseStmt = nullptr;
};

// A case of an expression or type switch; isDefault for "default:".
struct CaseClause : Node {
  static constexpr Kind kKind = Kind::CaseClause;
  Pos casePos = kNoPos;
  bool isDefault = false;
  List<Expr*> list;
  Pos colon = kNoPos;
  List<Stmt*> body;
};

struct SwitchStmt : Node {
  static constexpr Kind kKind = Kind::SwitchStmt;
  Pos switchPos = kNoPos;
  Stmt* init = nullptr;
  Expr* tag = nullptr;
  BlockStmt* body = nullptr;  // of CaseClauses
};

struct TypeSwitchStmt : Node {
  static constexpr Kind kKind = Kind::TypeSwitchStmt;
  Pos switchPos = kNoPos;
  Stmt* init = nullptr;
  Stmt* assign = nullptr;  // x := y.(type) or y.(type)
  BlockStmt* body = nullptr;
};

// A case of a select; comm is nullptr for "default:".
struct CommClause : Node {
  static constexpr Kind kKind = Kind::CommClause;
  Pos casePos = kNoPos;
  Stmt* comm = nullptr;
  Pos colon = kNoPos;
  List<Stmt*> body;
};

struct SelectStmt : Node {
  static constexpr Kind kKind = Kind::SelectStmt;
  Pos selectPos = kNoPos;
  BlockStmt* body = nullptr;  // of CommClauses
};

struct ForStmt : Node {
  static constexpr Kind kKind = Kind::ForStmt;
  Pos forPos = kNoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  Stmt* post = nullptr;
  BlockStmt* body = nullptr;
};

struct RangeStmt : Node {
  static constexpr Kind kKind = Kind::RangeStmt;
  Pos forPos = kNoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;
  Pos tokPos = kNoPos;  // of := or =, kNoPos for "for range x"
  Tok tok = Tok::Illegal;
  Pos rangePos = kNoPos;
  Expr* x = nullptr;
  BlockStmt* body = nullptr;
};

struct ImportSpec : Node {
  static constexpr Kind kKind = Kind::ImportSpec;
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;  // nullptr, ".", "_" or a name
  BasicLit* path = nullptr;
  CommentGroup* comment = nullptr;
  Pos endPos = kNoPos;  // moved by sorting; kNoPos means the path's end
};

// A constant or variable declaration.
struct ValueSpec : Node {
  static constexpr Kind kKind = Kind::ValueSpec;
  CommentGroup* doc = nullptr;
  List<Ident*> names;
  Expr* type = nullptr;
  List<Expr*> values;
  CommentGroup* comment = nullptr;
};

struct TypeSpec : Node {
  static constexpr Kind kKind = Kind::TypeSpec;
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;
  FieldList* typeParams = nullptr;
  Pos assign = kNoPos;  // of an alias declaration
  Expr* type = nullptr;
  CommentGroup* comment = nullptr;
};

struct BadDecl : Node {
  static constexpr Kind kKind = Kind::BadDecl;
  Pos from = kNoPos, to = kNoPos;
};

// import, const, type or var, with or without parentheses (lparen kNoPos).
struct GenDecl : Node {
  static constexpr Kind kKind = Kind::GenDecl;
  CommentGroup* doc = nullptr;
  Pos tokPos = kNoPos;
  Tok tok = Tok::Import;
  Pos lparen = kNoPos;
  List<Spec*> specs;
  Pos rparen = kNoPos;
};

struct FuncDecl : Node {
  static constexpr Kind kKind = Kind::FuncDecl;
  CommentGroup* doc = nullptr;
  FieldList* recv = nullptr;
  Ident* name = nullptr;
  FuncType* type = nullptr;  // its funcPos is the func keyword
  BlockStmt* body = nullptr;  // nullptr for an external function
};

struct File : Node {
  static constexpr Kind kKind = Kind::File;
  CommentGroup* doc = nullptr;
  Pos packagePos = kNoPos;
  Ident* name = nullptr;
  List<Decl*> decls;
  List<ImportSpec*> imports;  // every import of the file, in order
  List<CommentGroup*> comments;  // every comment group of the file, in order
  Pos fileStart = 0, fileEnd = 0;
};

// The first and one past the last offset of a node's text.
Pos NodePos(const Node* n);
Pos NodeEnd(const Node* n);

}  // namespace quorvel::platform::gosrc
