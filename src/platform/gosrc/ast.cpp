/*
 * Computes where a syntax tree node's text begins and ends from the token offsets kept in the node
 * and its children; no result is stored, so a change to the tree shows in the next call. NodePos
 * and NodeEnd are twin switches over the kind: a node with its own first or last token answers
 * directly, another passes the question to the child standing at that edge. FieldListEnd serves
 * NodeEnd for lists with and without brackets. Spans are half open, and both functions read
 * n->kind at once, so n must not be null.
 */
#include "platform/gosrc/ast.h"

#include "platform/base/result.h"

namespace quorvel::platform::gosrc {

namespace {

// Unlike As in the header, this does not check the kind, so each use must sit under the case label
// of the same type; a mismatch would read the node as a struct it is not.
template <typename T>
const T* Cast(const Node* n) {
  return static_cast<const T*>(n);
}

// A closing bracket is one byte long, hence the + 1. Without brackets the list ends with its last
// field, and with no fields either it has no position at all.
Pos FieldListEnd(const FieldList* l) {
  if (l->closing != kNoPos) return l->closing + 1;
  if (!l->list.empty()) return NodeEnd(l->list.back());
  return kNoPos;
}

}  // namespace

// Follows the leftmost child in a loop: n is replaced and continue, which binds to the for and not
// to the switch, runs the switch again. For a.b(c) the CallExpr leads to its fun, the SelectorExpr
// to its x, and the Ident a gives its namePos. A long chain such as a + b + c + d therefore takes
// no extra stack.
Pos NodePos(const Node* n) {
  for (;;) {
  switch (n->kind) {
    case Kind::BadExpr: return Cast<BadExpr>(n)->from;
    case Kind::Ident: return Cast<Ident>(n)->namePos;
    case Kind::Ellipsis: return Cast<Ellipsis>(n)->ellipsis;
    case Kind::BasicLit: return Cast<BasicLit>(n)->valuePos;
    case Kind::FuncLit: { n = Cast<FuncLit>(n)->type; continue; }
    case Kind::CompositeLit: {
      // The type is absent for an inner literal such as the {1, 2} in [][]int{{1, 2}}, which then
      // starts at its brace.
      auto* c = Cast<CompositeLit>(n);
      return c->type != nullptr ? NodePos(c->type) : c->lbrace;
    }
    case Kind::ParenExpr: return Cast<ParenExpr>(n)->lparen;
    case Kind::SelectorExpr: { n = Cast<SelectorExpr>(n)->x; continue; }
    case Kind::IndexExpr: { n = Cast<IndexExpr>(n)->x; continue; }
    case Kind::IndexListExpr: { n = Cast<IndexListExpr>(n)->x; continue; }
    case Kind::SliceExpr: { n = Cast<SliceExpr>(n)->x; continue; }
    case Kind::TypeAssertExpr: { n = Cast<TypeAssertExpr>(n)->x; continue; }
    case Kind::CallExpr: { n = Cast<CallExpr>(n)->fun; continue; }
    case Kind::StarExpr: return Cast<StarExpr>(n)->star;
    case Kind::UnaryExpr: return Cast<UnaryExpr>(n)->opPos;
    case Kind::BinaryExpr: { n = Cast<BinaryExpr>(n)->x; continue; }
    case Kind::KeyValueExpr: { n = Cast<KeyValueExpr>(n)->key; continue; }
    case Kind::ArrayType: return Cast<ArrayType>(n)->lbrack;
    case Kind::StructType: return Cast<StructType>(n)->structPos;
    case Kind::FuncType: {
      // An interface method has no func keyword, so its type starts at the bracket that opens its
      // type parameters or, without those, its parameters; params must be set then.
      auto* f = Cast<FuncType>(n);
      if (f->funcPos != kNoPos) return f->funcPos;
      if (f->typeParams != nullptr) return f->typeParams->opening;
      return f->params->opening;
    }
    case Kind::InterfaceType: return Cast<InterfaceType>(n)->interfacePos;
    case Kind::MapType: return Cast<MapType>(n)->mapPos;
    case Kind::ChanType: return Cast<ChanType>(n)->begin;
    case Kind::BadStmt: return Cast<BadStmt>(n)->from;
    case Kind::DeclStmt: { n = Cast<DeclStmt>(n)->decl; continue; }
    case Kind::EmptyStmt: return Cast<EmptyStmt>(n)->semicolon;
    case Kind::LabeledStmt: { n = Cast<LabeledStmt>(n)->label; continue; }
    case Kind::ExprStmt: { n = Cast<ExprStmt>(n)->x; continue; }
    case Kind::SendStmt: { n = Cast<SendStmt>(n)->chan; continue; }
    case Kind::IncDecStmt: { n = Cast<IncDecStmt>(n)->x; continue; }
    case Kind::AssignStmt: {
      auto* a = Cast<AssignStmt>(n);
      return a->lhs.empty() ? a->tokPos : NodePos(a->lhs[0]);
    }
    case Kind::GoStmt: return Cast<GoStmt>(n)->goPos;
    case Kind::DeferStmt: return Cast<DeferStmt>(n)->deferPos;
    case Kind::ReturnStmt: return Cast<ReturnStmt>(n)->returnPos;
    case Kind::BranchStmt: return Cast<BranchStmt>(n)->tokPos;
    case Kind::BlockStmt: return Cast<BlockStmt>(n)->lbrace;
    case Kind::IfStmt: return Cast<IfStmt>(n)->ifPos;
    case Kind::CaseClause: return Cast<CaseClause>(n)->casePos;
    case Kind::SwitchStmt: return Cast<SwitchStmt>(n)->switchPos;
    case Kind::TypeSwitchStmt: return Cast<TypeSwitchStmt>(n)->switchPos;
    case Kind::CommClause: return Cast<CommClause>(n)->casePos;
    case Kind::SelectStmt: return Cast<SelectStmt>(n)->selectPos;
    case Kind::ForStmt: return Cast<ForStmt>(n)->forPos;
    case Kind::RangeStmt: return Cast<RangeStmt>(n)->forPos;
    case Kind::ImportSpec: {
      auto* s = Cast<ImportSpec>(n);
      return s->name != nullptr ? s->name->namePos : s->path->valuePos;
    }
    // There must be at least one name. The doc comment lies outside the span, here as in the other
    // nodes that carry one.
    case Kind::ValueSpec: return Cast<ValueSpec>(n)->names[0]->namePos;
    case Kind::TypeSpec: return Cast<TypeSpec>(n)->name->namePos;
    case Kind::BadDecl: return Cast<BadDecl>(n)->from;
    case Kind::GenDecl: return Cast<GenDecl>(n)->tokPos;
    case Kind::FuncDecl: return Cast<FuncDecl>(n)->type->funcPos;
    case Kind::Comment: return Cast<Comment>(n)->slash;
    case Kind::CommentGroup: return Cast<CommentGroup>(n)->list[0]->slash;
    case Kind::Field: {
      // An embedded field or an unnamed parameter has no names and starts at its type.
      auto* f = Cast<Field>(n);
      if (!f->names.empty()) return f->names[0]->namePos;
      return f->type != nullptr ? NodePos(f->type) : kNoPos;
    }
    case Kind::FieldList: {
      auto* l = Cast<FieldList>(n);
      if (l->opening != kNoPos) return l->opening;
      return l->list.empty() ? kNoPos : NodePos(l->list[0]);
    }
    case Kind::File: return Cast<File>(n)->packagePos;
  }
  }
  // With no default label above, a compiler that checks enum switches can point out a Kind left
  // without a case; the throw is reached only by a value that matches none.
  throw base::InternalError("gosrc: unknown node kind");
}

// Mirrors NodePos along the right edge: a node that closes with its own token adds that token's
// length to its offset, another goes on with its last child. For x + y[1] the BinaryExpr leads to
// y[1], and that IndexExpr gives rbrack + 1.
Pos NodeEnd(const Node* n) {
  for (;;) {
  switch (n->kind) {
    case Kind::BadExpr: return Cast<BadExpr>(n)->to;
    case Kind::Ident: {
      auto* i = Cast<Ident>(n);
      return i->namePos + static_cast<Pos>(i->name.size());
    }
    case Kind::Ellipsis: {
      // A bare "..." is three bytes long, as in the length of [...]int.
      auto* e = Cast<Ellipsis>(n);
      return e->elt != nullptr ? NodeEnd(e->elt) : e->ellipsis + 3;
    }
    case Kind::BasicLit: {
      // The value is kept as written, carriage returns included, so its size is also its length in
      // the source.
      auto* b = Cast<BasicLit>(n);
      return b->valuePos + static_cast<Pos>(b->value.size());
    }
    case Kind::FuncLit: { n = Cast<FuncLit>(n)->body; continue; }
    case Kind::CompositeLit: return Cast<CompositeLit>(n)->rbrace + 1;
    case Kind::ParenExpr: return Cast<ParenExpr>(n)->rparen + 1;
    case Kind::SelectorExpr: { n = Cast<SelectorExpr>(n)->sel; continue; }
    case Kind::IndexExpr: return Cast<IndexExpr>(n)->rbrack + 1;
    case Kind::IndexListExpr: return Cast<IndexListExpr>(n)->rbrack + 1;
    case Kind::SliceExpr: return Cast<SliceExpr>(n)->rbrack + 1;
    case Kind::TypeAssertExpr: return Cast<TypeAssertExpr>(n)->rparen + 1;
    case Kind::CallExpr: return Cast<CallExpr>(n)->rparen + 1;
    case Kind::StarExpr: { n = Cast<StarExpr>(n)->x; continue; }
    case Kind::UnaryExpr: { n = Cast<UnaryExpr>(n)->x; continue; }
    case Kind::BinaryExpr: { n = Cast<BinaryExpr>(n)->y; continue; }
    case Kind::KeyValueExpr: { n = Cast<KeyValueExpr>(n)->value; continue; }
    case Kind::ArrayType: { n = Cast<ArrayType>(n)->elt; continue; }
    case Kind::StructType: { n = Cast<StructType>(n)->fields; continue; }
    case Kind::FuncType: {
      auto* f = Cast<FuncType>(n);
      if (f->results != nullptr) { n = f->results; continue; }
      { n = f->params; continue; }
    }
    case Kind::InterfaceType: { n = Cast<InterfaceType>(n)->methods; continue; }
    case Kind::MapType: { n = Cast<MapType>(n)->value; continue; }
    case Kind::ChanType: { n = Cast<ChanType>(n)->value; continue; }
    case Kind::BadStmt: return Cast<BadStmt>(n)->to;
    case Kind::DeclStmt: { n = Cast<DeclStmt>(n)->decl; continue; }
    case Kind::EmptyStmt: {
      auto* e = Cast<EmptyStmt>(n);
      // An implied semicolon has no text of its own, so the statement's start and end coincide.
      return e->implicit ? e->semicolon : e->semicolon + 1;
    }
    case Kind::LabeledStmt: { n = Cast<LabeledStmt>(n)->stmt; continue; }
    case Kind::ExprStmt: { n = Cast<ExprStmt>(n)->x; continue; }
    case Kind::SendStmt: { n = Cast<SendStmt>(n)->value; continue; }
    case Kind::IncDecStmt: return Cast<IncDecStmt>(n)->tokPos + 2;
    case Kind::AssignStmt: {
      // rhs must not be empty, since back() does not check.
      auto* a = Cast<AssignStmt>(n);
      { n = a->rhs.back(); continue; }
    }
    case Kind::GoStmt: { n = Cast<GoStmt>(n)->call; continue; }
    case Kind::DeferStmt: { n = Cast<DeferStmt>(n)->call; continue; }
    case Kind::ReturnStmt: {
      auto* r = Cast<ReturnStmt>(n);
      // 6 is the length of "return".
      return r->results.empty() ? r->returnPos + 6 : NodeEnd(r->results.back());
    }
    case Kind::BranchStmt: {
      auto* b = Cast<BranchStmt>(n);
      // The label comes after the keyword and so decides the end; without one, the length of the
      // keyword's text does.
      if (b->label != nullptr) { n = b->label; continue; }
      return b->tokPos + static_cast<Pos>(TokString(b->tok).size());
    }
    case Kind::BlockStmt: {
      auto* b = Cast<BlockStmt>(n);
      // A block whose closing brace has no position ends with its last statement or, when empty,
      // just past its opening brace.
      if (b->rbrace != kNoPos) return b->rbrace + 1;
      if (!b->list.empty()) { n = b->list.back(); continue; }
      return b->lbrace + 1;
    }
    case Kind::IfStmt: {
      auto* s = Cast<IfStmt>(n);
      return s->elseStmt != nullptr ? NodeEnd(s->elseStmt) : NodeEnd(s->body);
    }
    case Kind::CaseClause: {
      auto* c = Cast<CaseClause>(n);
      // A clause without statements ends just past its colon.
      return c->body.empty() ? c->colon + 1 : NodeEnd(c->body.back());
    }
    case Kind::SwitchStmt: { n = Cast<SwitchStmt>(n)->body; continue; }
    case Kind::TypeSwitchStmt: { n = Cast<TypeSwitchStmt>(n)->body; continue; }
    case Kind::CommClause: {
      auto* c = Cast<CommClause>(n);
      return c->body.empty() ? c->colon + 1 : NodeEnd(c->body.back());
    }
    case Kind::SelectStmt: { n = Cast<SelectStmt>(n)->body; continue; }
    case Kind::ForStmt: { n = Cast<ForStmt>(n)->body; continue; }
    case Kind::RangeStmt: { n = Cast<RangeStmt>(n)->body; continue; }
    case Kind::ImportSpec: {
      auto* s = Cast<ImportSpec>(n);
      return s->endPos != kNoPos ? s->endPos : NodeEnd(s->path);
    }
    case Kind::ValueSpec: {
      auto* s = Cast<ValueSpec>(n);
      // The parts are tried from right to left: "a, b int = 1, 2" ends with the 2, "a, b int" with
      // the type, and names alone with the last name.
      if (!s->values.empty()) { n = s->values.back(); continue; }
      if (s->type != nullptr) { n = s->type; continue; }
      { n = s->names.back(); continue; }
    }
    case Kind::TypeSpec: { n = Cast<TypeSpec>(n)->type; continue; }
    case Kind::BadDecl: return Cast<BadDecl>(n)->to;
    case Kind::GenDecl: {
      auto* d = Cast<GenDecl>(n);
      // Without parentheses a declaration holds a single spec, so specs[0] is also the last one.
      if (d->rparen != kNoPos) return d->rparen + 1;
      return d->specs.empty() ? d->tokPos + static_cast<Pos>(TokString(d->tok).size())
                              : NodeEnd(d->specs[0]);
    }
    case Kind::FuncDecl: {
      auto* d = Cast<FuncDecl>(n);
      // A function without a body ends with its signature: the results or, when there are none,
      // the parameters.
      return d->body != nullptr ? NodeEnd(d->body) : NodeEnd(d->type);
    }
    case Kind::Comment: {
      auto* c = Cast<Comment>(n);
      return c->slash + static_cast<Pos>(c->text.size());
    }
    case Kind::CommentGroup: { n = Cast<CommentGroup>(n)->list.back(); continue; }
    case Kind::Field: {
      auto* f = Cast<Field>(n);
      // The tag is written after the type, so it is asked first.
      if (f->tag != nullptr) { n = f->tag; continue; }
      if (f->type != nullptr) { n = f->type; continue; }
      return f->names.empty() ? kNoPos : NodeEnd(f->names.back());
    }
    case Kind::FieldList: return FieldListEnd(Cast<FieldList>(n));
    case Kind::File: {
      auto* f = Cast<File>(n);
      // Comments after the last declaration are not counted, so this can lie before fileEnd; a
      // file with only a package clause ends with the package name.
      return f->decls.empty() ? NodeEnd(f->name) : NodeEnd(f->decls.back());
    }
  }
  }
  throw base::InternalError("gosrc: unknown node kind");
}

}  // namespace quorvel::platform::gosrc
