/*
 * Binds names in two passes over the top-level declarations: the first fills fileScope_ with the
 * names they declare, the second walks their types, values and function bodies. During that walk
 * locals_ is a stack of the local names now in scope; a construct that opens a scope notes the
 * height with Open and cuts back to it with Close. Use searches the stack from the top and then
 * fileScope_. The order of calls carries the scoping rules: a name is visible to whatever is
 * visited between its Declare and the Close that removes it.
 */
#include "platform/gosrc/resolve.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gosrc/walk.h"

namespace quorvel::platform::gosrc {

namespace {

// Serves a single file: File never clears fileScope_, so a second file run through the same object
// would see the names of the first.
class Resolver {
 public:
  void File(gosrc::File& f);

 private:
  // The returned height is the mark for the matching Close; pairs must nest, since Close drops
  // everything declared after its mark.
  size_t Open() const { return locals_.size(); }
  void Close(size_t mark) { locals_.resize(mark); }
  // Accepts null, so callers can pass the result of As<Ident> unchecked. The blank name is never
  // pushed, so no use can bind to it. A declaring identifier points to itself.
  void Declare(Ident* id) {
    if (id == nullptr || id->name == "_") return;
    id->decl = id;
    locals_.emplace_back(id->name, id);
  }
  void Use(Ident* id) {
    // Searching from the newest entry makes an inner declaration hide an outer one of the same
    // name.
    for (size_t i = locals_.size(); i-- > 0;) {
      if (locals_[i].first == id->name) {
        id->decl = locals_[i].second;
        return;
      }
    }
    // A miss stores null instead of leaving the field alone, which clears whatever an earlier run
    // had put there.
    auto it = fileScope_.find(id->name);
    id->decl = it != fileScope_.end() ? it->second : nullptr;
  }

  void Expr(Node* n);
  void Exprs(List<Node*> l) {
    for (auto* x : l) Expr(x);
  }
  // Visits types only. Field and method names are not declared, as they are reached through a
  // selector and not by scope.
  void FieldTypes(FieldList* fl) {
    if (fl == nullptr) return;
    for (Field* f : fl->list) Expr(f->type);
  }
  void FieldNames(FieldList* fl) {
    if (fl == nullptr) return;
    for (Field* f : fl->list) {
      for (Ident* id : f->names) Declare(id);
    }
  }
  // Type parameters are in scope in their own constraints.
  void TypeParams(FieldList* fl) {
    FieldNames(fl);
    FieldTypes(fl);
  }
  // Parameter and result types are resolved before their names are declared.
  void Signature(FuncType* ft) {
    // Leaves the declared names on the stack, so the caller needs an Open before and a Close
    // after. In func(string string) the type is looked up before the parameter exists and so does
    // not bind to it.
    TypeParams(ft->typeParams);
    FieldTypes(ft->params);
    FieldTypes(ft->results);
    FieldNames(ft->params);
    FieldNames(ft->results);
  }
  void Stmt(Node* n);
  void Stmts(List<Node*> l) {
    for (auto* s : l) Stmt(s);
  }
  void Block(BlockStmt* b) {
    if (b == nullptr) return;
    size_t m = Open();
    Stmts(b->list);
    Close(m);
  }
  void LocalDecl(GenDecl* d);
  void Func(FuncDecl* d);

  // The keys are views of identifier names, so the tree must outlive the resolver.
  std::unordered_map<std::string_view, const Ident*> fileScope_;
  std::vector<std::pair<std::string_view, const Ident*>> locals_;
};

void Resolver::Expr(Node* n) {
  if (n == nullptr) return;
  switch (n->kind) {
    case Kind::Ident: Use(static_cast<Ident*>(n)); return;
    // Only the operand is resolved; the selected name depends on the operand's type, which is not
    // known here.
    case Kind::SelectorExpr: Expr(static_cast<SelectorExpr*>(n)->x); return;
    case Kind::FuncLit: {
      auto* f = static_cast<FuncLit*>(n);
      // Parameters and body share this one scope, and the enclosing locals stay below the mark, so
      // the literal can refer to them.
      size_t m = Open();
      Signature(f->type);
      if (f->body != nullptr) Stmts(f->body->list);
      Close(m);
      return;
    }
    case Kind::FuncType: {
      size_t m = Open();
      Signature(static_cast<FuncType*>(n));
      Close(m);
      return;
    }
    case Kind::StructType: FieldTypes(static_cast<StructType*>(n)->fields); return;
    case Kind::InterfaceType: FieldTypes(static_cast<InterfaceType*>(n)->methods); return;
    case Kind::BinaryExpr: {
      auto* top = static_cast<BinaryExpr*>(n);
      // A binary expression with no chain on its left is handled without allocating the vector.
      if (top->x->kind != Kind::BinaryExpr) {
        Expr(top->x);
        Expr(top->y);
        return;
      }
      // Walk down the left spine of an operator chain without recursion.
      std::vector<Node*> rights;
      while (auto* b = As<BinaryExpr>(n)) {
        rights.push_back(b->y);
        n = b->x;
      }
      // For a + b + c + d the vector holds d, c, b and n is now a; reading the vector backwards
      // visits the operands in source order.
      Expr(n);
      for (size_t i = rights.size(); i-- > 0;) Expr(rights[i]);
      return;
    }
    case Kind::KeyValueExpr: {
      auto* kv = static_cast<KeyValueExpr*>(n);
      Expr(kv->key);
      Expr(kv->value);
      return;
    }
    default: ForEachChild(n, [&](Node* c) { Expr(c); }); return;
  }
}

void Resolver::LocalDecl(GenDecl* d) {
  for (Node* s : d->specs) {
    if (auto* vs = As<ValueSpec>(s)) {
      // The scope of a local constant or variable begins after its spec.
      Expr(vs->type);
      Exprs(vs->values);
      for (Ident* id : vs->names) Declare(id);
    } else if (auto* ts = As<TypeSpec>(s)) {
      // The scope of a local type begins at its name.
      Declare(ts->name);
      // The mark is taken after the type name is declared, so Close removes the type parameters
      // but keeps the type for the statements that follow.
      size_t m = Open();
      TypeParams(ts->typeParams);
      Expr(ts->type);
      Close(m);
    }
  }
}

void Resolver::Stmt(Node* n) {
  if (n == nullptr) return;
  switch (n->kind) {
    case Kind::DeclStmt: LocalDecl(static_cast<DeclStmt*>(n)->decl); return;
    case Kind::LabeledStmt: Stmt(static_cast<LabeledStmt*>(n)->stmt); return;
    // The target of a branch is a label, which has its own namespace, so it must not be looked up
    // among variables.
    case Kind::BranchStmt: return;
    case Kind::AssignStmt: {
      auto* a = static_cast<AssignStmt*>(n);
      // The right side goes first, so in x := x + 1 the x on the right binds to the outer
      // variable.
      Exprs(a->rhs);
      if (a->tok == Tok::Define) {
        for (Node* x : a->lhs) {
          if (auto* id = As<Ident>(x)) {
            Declare(id);
          } else {
            Expr(x);
          }
        }
      } else {
        Exprs(a->lhs);
      }
      return;
    }
    case Kind::BlockStmt: Block(static_cast<BlockStmt*>(n)); return;
    case Kind::IfStmt: {
      auto* s = static_cast<IfStmt*>(n);
      // This scope holds the names of the init statement, which the condition, the body and the
      // whole else chain can see.
      size_t m = Open();
      Stmt(s->init);
      Expr(s->cond);
      Block(s->body);
      Stmt(s->elseStmt);
      Close(m);
      return;
    }
    case Kind::SwitchStmt: {
      auto* s = static_cast<SwitchStmt*>(n);
      size_t m = Open();
      Stmt(s->init);
      Expr(s->tag);
      for (Node* c : s->body->list) {
        auto* cc = As<CaseClause>(c);
        if (cc == nullptr) continue;
        // Each clause is its own scope, so a name declared in one case is not visible in the next.
        size_t cm = Open();
        Exprs(cc->list);
        Stmts(cc->body);
        Close(cm);
      }
      Close(m);
      return;
    }
    case Kind::TypeSwitchStmt: {
      auto* s = static_cast<TypeSwitchStmt*>(n);
      size_t m = Open();
      Stmt(s->init);
      // x := y.(type) declares x anew in every clause.
      Ident* bound = nullptr;
      if (auto* a = As<AssignStmt>(s->assign)) {
        Exprs(a->rhs);
        if (a->lhs.size == 1) bound = As<Ident>(a->lhs[0]);
      } else if (auto* e = As<ExprStmt>(s->assign)) {
        Expr(e->x);
      }
      for (Node* c : s->body->list) {
        auto* cc = As<CaseClause>(c);
        if (cc == nullptr) continue;
        size_t cm = Open();
        Exprs(cc->list);
        // Declared after the case types are resolved, so they cannot bind to it, and pushed again
        // for each clause because Close removes it.
        Declare(bound);
        Stmts(cc->body);
        Close(cm);
      }
      Close(m);
      return;
    }
    case Kind::SelectStmt: {
      for (Node* c : static_cast<SelectStmt*>(n)->body->list) {
        auto* cc = As<CommClause>(c);
        if (cc == nullptr) continue;
        size_t cm = Open();
        // A receive such as v := <-ch declares v inside the clause scope, where only this clause's
        // body sees it.
        Stmt(cc->comm);
        Stmts(cc->body);
        Close(cm);
      }
      return;
    }
    case Kind::ForStmt: {
      auto* s = static_cast<ForStmt*>(n);
      size_t m = Open();
      Stmt(s->init);
      Expr(s->cond);
      Stmt(s->post);
      Block(s->body);
      Close(m);
      return;
    }
    case Kind::RangeStmt: {
      auto* s = static_cast<RangeStmt*>(n);
      size_t m = Open();
      // The ranged operand precedes the loop variables: in for x := range x the operand is the
      // outer x.
      Expr(s->x);
      for (Node* x : {s->key, s->value}) {
        if (x == nullptr) continue;
        if (auto* id = As<Ident>(x); id != nullptr && s->tok == Tok::Define) {
          Declare(id);
        } else {
          Expr(x);
        }
      }
      Block(s->body);
      Close(m);
      return;
    }
    case Kind::CaseClause:
    case Kind::CommClause:
      return;  // handled by their switch or select
    default: ForEachChild(n, [&](Node* c) { Expr(c); }); return;
  }
}

void Resolver::Func(FuncDecl* d) {
  size_t m = Open();
  if (d->recv != nullptr) {
    // In func (r *T[P, Q]) the names P and Q declare type parameters.
    for (Field* f : d->recv->list) {
      Node* t = f->type;
      if (auto* s = As<StarExpr>(t)) t = s->x;
      if (auto* ix = As<IndexExpr>(t)) {
        // Declared before the base type and the signature are visited, so P in a parameter type
        // finds this entry.
        Declare(As<Ident>(ix->index));
        Expr(ix->x);
      } else if (auto* il = As<IndexListExpr>(t)) {
        for (Node* x : il->indices) Declare(As<Ident>(x));
        Expr(il->x);
      } else {
        Expr(t);
      }
    }
    // The receiver name comes after its type, as with parameters, and stays in scope for the
    // signature and body.
    FieldNames(d->recv);
  }
  Signature(d->type);
  if (d->body != nullptr) Stmts(d->body->list);
  Close(m);
}

void Resolver::File(gosrc::File& f) {
  // Top-level names are in scope in the whole file, whatever their order.
  for (Node* d : f.decls) {
    if (auto* g = As<GenDecl>(d)) {
      // Imported names are not entered, so uses of them end up null unless a declaration has the
      // same name.
      if (g->tok == Tok::Import) continue;
      for (Node* s : g->specs) {
        if (auto* vs = As<ValueSpec>(s)) {
          for (Ident* id : vs->names) {
            id->decl = id;
            // If a name is declared twice, emplace keeps the first, and uses bind to that one.
            if (id->name != "_") fileScope_.emplace(id->name, id);
          }
        } else if (auto* ts = As<TypeSpec>(s)) {
          ts->name->decl = ts->name;
          if (ts->name->name != "_") fileScope_.emplace(ts->name->name, ts->name);
        }
      }
    } else if (auto* fd = As<FuncDecl>(d)) {
      fd->name->decl = fd->name;
      // Methods are left out because a bare name cannot refer to them, and init because Go forbids
      // references to it.
      if (fd->recv == nullptr && fd->name->name != "_" && fd->name->name != "init") {
        fileScope_.emplace(fd->name->name, fd->name);
      }
    }
  }
  // locals_ is empty at the start of each declaration here, since every scope opened below is
  // closed again.
  for (Node* d : f.decls) {
    if (auto* g = As<GenDecl>(d)) {
      if (g->tok == Tok::Import) continue;
      for (Node* s : g->specs) {
        if (auto* vs = As<ValueSpec>(s)) {
          Expr(vs->type);
          Exprs(vs->values);
        } else if (auto* ts = As<TypeSpec>(s)) {
          size_t m = Open();
          TypeParams(ts->typeParams);
          Expr(ts->type);
          Close(m);
        }
      }
    } else if (auto* fd = As<FuncDecl>(d)) {
      Func(fd);
    }
  }
}

}  // namespace

void Resolve(File& file) {
  Resolver r;
  r.File(file);
}

}  // namespace quorvel::platform::gosrc
