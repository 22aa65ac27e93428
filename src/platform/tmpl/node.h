// The parse tree of a template. Names are resolved while parsing: variables
// to stack slots, function identifiers to their function or built-in, and
// every field name gets a lookup place of its own (a site) where execution
// keeps what the last lookup found, so records of one shape are read without
// comparing names again.
//
// Nodes live in the tree's arena and hold no memory of their own: texts are
// views into the tree's copy of the template text, child lists are arrays in
// the arena, literal values sit in the tree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl::detail {

// Hands out memory in blocks that all go at once with the arena; what it
// holds must need no destructor.
class Arena {
 public:
  explicit Arena(size_t firstBlock = 4096) : next_(firstBlock) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // The size of the first block, before anything is allocated.
  void Expect(size_t n) {
    if (block_ == nullptr) next_ = n;
  }

  [[gnu::always_inline]] void* Allocate(size_t size, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + size > size_) {
      Grow(size + align);
      at = (used_ + align - 1) & ~(align - 1);
    }
    used_ = at + size;
    return block_ + at;
  }

  template <typename T, typename... A>
  T* New(A&&... a) {
    static_assert(std::is_trivially_destructible_v<T>);
    return ::new (Allocate(sizeof(T), alignof(T))) T(std::forward<A>(a)...);
  }

  // A copy of items in the arena.
  template <typename T>
  std::span<const T> Copy(std::span<const T> items) {
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* p = static_cast<T*>(Allocate(sizeof(T) * items.size(), alignof(T)));
    std::copy(items.begin(), items.end(), p);
    return {p, items.size()};
  }

  std::string_view CopyText(std::string_view s) {
    auto chars = Copy(std::span<const char>(s.data(), s.size()));
    return {chars.data(), chars.size()};
  }

 private:
  [[gnu::noinline]] void Grow(size_t atLeast) {
    size_t n = next_ > atLeast ? next_ : atLeast;
    // Not zeroed: every use constructs what it puts there.
    blocks_.push_back(std::unique_ptr<char[]>(new char[n]));
    block_ = blocks_.back().get();
    size_ = n;
    used_ = 0;
    next_ = n * 2;
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* block_ = nullptr;
  size_t size_ = 0;
  size_t used_ = 0;
  size_t next_;
};

enum class NodeType : uint8_t {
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
};

struct ListNode : Node {
  std::span<Node* const> nodes;
  explicit ListNode(size_t p) : Node(NodeType::List, p) {}
};

struct TextNode : Node {
  std::string_view text;
  TextNode(size_t p, std::string_view t) : Node(NodeType::Text, p), text(t) {}
};

struct CommandNode;

// A declared or assigned variable of a pipeline.
struct VarDecl {
  std::string_view name;
  size_t pos;
  int slot;
  bool undefined = false;  // an assignment to a variable never declared
};

struct PipeNode : Node {
  bool isAssign = false;
  std::span<const VarDecl> decls;
  std::span<CommandNode* const> cmds;
  // A pipeline of one command and no variables: its one operand, or its
  // call of a function or built-in (for execution's shorter way).
  const Node* operand = nullptr;
  const CommandNode* call = nullptr;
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
  std::span<Node* const> args;
  explicit CommandNode(size_t p) : Node(NodeType::Command, p) {}
};

// A name in a chain of fields, and its lookup site.
struct Ident {
  std::string_view name;
  uint32_t site;
};

struct FieldNode : Node {
  std::span<const Ident> idents;  // without the dots
  FieldNode(size_t p, std::span<const Ident> i) : Node(NodeType::Field, p), idents(i) {}
};

struct VariableNode : Node {
  std::span<const Ident> idents;  // "$x" then the field names
  int slot;
  VariableNode(size_t p, std::span<const Ident> i, int s) : Node(NodeType::Variable, p), idents(i), slot(s) {}
};

// Bool, Number and String literals carry their ready value.
struct LiteralNode : Node {
  std::string_view text;  // as written
  const Value* value;
  // For numbers that are no int: the execution error they raise.
  std::string_view error;
  LiteralNode(NodeType t, size_t p, std::string_view tx, const Value* v) : Node(t, p), text(tx), value(v) {}
};

enum class Builtin : uint8_t { None, Len, Gt, Not };

struct IdentifierNode : Node {
  std::string_view name;
  // What a call reaches (nullptr for a built-in): the function of the map,
  // or the one FixedArity wrapped, whose count is then arity.
  const Func* func;
  size_t arity;
  Builtin builtin;
  IdentifierNode(size_t p, std::string_view n, const Func* f, size_t a, Builtin b)
      : Node(NodeType::Identifier, p), name(n), func(f), arity(a), builtin(b) {}
};

struct ChainNode : Node {
  Node* node;
  std::span<const Ident> fields;
  ChainNode(size_t p, Node* n) : Node(NodeType::Chain, p), node(n) {}
};

// The text of a node as Go's parse tree prints it, for error contexts.
void WriteNode(std::string& out, const Node* n);

struct Tree {
  std::string name;
  std::string text;
  FuncMap funcs;
  Arena arena;
  // The values of literals, which nodes point at.
  std::deque<Value> literals;
  ListNode* root = nullptr;
  int maxVars = 1;
  uint32_t sites = 0;

  template <typename T, typename... A>
  T* New(A&&... a) {
    return arena.New<T>(std::forward<A>(a)...);
  }
};

// Parses tree->text into tree->root; the error reads like Go's parse errors.
base::Status ParseTree(Tree& tree);

}  // namespace quorvel::platform::tmpl::detail
