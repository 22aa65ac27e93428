// A document read to be looked at, never changed: the same values as the
// generic Value tree, kept as one array of small nodes whose texts point
// into the document's own text. Reading one costs a few allocations, not
// one or two per map, list and long text, and letting it go frees them at
// once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {

class Tree;

class Node {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Uint, Float, String, List, Map };

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsBool() const { return kind_ == Kind::Bool; }
  bool IsInt() const { return kind_ == Kind::Int; }
  bool IsUint() const { return kind_ == Kind::Uint; }
  bool IsFloat() const { return kind_ == Kind::Float; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsList() const { return kind_ == Kind::List; }
  bool IsMap() const { return kind_ == Kind::Map; }

  // Accessors throw InternalError on a kind mismatch, as Value's do.
  bool AsBool() const {
    if (!IsBool()) Mismatch("boolean");
    return b_;
  }
  int64_t AsInt() const {
    if (!IsInt()) Mismatch("signed integer");
    return i_;
  }
  uint64_t AsUint() const {
    if (!IsUint()) Mismatch("unsigned integer");
    return u_;
  }
  double AsFloat() const {
    if (!IsFloat()) Mismatch("float");
    return f_;
  }
  std::string_view AsString() const {
    if (!IsString()) Mismatch("text");
    return {s_, size_};
  }
  // The items of a list.
  std::span<const Node> AsList() const {
    if (!IsList()) Mismatch("list");
    return {first_, size_};
  }

  // The entries of a map, in the order the document gives them; every key
  // appears once.
  class MapView {
   public:
    struct Entry {
      const Node& first;
      const Node& second;
    };
    class Iterator {
     public:
      explicit Iterator(const Node* at) : at_(at) {}
      Entry operator*() const { return {at_[0], at_[1]}; }
      Iterator& operator++() {
        at_ += 2;
        return *this;
      }
      bool operator!=(const Iterator& o) const { return at_ != o.at_; }

     private:
      const Node* at_;
    };
    struct Entries {
      const Node* begin_;
      const Node* end_;
      Iterator begin() const { return Iterator(begin_); }
      Iterator end() const { return Iterator(end_); }
    };

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Entries entries() const { return {first_, first_ + 2 * size_}; }
    // The value under a text key, or null.
    const Node* Find(std::string_view key) const {
      for (const Node* k = first_; k != first_ + 2 * size_; k += 2) {
        if (k->kind_ == Kind::String && k->size_ == key.size() && std::string_view(k->s_, k->size_) == key) {
          return k + 1;
        }
      }
      return nullptr;
    }

   private:
    friend class Node;
    MapView(const Node* first, uint32_t size) : first_(first), size_(size) {}
    const Node* first_;
    uint32_t size_;
  };
  MapView AsMap() const {
    if (!IsMap()) Mismatch("map");
    return {first_, size_};
  }

  // The same value as a generic Value (maps in natural key order, as the
  // readers make them).
  Value ToValue() const;

 private:
  friend class Tree;
  friend class TreeBuilder;
  [[noreturn]] static void Mismatch(const char* want);

  Kind kind_ = Kind::Null;
  // A text's length; the items of a list; the entries of a map.
  uint32_t size_ = 0;
  union {
    bool b_;
    int64_t i_;
    uint64_t u_;
    double f_ = 0;
    const char* s_;
    const Node* first_;  // a list's items, or a map's keys and values in turn
    uint64_t at_;        // where first_ will stand, while the tree is built
  };
};

// A whole document: its root and what its nodes point into. Moving a tree
// keeps its nodes where they are; it cannot be copied.
class Tree {
 public:
  Tree();
  Tree(Tree&&) noexcept = default;
  Tree& operator=(Tree&&) noexcept = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  const Node& root() const { return root_; }
  // The text the tree's texts point into (the document read, or the texts
  // of the value a tree was made from).
  const std::string& text() const { return *text_; }

  // The tree of a value (marshalers cannot be held and throw InternalError).
  static Tree FromValue(const Value& v);

 private:
  friend class TreeBuilder;
  std::unique_ptr<std::string> text_;
  std::vector<Node> nodes_;
  Node root_;
};

// Builds a tree one node at a time, depth first: scalars and keys are added
// where they stand, a list or map is opened before its content and closed
// after it.
class TreeBuilder {
 public:
  // Room for about this many nodes in all.
  void Reserve(size_t nodes) {
    done_.reserve(nodes);
    stack_.reserve(std::min<size_t>(nodes, 256));
  }
  // Where the content of a list or map opened now starts.
  size_t Open() const { return stack_.size(); }
  void Null() { stack_.emplace_back(); }
  void Bool(bool b) { Push(Node::Kind::Bool).b_ = b; }
  void Int(int64_t i) { Push(Node::Kind::Int).i_ = i; }
  void Uint(uint64_t u) { Push(Node::Kind::Uint).u_ = u; }
  void Float(double f) { Push(Node::Kind::Float).f_ = f; }
  void String(std::string_view s) {
    Node& n = Push(Node::Kind::String);
    n.s_ = s.data();
    n.size_ = static_cast<uint32_t>(s.size());
  }
  // A scalar Value (null, boolean, number or text), whose text lies in the
  // builder's text.
  void Scalar(const Value& v);
  // Ends the list or map opened at mark, whose content is what was added
  // since.
  void CloseList(size_t mark) { Close(mark, Node::Kind::List, stack_.size() - mark); }
  void CloseMap(size_t mark) { Close(mark, Node::Kind::Map, (stack_.size() - mark) / 2); }

  // The keys added so far to the map opened at mark.
  size_t KeysSince(size_t mark) const { return (stack_.size() - mark + 1) / 2; }
  // Whether the map opened at mark already has this text key.
  bool HasKey(size_t mark, std::string_view key) const;

  // The tree whose root is the one node left, holding text, in which every
  // text added lies.
  Tree Finish(std::unique_ptr<std::string> text) &&;

 private:
  Node& Push(Node::Kind kind) {
    Node& n = stack_.emplace_back();
    n.kind_ = kind;
    return n;
  }
  void Close(size_t mark, Node::Kind kind, size_t size);

  // The content of the lists and maps still open, each after its parent's.
  std::vector<Node> stack_;
  // The content of closed lists and maps, each in one run.
  std::vector<Node> done_;
};

}  // namespace quorvel::platform::yaml
