// Visiting the direct children of a syntax tree node, in source order.
#pragma once

#include <vector>

#include "platform/gosrc/ast.h"

namespace quorvel::platform::gosrc {

// Calls f(child) for every non-null child node of n (comments excluded).
template <typename F>
void ForEachChild(Node* n, F&& f) {
  // Optional parts of a node are null when absent, as with an if that has no else. Testing here
  // lets the cases below pass such fields on unchecked, and f can rely on a real node.
  auto one = [&](Node* c) {
    if (c != nullptr) f(c);
  };
  // Generic because the lists hold different pointer types; each element converts to Node* on its
  // way through one, so null entries are skipped too. An empty list makes no call.
  auto list = [&](auto l) {
    for (auto* c : l) one(c);
  };
  // The kind alone decides the casts below, and static_cast checks nothing, so a node's kind must
  // match its real type. There is no default case: a new Kind without a case here would be passed
  // over with its children unvisited.
  switch (n->kind) {
    // Leaves: f gets no call for these. Comment and CommentGroup are listed so that a walk started
    // on one ends there.
    case Kind::BadExpr: case Kind::Ident: case Kind::BasicLit: case Kind::BadStmt:
    case Kind::EmptyStmt: case Kind::BadDecl: case Kind::Comment: case Kind::CommentGroup:
      break;
    case Kind::Ellipsis: one(static_cast<Ellipsis*>(n)->elt); break;
    case Kind::FuncLit: {
      auto* x = static_cast<FuncLit*>(n);
      one(x->type);
      one(x->body);
      break;
    }
    case Kind::CompositeLit: {
      auto* x = static_cast<CompositeLit*>(n);
      one(x->type);
      list(x->elts);
      break;
    }
    case Kind::ParenExpr: one(static_cast<ParenExpr*>(n)->x); break;
    case Kind::SelectorExpr: {
      auto* x = static_cast<SelectorExpr*>(n);
      one(x->x);
      one(x->sel);
      break;
    }
    case Kind::IndexExpr: {
      auto* x = static_cast<IndexExpr*>(n);
      one(x->x);
      one(x->index);
      break;
    }
    case Kind::IndexListExpr: {
      auto* x = static_cast<IndexListExpr*>(n);
      one(x->x);
      list(x->indices);
      break;
    }
    // f is not told which part a child is: a[:n] and a[n:] both give a, then n. A caller that
    // needs the role must look at the parent's fields.
    case Kind::SliceExpr: {
      auto* x = static_cast<SliceExpr*>(n);
      one(x->x);
      one(x->low);
      one(x->high);
      one(x->max);
      break;
    }
    case Kind::TypeAssertExpr: {
      auto* x = static_cast<TypeAssertExpr*>(n);
      one(x->x);
      one(x->type);
      break;
    }
    case Kind::CallExpr: {
      auto* x = static_cast<CallExpr*>(n);
      one(x->fun);
      list(x->args);
      break;
    }
    case Kind::StarExpr: one(static_cast<StarExpr*>(n)->x); break;
    case Kind::UnaryExpr: one(static_cast<UnaryExpr*>(n)->x); break;
    case Kind::BinaryExpr: {
      auto* x = static_cast<BinaryExpr*>(n);
      one(x->x);
      one(x->y);
      break;
    }
    case Kind::KeyValueExpr: {
      auto* x = static_cast<KeyValueExpr*>(n);
      one(x->key);
      one(x->value);
      break;
    }
    case Kind::ArrayType: {
      auto* x = static_cast<ArrayType*>(n);
      one(x->len);
      one(x->elt);
      break;
    }
    case Kind::StructType: one(static_cast<StructType*>(n)->fields); break;
    case Kind::FuncType: {
      auto* x = static_cast<FuncType*>(n);
      one(x->typeParams);
      one(x->params);
      one(x->results);
      break;
    }
    case Kind::InterfaceType: one(static_cast<InterfaceType*>(n)->methods); break;
    case Kind::MapType: {
      auto* x = static_cast<MapType*>(n);
      one(x->key);
      one(x->value);
      break;
    }
    case Kind::ChanType: one(static_cast<ChanType*>(n)->value); break;
    case Kind::DeclStmt: one(static_cast<DeclStmt*>(n)->decl); break;
    case Kind::LabeledStmt: {
      auto* x = static_cast<LabeledStmt*>(n);
      one(x->label);
      one(x->stmt);
      break;
    }
    case Kind::ExprStmt: one(static_cast<ExprStmt*>(n)->x); break;
    case Kind::SendStmt: {
      auto* x = static_cast<SendStmt*>(n);
      one(x->chan);
      one(x->value);
      break;
    }
    case Kind::IncDecStmt: one(static_cast<IncDecStmt*>(n)->x); break;
    // Both sides come in written order: a, b = c, d gives a, b, c, d.
    case Kind::AssignStmt: {
      auto* x = static_cast<AssignStmt*>(n);
      list(x->lhs);
      list(x->rhs);
      break;
    }
    case Kind::GoStmt: one(static_cast<GoStmt*>(n)->call); break;
    case Kind::DeferStmt: one(static_cast<DeferStmt*>(n)->call); break;
    case Kind::ReturnStmt: list(static_cast<ReturnStmt*>(n)->results); break;
    case Kind::BranchStmt: one(static_cast<BranchStmt*>(n)->label); break;
    case Kind::BlockStmt: list(static_cast<BlockStmt*>(n)->list); break;
    case Kind::IfStmt: {
      auto* x = static_cast<IfStmt*>(n);
      one(x->init);
      one(x->cond);
      one(x->body);
      one(x->elseStmt);
      break;
    }
    // When list is empty, only the body statements are visited.
    case Kind::CaseClause: {
      auto* x = static_cast<CaseClause*>(n);
      list(x->list);
      list(x->body);
      break;
    }
    case Kind::SwitchStmt: {
      auto* x = static_cast<SwitchStmt*>(n);
      one(x->init);
      one(x->tag);
      one(x->body);
      break;
    }
    case Kind::TypeSwitchStmt: {
      auto* x = static_cast<TypeSwitchStmt*>(n);
      one(x->init);
      one(x->assign);
      one(x->body);
      break;
    }
    case Kind::CommClause: {
      auto* x = static_cast<CommClause*>(n);
      one(x->comm);
      list(x->body);
      break;
    }
    case Kind::SelectStmt: one(static_cast<SelectStmt*>(n)->body); break;
    case Kind::ForStmt: {
      auto* x = static_cast<ForStmt*>(n);
      one(x->init);
      one(x->cond);
      one(x->post);
      one(x->body);
      break;
    }
    // The loop variables stand before the ranged expression in the source, so x comes after key
    // and value.
    case Kind::RangeStmt: {
      auto* x = static_cast<RangeStmt*>(n);
      one(x->key);
      one(x->value);
      one(x->x);
      one(x->body);
      break;
    }
    case Kind::ImportSpec: {
      auto* x = static_cast<ImportSpec*>(n);
      one(x->name);
      one(x->path);
      break;
    }
    // For var a, b int = 1, 2 the calls are a, b, int, 1, 2.
    case Kind::ValueSpec: {
      auto* x = static_cast<ValueSpec*>(n);
      list(x->names);
      one(x->type);
      list(x->values);
      break;
    }
    case Kind::TypeSpec: {
      auto* x = static_cast<TypeSpec*>(n);
      one(x->name);
      one(x->typeParams);
      one(x->type);
      break;
    }
    case Kind::GenDecl: list(static_cast<GenDecl*>(n)->specs); break;
    // The receiver is written before the method's name, hence recv first. The parameters are
    // reached through type, as children of the FuncType node.
    case Kind::FuncDecl: {
      auto* x = static_cast<FuncDecl*>(n);
      one(x->recv);
      one(x->name);
      one(x->type);
      one(x->body);
      break;
    }
    case Kind::Field: {
      auto* x = static_cast<Field*>(n);
      list(x->names);
      one(x->type);
      one(x->tag);
      break;
    }
    case Kind::FieldList: list(static_cast<FieldList*>(n)->list); break;
    // Just the package name and the declarations; comments held elsewhere in the tree are not
    // reached from here.
    case Kind::File: {
      auto* x = static_cast<File*>(n);
      one(x->name);
      list(x->decls);
      break;
    }
  }
}

// Calls f(node) on n and every node below it, parents first; f returns
// false to skip a node's children. Iterative, so that long operator chains
// (left-deep trees) need no deep native stack.
template <typename F>
void Inspect(Node* n, F&& f) {
  // Holds the nodes still to be visited, the next one on top. Its size grows with the pending
  // siblings, not with native call depth.
  std::vector<Node*> stack{n};
  // Declared outside the loop so that its storage is reused from node to node.
  std::vector<Node*> kids;
  while (!stack.empty()) {
    Node* x = stack.back();
    stack.pop_back();
    // Only the starting node can be null, since ForEachChild passes on no null child. A false from
    // f drops this node's subtree alone; siblings already on the stack are still visited.
    if (x == nullptr || !f(x)) continue;
    kids.clear();
    // The children are read after f has returned, so a child that f replaces in x is visited in
    // its new form.
    ForEachChild(x, [&](Node* c) { kids.push_back(c); });
    // Pushed in reverse because the stack gives back the last one first: for children a, b it
    // receives b, a, so a and all below it are finished before b is popped.
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
}

}  // namespace quorvel::platform::gosrc
