/*
 * Reads JSON, TOML, properties and HCL text into one kind of Value tree with a map at its root.
 * JSON and TOML are parsed by libraries and their trees copied node by node; properties and HCL
 * are scanned by hand. Syntax errors come back as a base::Error whose message starts with the
 * format's name, also where the parser underneath reports them by throwing. Value types depend on
 * the format: JSON numbers are doubles, properties values are texts, and TOML and HCL keep
 * integers and floats apart.
 */
#include "platform/config/formats.h"

#include "platform/yaml/parse.h"

#include <nlohmann/json.hpp>
#include <toml++/toml.h>
#include <utf8proc.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::platform::config {

using yaml::List;
using yaml::Map;
using yaml::Value;

namespace {

// Deeper trees are refused: everything after reading walks them
// recursively.
constexpr int kMaxDepth = yaml::kMaxDepth;

// Thrown to leave FromJSON's recursion from any level at once; ParseJSON turns it into an error.
struct TooDeep {};

Value FromJSON(const nlohmann::json& j, int depth = 0) {
  // The root has depth 0, so a value exactly kMaxDepth levels below it still passes.
  if (depth > kMaxDepth) throw TooDeep{};
  switch (j.type()) {
    case nlohmann::json::value_t::null: return Value();
    case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Integers become doubles too, as when Go decodes JSON into an interface{}; beyond 2^53 they
    // may be rounded.
    case nlohmann::json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      List l;
      for (const auto& e : j) l.push_back(FromJSON(e, depth + 1));
      return Value(std::move(l));
    }
    case nlohmann::json::value_t::object: {
      Map m;
      for (const auto& [k, v] : j.items()) m.Set(Value(k), FromJSON(v, depth + 1));
      return Value(std::move(m));
    }
    default: return Value();
  }
}

// Keeps the description of a library error and drops its internal prefix.
std::string WithoutPrefix(std::string s) {
  if (!s.empty() && s[0] == '[') {
    size_t close = s.find("] ");
    if (close != std::string::npos) s = s.substr(close + 2);
  }
  return s;
}

}  // namespace

base::Result<Value> ParseJSON(std::string_view text) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return base::Error{"json: " + WithoutPrefix(e.what())};
  }
  // A bare null counts as an empty configuration. It must be tested before the object check, which
  // would refuse it and call it a number.
  if (j.is_null()) return Value(Map());
  if (!j.is_object()) {
    std::string kind = j.is_array() ? "array" : j.is_string() ? "string" : j.is_boolean() ? "bool" : "number";
    return base::Error{"json: cannot unmarshal " + kind + " into Go value of type map[string]interface {}"};
  }
  try {
    return FromJSON(j);
  } catch (const TooDeep&) {
    return base::Error{"json: exceeded max depth of " + std::to_string(kMaxDepth)};
  }
}

namespace {

Value FromTOML(const toml::node& n) {
  if (auto t = n.as_table()) {
    Map m;
    for (const auto& [k, v] : *t) m.Set(Value(std::string(k.str())), FromTOML(v));
    return Value(std::move(m));
  }
  if (auto a = n.as_array()) {
    List l;
    for (const auto& e : *a) l.push_back(FromTOML(e));
    return Value(std::move(l));
  }
  if (auto s = n.as_string()) return Value(s->get());
  if (auto i = n.as_integer()) return Value(static_cast<long long>(i->get()));
  if (auto f = n.as_floating_point()) return Value(f->get());
  if (auto b = n.as_boolean()) return Value(b->get());
  // What remains is a date, a time or a date-time, kept as the text toml++ prints for it, such as
  // 1979-05-27.
  std::ostringstream out;
  if (auto d = n.as_date()) out << d->get();
  else if (auto t = n.as_time()) out << t->get();
  else if (auto dt = n.as_date_time()) out << dt->get();
  return Value(out.str());
}

}  // namespace

base::Result<Value> ParseTOML(std::string_view text) {
  try {
    toml::table t = toml::parse(text);
    return FromTOML(t);
  } catch (const toml::parse_error& e) {
    const auto& b = e.source().begin;
    return base::Error{"toml: line " + std::to_string(b.line) + ", column " + std::to_string(b.column) + ": " +
                       std::string(e.description())};
  }
}

namespace {

// The logical lines of a properties file: continuation lines joined (their
// leading blanks dropped), comments and blank lines left out.
std::vector<std::pair<int, std::string>> LogicalLines(std::string_view text) {
  std::vector<std::pair<int, std::string>> out;
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // "\r\n" is one line end. Counted as two it would add an empty line, which would shift the
      // line numbers and end a continuation early.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  std::string logical;
  int start = 0;
  bool continuing = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n];
    size_t b = line.find_first_not_of(" \t\f");
    line = b == std::string::npos ? "" : line.substr(b);
    if (!continuing) {
      // Tested only at the start of a logical line: after a continuation, a line starting with '#'
      // belongs to the value.
      if (line.empty() || line[0] == '#' || line[0] == '!') continue;
      // Counted from 1 and kept for the whole logical line, so an error in a joined line names the
      // line where it began.
      start = static_cast<int>(n) + 1;
      logical.clear();
    }
    // An odd number of trailing backslashes continues the line. With an even number they pair up
    // as escaped backslashes, so a line ending in two of them stops there.
    size_t slashes = 0;
    while (slashes < line.size() && line[line.size() - 1 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 1) {
      logical += line.substr(0, line.size() - 1);
      continuing = true;
      continue;
    }
    logical += line;
    continuing = false;
    out.emplace_back(start, logical);
  }
  // Keeps the last entry when the text ends right after a continuation backslash.
  if (continuing) out.emplace_back(start, logical);
  return out;
}

base::Status Unescape(std::string_view s, int line, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    switch (c) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        if (i + 4 >= s.size()) {
          return base::Error{"properties: line " + std::to_string(line) + ": invalid unicode escape"};
        }
        char32_t r = 0;
        for (int k = 1; k <= 4; ++k) {
          char h = s[i + k];
          int d = std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                  : (h >= 'a' && h <= 'f')                     ? h - 'a' + 10
                  : (h >= 'A' && h <= 'F')                     ? h - 'A' + 10
                                                               : -1;
          if (d < 0) return base::Error{"properties: line " + std::to_string(line) + ": invalid unicode escape"};
          r = r * 16 + d;
        }
        i += 4;
        // Four digits stay within U+FFFF, all of which utf8proc encodes: a
        // lone surrogate half too, as its three-byte form.
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(r), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        break;
      }
      // Other escaped characters stand for themselves: "\:" gives ":" and a doubled backslash
      // gives one.
      default: out += c;
    }
  }
  return base::Ok();
}

// Puts value at the dotted path, making (or replacing by) maps on the way.
bool SetPath(Map& top, const std::string& key, Value value) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = key.find('.', start);
    // After the last dot, dot is npos and the count is larger than what is left, so substr takes
    // the rest: "db.host" gives "db" and "host".
    parts.push_back(key.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Checked before the first Set, so a refused key leaves the tree unchanged.
  if (parts.size() > static_cast<size_t>(kMaxDepth)) return false;
  Map* m = &top;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Value* next = m->Find(Value(parts[i]));
    // A value in the way gives place to a map: "a=1" followed by "a.b=2" leaves only the map with
    // b. The second Find fetches the address of the map as stored.
    if (next == nullptr || !next->IsMap()) {
      m->Set(Value(parts[i]), Value(Map()));
      next = m->Find(Value(parts[i]));
    }
    m = &next->AsMap();
  }
  // A later value replaces an earlier one under the same key, even a whole map.
  m->Set(Value(parts.back()), std::move(value));
  return true;
}

}  // namespace

base::Result<Value> ParseProperties(std::string_view text) {
  Map top;
  for (const auto& [line, logical] : LogicalLines(text)) {
    // The key ends at the first unescaped '=', ':' or blank.
    size_t i = 0;
    std::string rawKey;
    while (i < logical.size()) {
      char c = logical[i];
      if (c == '\\' && i + 1 < logical.size()) {
        // The backslash stays in rawKey because Unescape resolves it later. Splitting before
        // unescaping is what lets "a\:b=c" have the key "a:b".
        rawKey += c;
        rawKey += logical[i + 1];
        i += 2;
        continue;
      }
      if (c == '=' || c == ':' || c == ' ' || c == '\t' || c == '\f') break;
      rawKey += c;
      ++i;
    }
    while (i < logical.size() && (logical[i] == ' ' || logical[i] == '\t' || logical[i] == '\f')) ++i;
    // At most one separator is taken, and it may be missing: "a b" gives the value "b", while "a
    // == b" gives "= b".
    if (i < logical.size() && (logical[i] == '=' || logical[i] == ':')) ++i;
    while (i < logical.size() && (logical[i] == ' ' || logical[i] == '\t' || logical[i] == '\f')) ++i;
    std::string key, value;
    if (auto s = Unescape(rawKey, line, key); !s.ok()) return s.error();
    if (auto s = Unescape(std::string_view(logical).substr(i), line, value); !s.ok()) return s.error();
    if (!SetPath(top, key, Value(value)))
      return base::Error{"properties: line " + std::to_string(line) + ": key nested too deeply"};
  }
  return Value(std::move(top));
}

namespace {

// A recursive descent parser over one text: Body reads the entries of a map, Val reads one value,
// and they call each other for nested objects. They share one read position, and a failure at any
// level is thrown by Fail and caught in Parse.
class HclParser {
 public:
  explicit HclParser(std::string_view s) : s_(s) {}

  base::Result<Value> Parse() {
    try {
      Map m;
      Body(m, /*closing=*/false);
      return Value(std::move(m));
    } catch (const base::Error& e) {
      return e;
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw base::Error{"hcl: At " + std::to_string(line_) + ":" + std::to_string(col_) + ": " + what};
  }

  // Returns NUL at the end of the text, so callers can compare the next character without testing
  // for the end first.
  char Peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool AtEnd() const { return pos_ >= s_.size(); }
  // Must not be called at the end of the text, since it reads the current character to keep line
  // and column in step with pos_. Columns count bytes.
  void Advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      col_ = 1;
    } else {
      ++col_;
    }
    ++pos_;
  }

  // Skips blanks, line ends and comments; returns whether a line end passed.
  void Skip() {
    while (!AtEnd()) {
      char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '#' || (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        Advance();
        Advance();
        while (!AtEnd() && !(Peek() == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) Advance();
        if (AtEnd()) Fail("comment not terminated");
        Advance();
        Advance();
      } else {
        return;
      }
    }
  }

  static bool IdentChar(char c) {
    // The dot belongs to the name, so a.b = 1 sets one key "a.b" and makes no nested map, unlike
    // in properties.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
  }

  std::string Ident() {
    std::string out;
    while (!AtEnd() && IdentChar(Peek())) {
      out += Peek();
      Advance();
    }
    return out;
  }

  std::string String() {
    Advance();  // opening quote
    std::string out;
    for (;;) {
      // A quoted text must close on its own line; a line break in it has to be written as \n.
      if (AtEnd() || Peek() == '\n') Fail("literal not terminated");
      char c = Peek();
      Advance();
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (AtEnd()) Fail("literal not terminated");
      char e = Peek();
      Advance();
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: Fail(std::string("unknown escape sequence \\") + e);
      }
    }
  }

  void Body(Map& m, bool closing) {
    // depth_ is shared with Val and bounds the recursion, and so the stack. An object written as a
    // value costs two levels, one in Val and one here; Leave gives the level back on return and on
    // a throw alike.
    if (++depth_ > 1000) Fail("nesting too deep");
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth_};
    for (;;) {
      Skip();
      if (AtEnd()) {
        if (closing) Fail("expected '}'");
        return;
      }
      if (Peek() == '}') {
        if (!closing) Fail("unexpected '}'");
        Advance();
        return;
      }
      // Commas between entries are optional, so entries may be parted by commas, line ends or mere
      // blanks.
      if (Peek() == ',') {
        Advance();
        continue;
      }
      std::string key = Peek() == '"' ? String() : Ident();
      if (key.empty()) Fail(std::string("unexpected character '") + Peek() + "'");
      Skip();
      std::vector<std::string> labels;
      while (Peek() == '"') {
        labels.push_back(String());
        if (labels.size() > static_cast<size_t>(kMaxDepth)) Fail("too many block labels");
        Skip();
      }
      // Only a key without labels can be assigned. The assignment replaces an earlier value of
      // that key, whereas a block is merged into it.
      if (labels.empty() && (Peek() == '=' || Peek() == ':')) {
        Advance();
        Skip();
        m.Set(Value(key), Val());
        continue;
      }
      if (Peek() != '{') Fail("expected '=' or '{' after key \"" + key + "\"");
      Advance();
      Map inner;
      Body(inner, true);
      // Nest under the key, then under each label.
      Map* target = &m;
      std::vector<std::string> path{key};
      path.insert(path.end(), labels.begin(), labels.end());
      // For service "web" "v1" { port = 80 } the path is service, web, v1: the loop walks to the
      // map under web, and the block's content then goes under v1.
      for (size_t i = 0; i + 1 < path.size(); ++i) target = &Child(*target, path[i]);
      Value* existing = target->Find(Value(path.back()));
      // Repeated blocks add up: a { x = 1 } and a { y = 2 } give one map with both x and y.
      if (existing && existing->IsMap()) MergeInto(existing->AsMap(), std::move(inner));
      else target->Set(Value(path.back()), Value(std::move(inner)));
    }
  }

  // Returns a reference into m, first putting an empty map in place of a missing or non-map value.
  static Map& Child(Map& m, const std::string& key) {
    Value* v = m.Find(Value(key));
    if (v == nullptr || !v->IsMap()) {
      m.Set(Value(key), Value(Map()));
      v = m.Find(Value(key));
    }
    return v->AsMap();
  }

  static void MergeInto(Map& into, Map from) {
    for (auto& [k, v] : from.entries()) {
      Value* old = into.Find(k);
      // Two maps are merged key by key; in other cases the later value wins.
      if (old && old->IsMap() && v.IsMap()) MergeInto(old->AsMap(), std::move(v.AsMap()));
      else into.Set(k, std::move(v));
    }
  }

  // Expects the position on the value's first character, so callers skip blanks before calling. It
  // leaves the position just after the value.
  Value Val() {
    if (++depth_ > 1000) Fail("nesting too deep");
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth_};
    char c = Peek();
    if (c == '"') return Value(String());
    if (c == '[') {
      Advance();
      List l;
      for (;;) {
        // The closing bracket is looked for before each element, which allows both [] and a comma
        // after the last element.
        Skip();
        if (Peek() == ']') {
          Advance();
          return Value(std::move(l));
        }
        if (AtEnd()) Fail("expected ']'");
        l.push_back(Val());
        Skip();
        if (Peek() == ',') Advance();
        else if (Peek() != ']') Fail("expected ',' or ']'");
      }
    }
    if (c == '{') {
      Advance();
      Map m;
      Body(m, true);
      return Value(std::move(m));
    }
    // Takes the whole run of letters, digits, dots and signs first, so "12ab" is refused as one
    // bad number and not read as 12 followed by a word.
    if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
      std::string num;
      while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '.' || Peek() == '-' ||
                          Peek() == '+')) {
        num += Peek();
        Advance();
      }
      // An 'e' is also a hexadecimal digit, so "0x1e" must be kept out of the float branch: it is
      // the integer 30, while "1e3" is the float 1000.
      bool isFloat = num.find_first_of(".eE") != std::string::npos && num.find("0x") == std::string::npos;
      try {
        size_t used = 0;
        if (isFloat) {
          double d = std::stod(num, &used);
          if (used == num.size()) return Value(d);
        } else {
          // Base 0 lets the prefix choose the base, so "010" gives 8.
          long long i = std::stoll(num, &used, 0);
          if (used == num.size()) return Value(i);
        }
      } catch (const std::exception&) {
      }
      // Reached when characters were left over and when the conversion threw, as it does for a
      // number out of range.
      Fail("invalid number " + num);
    }
    // The only bare words accepted as values are true and false; other texts need quotes.
    std::string word = Ident();
    if (word == "true") return Value(true);
    if (word == "false") return Value(false);
    if (word.empty()) Fail(std::string("unexpected character '") + c + "'");
    Fail("unknown value " + word);
  }

  // A view and not a copy, so the text must outlive the parser.
  std::string_view s_;
  size_t pos_ = 0;
  int line_ = 1;
  int col_ = 1;
  int depth_ = 0;
};

}  // namespace

// The parser is used for one text only, as its position and depth are never reset.
base::Result<Value> ParseHCL(std::string_view text) { return HclParser(text).Parse(); }

}  // namespace quorvel::platform::config
