#include "platform/yaml/parse.h"

#include <yaml.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The key of a mapping as the readers make it: typed like any scalar, or,
// at the top of a configuration, a text (null the empty text, any other
// typed scalar its text as written).
Value KeyOf(std::string_view text, bool plain, bool textKeys) {
  if (!plain) return Value(text);
  Value typed = std::move(Resolve("", text)->value);
  if (textKeys && !typed.IsString()) return typed.IsNull() ? Value("") : Value(text);
  return typed;
}

// Design files are block mappings and sequences of one-line scalars. Those
// are read here line by line, far faster than the general parser reads them.
// Anything outside that narrow form (flow collections, block or multi-line
// scalars, escapes, anchors, tags, comments after content, tabs, any
// character the general parser would look at twice) makes this reader give
// up, and the text goes to the general one: what it reads is exactly what
// the general parser would read, or nothing. Values are built where they
// end up (as Values, or as the nodes of a tree), each scalar typed once and
// moved at most once.
class BlockReader {
 public:
  explicit BlockReader(std::string_view text) : text_(text) {}

  // As DirectReader::Read; false: read the text with the general parser.
  bool Read(bool textKeyedTop, Value& out) {
    if (!SplitLines()) return false;
    if (lines_.empty()) {
      out = textKeyedTop ? Value(Map()) : Value();
      return true;
    }
    if (!TopIsMapping()) return false;
    size_t at = 0;
    Value root;
    ValueOut o;
    if (!Mapping(o, at, 0, textKeyedTop, 0, &root) || at != lines_.size()) return false;
    out = std::move(root);
    return true;
  }

  // Read(true) into a tree; nullopt where that gives up, or where the
  // document holds a key that is not a text, or a key twice in one map.
  std::optional<Tree> ReadTree(std::unique_ptr<std::string>& text) {
    if (!SplitLines()) return std::nullopt;
    TreeBuilder b;
    // A line holds a key and its value, or an item's marker.
    b.Reserve(2 * lines_.size() + 1);
    TreeOut o{b};
    if (lines_.empty()) {
      b.CloseMap(b.Open());
    } else {
      size_t at = 0;
      if (!TopIsMapping() || !Mapping(o, at, 0, true, 0, 0) || at != lines_.size()) return std::nullopt;
    }
    return std::move(b).Finish(std::move(text));
  }

 private:
  bool TopIsMapping() const { return lines_[0].indent == 0 && !lines_[0].marker && lines_[0].keyEnd != kNoKey; }

  // One line with content; "- " items are split into a marker line and the
  // item's own line at the item's column.
  struct Line {
    size_t indent;
    std::string_view content;  // without indentation and trailing blanks
    bool marker;
    // Where the key ends (its ": " or final ":"), or kNoKey on a line that
    // holds no key, or kBadKey where the key would hold a ':' itself.
    size_t keyEnd = kNoKey;
  };
  static constexpr size_t kNoKey = std::string_view::npos;
  static constexpr size_t kBadKey = kNoKey - 1;

  static constexpr int kMaxNesting = 64;

  // Whether code point c (of a well-formed, shortest encoding) is one the
  // general parser takes as an ordinary printable character.
  static bool Ordinary(uint32_t c) {
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF) return false;  // line breaks, byte-order mark
    return (c >= 0xA0 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  }

  // Whether the eight bytes at p are all printable ASCII (0x20 to 0x7E).
  static bool PrintableWord(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    // A byte of 0x7F or above sets its top bit in w or in w + 1 (a carry
    // out of a byte needs a top bit already set); a byte below 0x20 sets it
    // in w - 0x20 where it is clear in w.
    const bool high = ((w | (w + kOnes)) & kHigh) != 0;
    const bool low = ((w - 0x20 * kOnes) & ~w & kHigh) != 0;
    return !high && !low;
  }

  static constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;

  // Whether one of the eight bytes of w is c.
  static bool HasByte(uint64_t w, unsigned char c) {
    const uint64_t x = w ^ (c * kOnes);
    return ((x - kOnes) & ~x & kHigh) != 0;
  }

  // The first byte from i on (before n) that is not printable ASCII, or
  // the last run of fewer than sixteen bytes before n: sixteen bytes are
  // looked at together.
  static size_t SkipPrintable(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
    // Compared as signed bytes, everything from 0x80 up is below 0x20.
    const __m128i low = _mm_set1_epi8(0x1F), high = _mm_set1_epi8(0x7F);
    while (i + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ok));
      if (mask != 0xFFFF) return i + static_cast<size_t>(__builtin_ctz(~mask));
      i += 16;
    }
#endif
    return i;
  }

  // How many spaces t begins with.
  static size_t Indentation(std::string_view t) {
    size_t i = 0;
    while (i + 8 <= t.size()) {
      uint64_t w;
      std::memcpy(&w, t.data() + i, sizeof w);
      const uint64_t other = w ^ (' ' * kOnes);
      // Little-endian: the first byte is the lowest.
      if (other != 0) return i + static_cast<size_t>(__builtin_ctzll(other)) / 8;
      i += 8;
    }
    while (i < t.size() && t[i] == ' ') ++i;
    return i;
  }

  // The end of the line that starts at i (its line feed, or the end of the
  // text), or npos when the line holds anything but printable ASCII and
  // ordinary UTF-8: a tab, a carriage return or another control character,
  // or a malformed sequence.
  size_t PlainLineEnd(size_t i) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t n = text_.size();
    for (;;) {
      i = SkipPrintable(p, i, n);
      while (i + 8 <= n && PrintableWord(p + i)) i += 8;
      if (i >= n) return n;
      const unsigned char b = p[i];
      if (b < 0x80) {
        if (b == '\n') return i;
        if (b < 0x20 || b == 0x7F) return std::string_view::npos;
        ++i;
        continue;
      }
      size_t len;
      uint32_t c, min;
      if ((b & 0xE0) == 0xC0) len = 2, c = b & 0x1F, min = 0x80;
      else if ((b & 0xF0) == 0xE0) len = 3, c = b & 0x0F, min = 0x800;
      else if ((b & 0xF8) == 0xF0) len = 4, c = b & 0x07, min = 0x10000;
      else return std::string_view::npos;
      if (i + len > n) return std::string_view::npos;
      for (size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return std::string_view::npos;
        c = (c << 6) | (p[i + k] & 0x3F);
      }
      if (c < min || !Ordinary(c)) return std::string_view::npos;
      i += len;
    }
  }

  bool SplitLines() {
    // Design files run about twenty bytes a line, and an item's line
    // counts twice.
    lines_.reserve(std::min<size_t>(text_.size() / 10 + 8, size_t{1} << 16));
    size_t start = 0;
    while (start < text_.size()) {
      const size_t end = PlainLineEnd(start);
      if (end == std::string_view::npos) return false;
      std::string_view raw = text_.substr(start, end - start);
      start = end + 1;
      size_t indent = Indentation(raw);
      std::string_view content = raw.substr(indent);
      while (!content.empty() && content.back() == ' ') content.remove_suffix(1);
      if (content.empty() || content[0] == '#') continue;  // blank or a comment
      if (content.substr(0, 3) == "---" || content.substr(0, 3) == "...") return false;
      if (content[0] == '-' && (content.size() == 1 || content[1] == ' ')) {
        // "- item": the marker, then the item at its own column.
        size_t col = 1;
        while (col < content.size() && content[col] == ' ') ++col;
        if (col == content.size()) return false;  // an empty item
        std::string_view item = content.substr(col);
        if (item[0] == '#' || (item[0] == '-' && (item.size() == 1 || item[1] == ' '))) return false;
        lines_.push_back(Line{indent, {}, true});
        indent += col;
        content = item;
      }
      lines_.push_back(Line{indent, content, false, KeyOfLine(content)});
    }
    return true;
  }

  // Where a key line's ": " (or final ":") stands, or npos.
  static size_t KeyEnd(std::string_view content) {
    size_t i = content.find(':');
    while (i != std::string_view::npos) {
      if (i + 1 == content.size() || content[i + 1] == ' ') return i;
      i = content.find(':', i + 1);
    }
    return std::string_view::npos;
  }
  // Line::keyEnd of a line's content: the first ':' ends the key or, when
  // a ": " comes later, makes a key with a ':' in it.
  static size_t KeyOfLine(std::string_view content) {
    const size_t first = content.find(':');
    if (first == std::string_view::npos) return kNoKey;
    if (first + 1 == content.size() || content[first + 1] == ' ') return first;
    return KeyEnd(content.substr(first + 1)) == std::string_view::npos ? kNoKey : kBadKey;
  }

  // A one-line plain scalar the general parser reads as written, in block
  // context: no indicator first ("-" only before a non-blank), and inside
  // nothing that starts a comment (" #") or a mapping value (": ", or ":"
  // at the end). Brackets and braces inside are plain outside flow
  // collections.
  static bool PlainOK(std::string_view t) {
    if (t.empty()) return false;
    static constexpr std::string_view kFirst = "?:,[]{}#&*!|>'\"%@`";
    if (kFirst.find(t[0]) != std::string_view::npos) return false;
    if (t[0] == '-' && (t.size() == 1 || t[1] == ' ')) return false;
    for (size_t i = 1; i < t.size();) {
      // Eight bytes at a time past those that hold neither '#' nor ':'.
      if (i + 8 <= t.size()) {
        uint64_t w;
        std::memcpy(&w, t.data() + i, sizeof w);
        if (!HasByte(w, '#') && !HasByte(w, ':')) {
          i += 8;
          continue;
        }
      }
      for (const size_t end = std::min(t.size(), i + 8); i < end; ++i) {
        const char c = t[i];
        if (c == '#' && t[i - 1] == ' ') return false;
        if (c == ':' && (i + 1 == t.size() || t[i + 1] == ' ')) return false;
      }
    }
    return true;
  }

  // An inline value quoted on one line without escapes: its text between
  // the quotes, or false.
  static bool Quoted(std::string_view t, std::string_view& inner) {
    const char q = t[0];
    if (t.size() < 2 || t.back() != q) return false;
    inner = t.substr(1, t.size() - 2);
    return inner.find(q) == std::string_view::npos && (q != '"' || inner.find('\\') == std::string_view::npos);
  }

  static bool IsNullWord(std::string_view key) {
    return key == "~" || key == "null" || key == "Null" || key == "NULL";
  }

  // Where the values read go: built in place as Values. A slot is the value
  // to fill, a list or map the value holding it.
  struct ValueOut {
    using Slot = Value*;
    static constexpr bool kCounts = true;

    // An inline value: plain, or quoted on one line without escapes.
    static bool Scalar(Slot out, std::string_view t) {
      if (t[0] == '"' || t[0] == '\'') {
        std::string_view inner;
        if (!Quoted(t, inner)) return false;
        *out = Value(inner);
        return true;
      }
      if (!PlainOK(t)) return false;
      *out = PlainValue(t);
      return true;
    }
    // A value left out stays null.
    static void Null(Slot) {}
    static Slot OpenMap(Slot out, size_t keys) {
      *out = Value(Map());
      out->AsMap().entries().reserve(keys);
      return out;
    }
    // A plain key as the readers make it (see KeyOf), without typing the
    // texts that are only texts twice. A key met again keeps its place and
    // takes the later value.
    static bool Key(Slot map, std::string_view key, bool textKeys, Slot& value) {
      Value k = !textKeys ? PlainValue(key) : IsNullWord(key) ? Value("") : Value(key);
      value = &map->AsMap().Slot(std::move(k));
      *value = Value();
      return true;
    }
    static void CloseMap(Slot) {}
    static Slot OpenList(Slot out, size_t items) {
      *out = Value(List());
      out->AsList().reserve(items);
      return out;
    }
    static Slot Item(Slot list) { return &list->AsList().emplace_back(); }
    static void CloseList(Slot) {}
  };

  // Where the values read go: a tree whose texts lie in the text read. It
  // holds text keys only, each once in its map; any other key makes the
  // reader give up. A slot is where the content of a list or map starts.
  struct TreeOut {
    using Slot = size_t;
    static constexpr bool kCounts = false;
    // Keys are looked for one by one: a larger map is read as Values.
    static constexpr size_t kMaxKeys = 64;
    TreeBuilder& b;

    bool Scalar(Slot, std::string_view t) {
      if (t[0] == '"' || t[0] == '\'') {
        std::string_view inner;
        if (!Quoted(t, inner)) return false;
        b.String(inner);
        return true;
      }
      if (!PlainOK(t)) return false;
      if (PlainIsText(t)) {
        b.String(t);
        return true;
      }
      const Value v = PlainValue(t);
      if (v.IsString()) b.String(t);
      else b.Scalar(v);
      return true;
    }
    void Null(Slot) { b.Null(); }
    Slot OpenMap(Slot, size_t) { return b.Open(); }
    bool Key(Slot map, std::string_view key, bool textKeys, Slot&) {
      if (textKeys && IsNullWord(key)) key = key.substr(0, 0);
      else if (!textKeys && !PlainIsText(key) && !PlainValue(key).IsString()) return false;
      if (b.KeysSince(map) >= kMaxKeys || b.HasKey(map, key)) return false;
      b.String(key);
      return true;
    }
    void CloseMap(Slot map) { b.CloseMap(map); }
    Slot OpenList(Slot, size_t) { return b.Open(); }
    Slot Item(Slot) { return 0; }
    void CloseList(Slot list) { b.CloseList(list); }
  };

  template <class Out>
  bool Nested(Out& o, size_t& at, size_t parentIndent, int depth, typename Out::Slot out) {
    if (depth > kMaxNesting) return false;
    const Line& l = lines_[at];
    if (l.marker) return Sequence(o, at, l.indent, depth, out);
    if (l.keyEnd != kNoKey) return Mapping(o, at, l.indent, false, depth, out);
    // A scalar alone on its line: it may not run on into the next one.
    if (!o.Scalar(out, l.content)) return false;
    ++at;
    return at == lines_.size() || lines_[at].indent <= parentIndent;
  }

  // At most how many keys the mapping at line at and indent holds: its
  // lines at that indentation that are not items.
  size_t KeysAhead(size_t at, size_t indent) const {
    size_t n = 0;
    for (; at < lines_.size() && lines_[at].indent >= indent; ++at) {
      if (lines_[at].indent == indent && !lines_[at].marker) ++n;
    }
    return n;
  }

  // How many items the sequence at line at and indent holds.
  size_t ItemsAhead(size_t at, size_t indent) const {
    size_t n = 0;
    for (; at < lines_.size() && lines_[at].indent >= indent; ++at) {
      if (lines_[at].indent == indent) {
        if (!lines_[at].marker) break;
        ++n;
      }
    }
    return n;
  }

  template <class Out>
  bool Mapping(Out& o, size_t& at, size_t indent, bool textKeys, int depth, typename Out::Slot out) {
    const typename Out::Slot m = o.OpenMap(out, Out::kCounts ? KeysAhead(at, indent) : 0);
    while (at < lines_.size() && lines_[at].indent >= indent) {
      const Line& l = lines_[at];
      if (l.indent > indent) return false;
      if (l.marker) break;
      // No key, a key holding a ':', or a key too long for a simple key.
      const size_t colon = l.keyEnd;
      if (colon == kNoKey || colon == kBadKey || colon > 1000) return false;
      const std::string_view key = l.content.substr(0, colon);
      if (!PlainOK(key) || key.back() == ' ') return false;
      if (key == "<<") return false;  // a merge key
      std::string_view rest = l.content.substr(colon + 1);
      while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
      typename Out::Slot value{};
      if (!o.Key(m, key, textKeys, value)) return false;
      ++at;
      if (!rest.empty()) {
        if (!o.Scalar(value, rest)) return false;
        if (at < lines_.size() && lines_[at].indent > indent) return false;
      } else if (at < lines_.size() && lines_[at].indent > indent) {
        if (!Nested(o, at, indent, depth + 1, value)) return false;
      } else if (at < lines_.size() && lines_[at].indent == indent && lines_[at].marker) {
        // A sequence written at its key's own indentation.
        if (!Sequence(o, at, indent, depth + 1, value)) return false;
      } else {
        o.Null(value);
      }
    }
    o.CloseMap(m);
    return true;
  }

  template <class Out>
  bool Sequence(Out& o, size_t& at, size_t indent, int depth, typename Out::Slot out) {
    if (depth > kMaxNesting) return false;
    const typename Out::Slot items = o.OpenList(out, Out::kCounts ? ItemsAhead(at, indent) : 0);
    while (at < lines_.size() && lines_[at].indent == indent && lines_[at].marker) {
      ++at;
      // The item's own line always follows its marker, further in.
      if (!Nested(o, at, indent, depth + 1, o.Item(items))) return false;
    }
    if (at < lines_.size() && lines_[at].indent > indent) return false;
    o.CloseList(items);
    return true;
  }

  std::string_view text_;
  std::vector<Line> lines_;
};

// Most documents use nothing of YAML beyond mappings, sequences and untagged
// scalars. Those are read straight from the parser's events into values,
// with no tree between. At the first sign of anything else (an anchor, an
// alias, a tag, a merge key, a key that is not a scalar, deep nesting, or
// any failure at all) this reader gives up, and the caller reads the text
// again through the tree, which knows all of it and words every failure:
// what the tree would make of a document is what this one makes, or nothing.
class DirectReader {
 public:
  explicit DirectReader(std::string_view text) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~DirectReader() { yaml_parser_delete(&parser_); }
  DirectReader(const DirectReader&) = delete;
  DirectReader& operator=(const DirectReader&) = delete;

  // textKeyedTop: read as ParseTextKeyedMap reads (the top a mapping with
  // text keys); else as Parse reads. False: read the text through the tree.
  bool Read(bool textKeyedTop, Value& out) {
    Event ev;
    if (!Next(ev)) return false;  // stream start
    if (!Next(ev)) return false;
    if (ev.e.type == YAML_STREAM_END_EVENT) {
      out = textKeyedTop ? Value(Map()) : Value();
      return true;
    }
    Value root;
    if (!ReadNode(textKeyedTop, root)) return false;
    if (!Next(ev)) return false;  // document end
    if (textKeyedTop && !root.IsMap()) {
      // A null top is an empty configuration; any other scalar is refused,
      // in the tree's words.
      if (!root.IsNull() || rootKind_ != YAML_SCALAR_EVENT) return false;
      root = Value(Map());
    }
    out = std::move(root);
    return true;
  }

 private:
  struct Event {
    yaml_event_t e;
    bool live = false;
    ~Event() { Clear(); }
    void Clear() {
      if (live) yaml_event_delete(&e);
      live = false;
    }
  };

  bool Next(Event& ev) {
    ev.Clear();
    if (!yaml_parser_parse(&parser_, &ev.e)) return false;
    ev.live = true;
    return true;
  }

  static std::string_view Text(const yaml_event_t& e) {
    return {reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length};
  }

  // A plain scalar typed as YAML 1.1 types it; untagged, it always resolves.
  static Value Typed(std::string_view text) {
    auto r = Resolve("", text);
    return std::move(r->value);
  }

  // One container still open: where its keys and values (alternating) or
  // its items start in pending_.
  struct Open {
    bool mapping;
    bool textKeys;
    size_t start;
  };

  bool ReadNode(bool textKeyedTop, Value& out) {
    std::vector<Open> open;
    bool first = true;
    for (;;) {
      Event ev;
      if (!Next(ev)) return false;
      const yaml_event_t& e = ev.e;
      if (first) rootKind_ = e.type;
      first = false;
      const bool isKey = !open.empty() && open.back().mapping && (pending_.size() - open.back().start) % 2 == 0;
      Value done;
      bool have = false;
      switch (e.type) {
        case YAML_SCALAR_EVENT: {
          if (e.data.scalar.anchor != nullptr || e.data.scalar.tag != nullptr) return false;
          const bool plain = e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
          const std::string_view text = Text(e);
          if (!plain) {
            done = Value(text);
          } else if (isKey && text == "<<") {
            return false;  // a merge key
          } else {
            done = isKey ? KeyOf(text, /*plain=*/true, open.back().textKeys) : Typed(text);
          }
          have = true;
          break;
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
          const bool mapping = e.type == YAML_MAPPING_START_EVENT;
          const yaml_char_t* anchor = mapping ? e.data.mapping_start.anchor : e.data.sequence_start.anchor;
          const yaml_char_t* tag = mapping ? e.data.mapping_start.tag : e.data.sequence_start.tag;
          if (isKey || anchor != nullptr || tag != nullptr) return false;
          // Well inside both of the tree's depth bounds.
          if (open.size() + 1 >= static_cast<size_t>(kMaxDepth) / 2) return false;
          if (textKeyedTop && open.empty() && !mapping) return false;
          open.push_back(Open{mapping, textKeyedTop && open.empty(), pending_.size()});
          break;
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
          const Open o = open.back();
          open.pop_back();
          const size_t n = pending_.size() - o.start;
          if (o.mapping) {
            Map m;
            m.entries().reserve(n / 2);
            for (size_t i = o.start; i + 1 < pending_.size(); i += 2)
              m.Set(std::move(pending_[i]), std::move(pending_[i + 1]));
            done = Value(std::move(m));
          } else {
            List l;
            l.reserve(n);
            for (size_t i = o.start; i < pending_.size(); ++i) l.push_back(std::move(pending_[i]));
            done = Value(std::move(l));
          }
          pending_.resize(o.start);
          have = true;
          break;
        }
        default:
          // An alias, or an event that cannot stand inside a document.
          return false;
      }
      if (!have) continue;
      if (open.empty()) {
        out = std::move(done);
        return true;
      }
      pending_.push_back(std::move(done));
    }
  }

  yaml_parser_t parser_;
  // The keys, values and items of every open container, innermost last.
  std::vector<Value> pending_;
  yaml_event_type_t rootKind_ = YAML_NO_EVENT;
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

namespace {

base::Result<Value> ParseThroughTree(std::string_view text) {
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

base::Result<Value> ParseTextKeyedThroughTree(std::string_view text) {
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

}  // namespace

std::optional<base::Result<Value>> ParseWith(Reader reader, std::string_view text, bool textKeyedTop) {
  Value v;
  switch (reader) {
    case Reader::Lines:
      if (BlockReader(text).Read(textKeyedTop, v)) return base::Result<Value>(std::move(v));
      return std::nullopt;
    case Reader::Events:
      if (DirectReader(text).Read(textKeyedTop, v)) return base::Result<Value>(std::move(v));
      return std::nullopt;
    case Reader::Tree:
      return textKeyedTop ? ParseTextKeyedThroughTree(text) : ParseThroughTree(text);
  }
  return std::nullopt;
}

base::Result<Value> Parse(std::string_view text) {
  Value v;
  if (BlockReader(text).Read(/*textKeyedTop=*/false, v)) return v;
  if (DirectReader(text).Read(/*textKeyedTop=*/false, v)) return v;
  return ParseThroughTree(text);
}

std::optional<Tree> ReadTextKeyedTree(std::unique_ptr<std::string>& text) {
  return BlockReader(*text).ReadTree(text);
}

base::Result<Value> ParseTextKeyedMap(std::string_view text) {
  Value v;
  if (BlockReader(text).Read(/*textKeyedTop=*/true, v)) return v;
  if (DirectReader(text).Read(/*textKeyedTop=*/true, v)) return v;
  return ParseTextKeyedThroughTree(text);
}

}  // namespace quorvel::platform::yaml
