// The parse tree of a template. Names are resolved while parsing: variables
// to stack slots, function identifiers to their function or built-in, so
// execution does no name lookups besides fields and map keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl::detail {

enum class NodeType {
  Text,
  Action,
  If,
  Range,
  List,
  Pipe,
  Command,
  Field,
  Variable,
  Dot,
  Nil,
  Bool,
  Number,
  String,
  Identifier,
  Chain,
  End,
  Else,
};

struct Node {
  NodeType type;
  size_t pos;  // byte offset in the template text
  Node(NodeType t, size_t p) : type(t), pos(p) {}
  virtual ~Node() = default;
};

struct ListNode : Node {
  std::vector<Node*> nodes;
  explicit ListNode(size_t p) : Node(NodeType::List, p) {}
};

struct TextNode : Node {
  std::string text;
  TextNode(size_t p, std::string t) : Node(NodeType::Text, p), text(std::move(t)) {}
};

struct CommandNode;

// A declared or assigned variable of a pipeline.
struct VarDecl {
  std::string name;
  size_t pos;
  int slot;
  bool undefined = false;  // an assignment to a variable never declared
};

struct PipeNode : Node {
  bool isAssign = false;
  std::vector<VarDecl> decls;
  std::vector<CommandNode*> cmds;
  explicit PipeNode(size_t p) : Node(NodeType::Pipe, p) {}
};

struct ActionNode : Node {
  PipeNode* pipe;
  ActionNode(size_t p, PipeNode* pp) : Node(NodeType::Action, p), pipe(pp) {}
};

// If and Range.
struct BranchNode : Node {
  PipeNode* pipe;
  ListNode* list;
  ListNode* elseList;  // nullptr when there is no else
  BranchNode(NodeType t, size_t p, PipeNode* pp, ListNode* l, ListNode* e)
      : Node(t, p), pipe(pp), list(l), elseList(e) {}
};

struct CommandNode : Node {
  std::vector<Node*> args;
  explicit CommandNode(size_t p) : Node(NodeType::Command, p) {}
};

struct FieldNode : Node {
  std::vector<std::string> idents;  // without the dots
  FieldNode(size_t p, std::vector<std::string> i) : Node(NodeType::Field, p), idents(std::move(i)) {}
};

struct VariableNode : Node {
  std::vector<std::string> idents;  // "$x" then the field names
  int slot;
  VariableNode(size_t p, std::vector<std::string> i, int s)
      : Node(NodeType::Variable, p), idents(std::move(i)), slot(s) {}
};

// Bool, Number and String literals carry their ready value.
struct LiteralNode : Node {
  std::string text;  // as written
  Value value;
  // For numbers that are no int: the execution error they raise.
  std::string error;
  LiteralNode(NodeType t, size_t p, std::string tx, Value v)
      : Node(t, p), text(std::move(tx)), value(std::move(v)) {}
};

enum class Builtin { None, Len, Gt, Not };

struct IdentifierNode : Node {
  std::string name;
  const Func* func;  // nullptr for a built-in
  Builtin builtin;
  IdentifierNode(size_t p, std::string n, const Func* f, Builtin b)
      : Node(NodeType::Identifier, p), name(std::move(n)), func(f), builtin(b) {}
};

struct ChainNode : Node {
  Node* node;
  std::vector<std::string> fields;
  ChainNode(size_t p, Node* n) : Node(NodeType::Chain, p), node(n) {}
};

// The text of a node as Go's parse tree prints it, for error contexts.
void WriteNode(std::string& out, const Node* n);

struct Tree {
  std::string name;
  std::string text;
  FuncMap funcs;
  std::vector<std::unique_ptr<Node>> arena;
  ListNode* root = nullptr;
  int maxVars = 1;

  template <typename T, typename... A>
  T* New(A&&... a) {
    auto n = std::make_unique<T>(std::forward<A>(a)...);
    T* p = n.get();
    arena.push_back(std::move(n));
    return p;
  }
};

// Parses tree->text into tree->root; the error reads like Go's parse errors.
base::Status ParseTree(Tree& tree);

}  // namespace quorvel::platform::tmpl::detail
