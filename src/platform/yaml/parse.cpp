#include "platform/yaml/parse.h"

#include <yaml.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/yaml/resolve.h"

namespace quorvel::platform::yaml {

namespace {

// The document as a tree of nodes, anchors already linked, before typing.
struct Node {
  enum class Kind { Scalar, Sequence, Mapping, Alias };
  Kind kind = Kind::Scalar;
  std::string tag;
  std::string value;  // scalar text, or the anchor name of an alias
  bool plain = false;
  int line = 0;       // 0-based
  std::vector<Node*> children;
  Node* alias = nullptr;
};

struct Failure {
  std::string message;  // without the "yaml: " prefix
};

class Parser {
 public:
  explicit Parser(std::string_view text) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~Parser() { yaml_parser_delete(&parser_); }

  // The root of the first document, or nullptr for an empty stream.
  Node* ParseFirstDocument() {
    yaml_event_t ev;
    Next(ev);  // stream start
    yaml_event_delete(&ev);
    Next(ev);
    if (ev.type == YAML_STREAM_END_EVENT) {
      yaml_event_delete(&ev);
      return nullptr;
    }
    yaml_event_delete(&ev);  // document start
    Node* root = ParseNode();
    Next(ev);  // document end
    yaml_event_delete(&ev);
    return root;
  }

 private:
  void Next(yaml_event_t& ev) {
    if (!yaml_parser_parse(&parser_, &ev)) Fail();
  }

  [[noreturn]] void Fail() {
    int line = 0;
    if (parser_.problem_mark.line != 0) {
      line = static_cast<int>(parser_.problem_mark.line);
      // Scanner errors stop before counting the line they are on.
      if (parser_.error == YAML_SCANNER_ERROR) ++line;
    } else if (parser_.context_mark.line != 0) {
      line = static_cast<int>(parser_.context_mark.line);
    }
    std::string where = line != 0 ? "line " + std::to_string(line) + ": " : "";
    std::string msg = parser_.problem ? parser_.problem : "unknown problem parsing YAML content";
    throw Failure{where + msg};
  }

  Node* NewNode(Node::Kind kind, const yaml_event_t& ev) {
    Node* n = &nodes_.emplace_back();
    n->kind = kind;
    n->line = static_cast<int>(ev.start_mark.line);
    return n;
  }

  void Anchor(Node* n, const yaml_char_t* anchor) {
    if (anchor) anchors_[reinterpret_cast<const char*>(anchor)] = n;
  }

  static std::string Tag(const yaml_char_t* tag) {
    if (!tag) return "";
    std::string t = reinterpret_cast<const char*>(tag);
    return t == "!" ? "" : t;
  }

  // Builds one node from the events; iterative over nesting so that deep
  // documents cannot exhaust the stack.
  Node* ParseNode() {
    std::vector<Node*> stack;
    Node* root = nullptr;
    for (;;) {
      yaml_event_t ev;
      Next(ev);
      Node* done = nullptr;
      switch (ev.type) {
        case YAML_SCALAR_EVENT: {
          Node* n = NewNode(Node::Kind::Scalar, ev);
          n->value.assign(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length);
          n->plain = ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
          n->tag = Tag(ev.data.scalar.tag);
          if (ev.data.scalar.tag && std::string_view(reinterpret_cast<const char*>(ev.data.scalar.tag)) == "!")
            n->plain = false;  // "!" forces text
          Anchor(n, ev.data.scalar.anchor);
          done = n;
          break;
        }
        case YAML_ALIAS_EVENT: {
          Node* n = NewNode(Node::Kind::Alias, ev);
          n->value = reinterpret_cast<const char*>(ev.data.alias.anchor);
          auto it = anchors_.find(n->value);
          if (it == anchors_.end()) {
            std::string name = n->value;
            yaml_event_delete(&ev);
            throw Failure{"unknown anchor '" + name + "' referenced"};
          }
          n->alias = it->second;
          done = n;
          break;
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
          bool seq = ev.type == YAML_SEQUENCE_START_EVENT;
          Node* n = NewNode(seq ? Node::Kind::Sequence : Node::Kind::Mapping, ev);
          n->tag = Tag(seq ? ev.data.sequence_start.tag : ev.data.mapping_start.tag);
          Anchor(n, seq ? ev.data.sequence_start.anchor : ev.data.mapping_start.anchor);
          if (stack.size() >= static_cast<size_t>(kMaxDepth)) {
            yaml_event_delete(&ev);
            throw Failure{"exceeded max depth of " + std::to_string(kMaxDepth)};
          }
          stack.push_back(n);
          break;
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT:
          done = stack.back();
          stack.pop_back();
          break;
        default:
          break;
      }
      yaml_event_delete(&ev);
      if (done) {
        if (stack.empty()) {
          root = done;
          return root;
        }
        stack.back()->children.push_back(done);
      }
    }
  }

  yaml_parser_t parser_;
  // A deque keeps the nodes in place as it grows, in blocks of many.
  std::deque<Node> nodes_;
  std::map<std::string, Node*> anchors_;
};

// Turns nodes into values; counts how much comes from alias expansion.
class Decoder {
 public:
  Value Decode(const Node* n) {
    Count();
    // Aliases can nest documents in each other beyond their written depth.
    struct Depth {
      int& d;
      explicit Depth(int& d) : d(d) {
        if (++d > kMaxDepth) throw Failure{"exceeded max depth of " + std::to_string(kMaxDepth)};
      }
      ~Depth() { --d; }
    } depth(depth_);
    switch (n->kind) {
      case Node::Kind::Scalar: return Scalar(n);
      case Node::Kind::Alias: return Alias(n, [&](const Node* t) { return Decode(t); });
      case Node::Kind::Sequence: {
        List l;
        l.reserve(n->children.size());
        for (const Node* c : n->children) l.push_back(Decode(c));
        return Value(std::move(l));
      }
      case Node::Kind::Mapping: {
        Map m;
        Mapping(n, m);
        return Value(std::move(m));
      }
    }
    return Value();
  }

  // The top-level mapping of a configuration file: text keys.
  Map DecodeTextKeyed(const Node* n) {
    Map m;
    Count();
    if (n == nullptr) return m;
    const Node* target = n;
    if (n->kind == Node::Kind::Alias) target = n->alias;
    if (target->kind == Node::Kind::Scalar) {
      Value v = Scalar(target);
      if (v.IsNull()) return m;
    }
    if (target->kind != Node::Kind::Mapping) {
      TypeError(target, "map[string]interface {}");
      return m;
    }
    auto run = [&](const Node* t) {
      MappingInto(t, m, /*textKeys=*/true);
      return Value();
    };
    if (n->kind == Node::Kind::Alias) Alias(n, run);
    else run(n);
    return m;
  }

  const std::vector<std::string>& typeErrors() const { return typeErrors_; }

 private:
  void Count() {
    ++decodeCount_;
    if (aliasDepth_ > 0) ++aliasCount_;
    if (aliasCount_ > 100 && decodeCount_ > 1000 &&
        static_cast<double>(aliasCount_) / static_cast<double>(decodeCount_) > AllowedAliasRatio(decodeCount_))
      throw Failure{"document contains excessive aliasing"};
  }

  // Small documents may be almost all expansion; large ones much less, so
  // expansion stays within a few hundred thousand decoded nodes.
  static double AllowedAliasRatio(long count) {
    constexpr double low = 400000, high = 4000000;
    if (count <= low) return 0.99;
    if (count >= high) return 0.10;
    return 0.99 - 0.89 * ((static_cast<double>(count) - low) / (high - low));
  }

  template <typename F>
  Value Alias(const Node* n, F&& body) {
    if (active_.count(n)) throw Failure{"anchor '" + n->value + "' value contains itself"};
    active_[n] = true;
    ++aliasDepth_;
    Value v = body(n->alias);
    --aliasDepth_;
    active_.erase(n);
    return v;
  }

  Value Scalar(const Node* n) {
    if (!n->plain && n->tag.empty()) return Value(n->value);
    auto r = Resolve(n->tag, n->value);
    if (!r.ok()) throw Failure{r.error().message};
    if (r->tag == kBinaryTag || n->tag == kBinaryTag) return Value(Base64Decode(n));
    return std::move(r->value);
  }

  std::string Base64Decode(const Node* n) {
    auto val = [](char c) -> int {
      if (c >= 'A' && c <= 'Z') return c - 'A';
      if (c >= 'a' && c <= 'z') return c - 'a' + 26;
      if (c >= '0' && c <= '9') return c - '0' + 52;
      if (c == '+') return 62;
      if (c == '/') return 63;
      return -1;
    };
    std::string out;
    int bits = 0, acc = 0;
    for (char c : n->value) {
      if (c == '=' || c == '\n' || c == ' ' || c == '\r' || c == '\t') continue;
      int v = val(c);
      if (v < 0) throw Failure{"!!binary value contains invalid base64 data"};
      acc = (acc << 6) | v;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out += static_cast<char>((acc >> bits) & 0xFF);
      }
    }
    return out;
  }

  static bool IsMerge(const Node* n) {
    return n->kind == Node::Kind::Scalar && n->value == "<<" && (n->plain || n->tag == kMergeTag);
  }

  void Mapping(const Node* n, Map& m) { MappingInto(n, m, false); }

  void MappingInto(const Node* n, Map& m, bool textKeys) {
    // The keys written in this mapping itself, which merged keys never
    // replace, wherever the merge key stands (kept only where it matters).
    Map explicitKeys;
    bool merges = false;
    for (size_t i = 0; i + 1 < n->children.size() && !merges; i += 2) merges = IsMerge(n->children[i]);
    for (size_t i = 0; i + 1 < n->children.size(); i += 2) {
      const Node* k = n->children[i];
      const Node* v = n->children[i + 1];
      if (IsMerge(k)) {
        Merge(v, m, textKeys, explicitKeys);
        continue;
      }
      Value key;
      if (textKeys) {
        if (!TextKey(k, key)) {
          Decode(v);
          continue;
        }
      } else {
        key = Decode(k);
        if (key.IsList() || key.IsMap()) throw Failure{"invalid map key: " + GoSyntax(key)};
      }
      if (merges) explicitKeys.Set(key, Value());
      m.Set(std::move(key), Decode(v));
    }
  }

  // A key read into a text: any scalar gives its text as written; null the
  // empty text.
  bool TextKey(const Node* k, Value& out) {
    Count();
    const Node* t = k;
    if (k->kind == Node::Kind::Alias) {
      // Expansion counts like any other alias use.
      Count();
      t = k->alias;
    }
    if (t->kind != Node::Kind::Scalar) {
      TypeError(t, "string");
      return false;
    }
    Value v = Scalar(t);
    if (v.IsNull()) out = Value("");
    else if (v.IsString()) out = v;
    else out = Value(t->value);
    return true;
  }

  // Each merged map is read on its own (its own keys above its own merges),
  // then set into m, except for the keys written in m's mapping itself.
  void Merge(const Node* v, Map& m, bool textKeys, const Map& explicitKeys) {
    auto wantMap = [] { throw Failure{"map merge requires map or sequence of maps as the value"}; };
    auto one = [&](const Node* n) {
      Count();
      Map merged;
      if (n->kind == Node::Kind::Alias) {
        if (n->alias->kind != Node::Kind::Mapping) wantMap();
        Alias(n, [&](const Node* t) {
          Count();
          MappingInto(t, merged, textKeys);
          return Value();
        });
      } else {
        MappingInto(n, merged, textKeys);
      }
      for (auto& [key, value] : merged.entries()) {
        if (explicitKeys.Find(key) == nullptr) m.Set(std::move(key), std::move(value));
      }
    };
    switch (v->kind) {
      case Node::Kind::Mapping:
      case Node::Kind::Alias:
        one(v);
        break;
      case Node::Kind::Sequence:
        // Earlier maps take precedence, so they are applied last.
        for (size_t i = v->children.size(); i-- > 0;) {
          const Node* c = v->children[i];
          if (c->kind == Node::Kind::Alias ? c->alias->kind != Node::Kind::Mapping : c->kind != Node::Kind::Mapping)
            wantMap();
          one(c);
        }
        break;
      default:
        wantMap();
    }
  }

  void TypeError(const Node* n, std::string_view into) {
    std::string tag = n->tag;
    if (tag.empty()) {
      if (n->kind == Node::Kind::Mapping) tag = kMapTag;
      else if (n->kind == Node::Kind::Sequence) tag = kSeqTag;
      else if (!n->plain) tag = kStrTag;
      else {
        auto r = Resolve("", n->value);
        tag = r.ok() ? r->tag : std::string(kStrTag);
      }
    }
    std::string value;
    if (tag != kSeqTag && tag != kMapTag) {
      value = n->value.size() > 10 ? " `" + n->value.substr(0, 7) + "...`" : " `" + n->value + "`";
    }
    typeErrors_.push_back("line " + std::to_string(n->line + 1) + ": cannot unmarshal " + ShortTag(tag) + value +
                          " into " + std::string(into));
  }

  // A key shown as Go's %#v shows an interface value.
  static std::string GoSyntax(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Null: return "interface {}(nil)";
      case Value::Kind::Bool: return v.AsBool() ? "true" : "false";
      case Value::Kind::Int: return std::to_string(v.AsInt());
      case Value::Kind::Uint: return "0x" + [&] { char b[32]; snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v.AsUint())); return std::string(b); }();
      case Value::Kind::Float: return FormatFloatG(v.AsFloat());
      case Value::Kind::String: return "\"" + v.AsString() + "\"";
      case Value::Kind::List: {
        std::string out = "[]interface {}{";
        bool first = true;
        for (const Value& e : v.AsList()) {
          out += (first ? "" : ", ") + GoSyntax(e);
          first = false;
        }
        return out + "}";
      }
      case Value::Kind::Map: {
        std::string out = "map[interface {}]interface {}{";
        bool first = true;
        for (const auto* e : v.AsMap().Ordered()) {
          out += (first ? "" : ", ") + GoSyntax(e->first) + ":" + GoSyntax(e->second);
          first = false;
        }
        return out + "}";
      }
      case Value::Kind::Marshaler: return "marshaler";
    }
    return "";
  }

  long decodeCount_ = 0;
  long aliasCount_ = 0;
  int aliasDepth_ = 0;
  int depth_ = 0;
  std::map<const Node*, bool> active_;
  std::vector<std::string> typeErrors_;
};

}  // namespace

base::Result<Value> Parse(std::string_view text) {
  try {
    Parser p(text);
    Node* root = p.ParseFirstDocument();
    if (root == nullptr) return Value();
    Decoder d;
    return d.Decode(root);
  } catch (const Failure& f) {
    return base::Error{"yaml: " + f.message};
  }
}

base::Result<Value> ParseTextKeyedMap(std::string_view text) {
  try {
    Parser p(text);
    Node* root = p.ParseFirstDocument();
    Decoder d;
    Map m = d.DecodeTextKeyed(root);
    if (!d.typeErrors().empty()) {
      std::string msg = "yaml: unmarshal errors:";
      for (const auto& e : d.typeErrors()) msg += "\n  " + e;
      return base::Error{msg};
    }
    return Value(std::move(m));
  } catch (const Failure& f) {
    return base::Error{"yaml: " + f.message};
  }
}

}  // namespace quorvel::platform::yaml
