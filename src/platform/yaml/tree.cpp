/*
 * Builds the compact node tree and converts it to and from generic values. Open content gathers on
 * a stack; closing a list or map moves its content to one shared array and leaves a single node in
 * its place. Until Finish, those nodes hold indexes, which Finish turns into pointers once the
 * array stops moving.
 */
#include "platform/yaml/tree.h"

#include <algorithm>

namespace quorvel::platform::yaml {

void Node::Mismatch(const char* want) { throw base::InternalError(std::string("yaml node is not a ") + want); }

Value Node::ToValue() const {
  switch (kind_) {
    case Kind::Null: return Value();
    case Kind::Bool: return Value(b_);
    case Kind::Int: return Value(static_cast<long long>(i_));
    case Kind::Uint: return Value::Unsigned(u_);
    case Kind::Float: return Value(f_);
    case Kind::String: return Value(AsString());
    case Kind::List: {
      List items;
      items.reserve(size_);
      for (const Node& item : AsList()) items.push_back(item.ToValue());
      return Value(std::move(items));
    }
    case Kind::Map: {
      Map m;
      m.entries().reserve(size_);
      for (const auto& [key, value] : AsMap().entries()) m.Append(key.ToValue(), value.ToValue());
      return Value(std::move(m));
    }
  }
  return Value();
}

// An empty text rather than none, because text() dereferences the pointer.
Tree::Tree() : text_(std::make_unique<std::string>()) {}

void TreeBuilder::Scalar(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: Null(); return;
    case Value::Kind::Bool: Bool(v.AsBool()); return;
    case Value::Kind::Int: Int(v.AsInt()); return;
    case Value::Kind::Uint: Uint(v.AsUint()); return;
    case Value::Kind::Float: Float(v.AsFloat()); return;
    case Value::Kind::String: String(v.AsString()); return;
    default: throw base::InternalError("yaml tree: not a scalar");
  }
}

// Keys stand at every second place from mark, which holds because a nested list or map has shrunk
// to one node once closed. Only text keys match: the number 1 does not equal the text "1".
bool TreeBuilder::HasKey(size_t mark, std::string_view key) const {
  for (size_t i = mark; i < stack_.size(); i += 2) {
    const Node& k = stack_[i];
    if (k.IsString() && k.AsString() == key) return true;
  }
  return false;
}

// For {a: [1, 2]}, closing the list moves 1 and 2 to done_ and leaves a and a list node (at 0,
// size 2) on the stack. Closing the map moves those two after them and leaves a map node (at 2,
// size 1).
void TreeBuilder::Close(size_t mark, Node::Kind kind, size_t size) {
  const size_t at = done_.size();
  done_.insert(done_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(mark), stack_.end());
  stack_.resize(mark);
  Node& n = Push(kind);
  n.at_ = at;
  n.size_ = static_cast<uint32_t>(size);
}

Tree TreeBuilder::Finish(std::unique_ptr<std::string> text) && {
  if (stack_.size() != 1) throw base::InternalError("yaml tree: unfinished document");
  // One run of nodes, sized to what it holds; only now do nodes point at
  // their content, which no longer moves.
  if (done_.capacity() - done_.size() > done_.size() / 8) done_.shrink_to_fit();
  auto place = [this](Node& n) {
    // The index and the pointer share one union, so this may run only once per node.
    if (n.kind_ == Node::Kind::List || n.kind_ == Node::Kind::Map) n.first_ = done_.data() + n.at_;
  };
  for (Node& n : done_) place(n);
  Tree t;
  t.root_ = stack_[0];
  place(t.root_);
  t.text_ = std::move(text);
  t.nodes_ = std::move(done_);
  return t;
}

namespace {

// Must count each string that Add appends, keys included, or the reserved space would fall short.
size_t TextBytes(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::String: return v.AsString().size();
    case Value::Kind::List: {
      size_t n = 0;
      for (const Value& item : v.AsList()) n += TextBytes(item);
      return n;
    }
    case Value::Kind::Map: {
      size_t n = 0;
      for (const auto& [key, value] : v.AsMap().entries()) n += TextBytes(key) + TextBytes(value);
      return n;
    }
    default: return 0;
  }
}

void Add(TreeBuilder& b, std::string& text, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::String: {
      // The text was sized for every string: appending never moves it.
      const size_t at = text.size();
      text += v.AsString();
      b.String(std::string_view(text).substr(at));
      return;
    }
    case Value::Kind::List: {
      const size_t mark = b.Open();
      for (const Value& item : v.AsList()) Add(b, text, item);
      b.CloseList(mark);
      return;
    }
    case Value::Kind::Map: {
      const size_t mark = b.Open();
      for (const auto& [key, value] : v.AsMap().entries()) {
        Add(b, text, key);
        Add(b, text, value);
      }
      b.CloseMap(mark);
      return;
    }
    case Value::Kind::Marshaler: throw base::InternalError("yaml tree: a marshaler cannot be held");
    default: b.Scalar(v); return;
  }
}

}  // namespace

Tree Tree::FromValue(const Value& v) {
  auto text = std::make_unique<std::string>();
  // Nodes point into this text while it is still being filled; growth past the reserve would leave
  // earlier ones dangling.
  text->reserve(TextBytes(v));
  TreeBuilder b;
  Add(b, *text, v);
  return std::move(b).Finish(std::move(text));
}

}  // namespace quorvel::platform::yaml
