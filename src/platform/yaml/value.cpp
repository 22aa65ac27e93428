/*
 * Carries out deep copying, equality, emptiness, key lookup, key ordering and text dumps for YAML
 * values. Equality and map lookup treat the kind as part of a key, while KeyLess compares numbers
 * across kinds first. A map stores its entries in a vector; from 16 entries on, a text lookup
 * builds an index of positions, which appends extend and other key changes drop. Ordered uses both
 * Dump and KeyLess to put entries in writing order, and Dump uses FormatFloatG for floats.
 */
#include "platform/yaml/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/yaml/merge_sort.h"

namespace quorvel::platform::yaml {

void Value::Mismatch(const char* want) { throw base::InternalError(std::string("yaml value is not a ") + want); }

// 9223372036854775807 still becomes an Int, and 9223372036854775808 is the first to become a Uint.
// Each number built here thus has one kind, which matters because equality treats an Int and a
// Uint as different.
Value Value::Unsigned(uint64_t u) {
  if (u <= static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<long long>(u));
  Value v;
  v.kind_ = Kind::Uint;
  v.u_ = u;
  return v;
}

Value::Value(List l) : kind_(Kind::List) { list_ = new List(std::move(l)); }
Value::Value(Map m) : kind_(Kind::Map) { map_ = new Map(std::move(m)); }

// The union has no live member yet, so the text and the shared pointer are constructed in place,
// not assigned. Lists and maps are copied in depth, a marshaler is shared. A list or map value
// that was moved from holds a null pointer: it may be destroyed or assigned to, but must not be
// copied.
Value::Value(const Value& o) : kind_(o.kind_) {
  switch (o.kind_) {
    case Kind::Null: i_ = 0; break;
    case Kind::Bool: i_ = 0; b_ = o.b_; break;
    case Kind::Int: i_ = o.i_; break;
    case Kind::Uint: u_ = o.u_; break;
    case Kind::Float: f_ = o.f_; break;
    case Kind::String: new (&s_) std::string(o.s_); break;
    case Kind::List: list_ = new List(*o.list_); break;
    case Kind::Map: map_ = new Map(*o.map_); break;
    case Kind::Marshaler: new (&marshaler_) std::shared_ptr<const Marshaler>(o.marshaler_); break;
  }
}

Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // Copying first covers an o that lives inside this value's own list or map, which the move
    // assignment would destroy before reading it. It also leaves this value untouched if the copy
    // throws.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

bool Value::IsEmpty() const {
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return !AsBool();
    case Kind::Int: return AsInt() == 0;
    case Kind::Uint: return AsUint() == 0;
    case Kind::Float: return AsFloat() == 0;
    case Kind::String: return AsString().empty();
    case Kind::List: return AsList().empty();
    case Kind::Map: {
      const Map& m = AsMap();
      if (m.order() == Map::Order::Natural) return m.empty();
      // A record is empty when all its fields are, like a zero struct.
      return std::all_of(m.entries().begin(), m.entries().end(),
                         [](const Map::Entry& e) { return e.second.IsEmpty(); });
    }
    case Kind::Marshaler: return false;
  }
  return false;
}

bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Null: return true;
    case Value::Kind::Bool: return a.AsBool() == b.AsBool();
    case Value::Kind::Int: return a.AsInt() == b.AsInt();
    case Value::Kind::Uint: return a.AsUint() == b.AsUint();
    case Value::Kind::Float: return a.AsFloat() == b.AsFloat();
    case Value::Kind::String: return a.AsString() == b.AsString();
    case Value::Kind::List: return a.AsList() == b.AsList();
    case Value::Kind::Map: return a.AsMap() == b.AsMap();
    case Value::Kind::Marshaler: return &a.AsMarshaler() == &b.AsMarshaler();
  }
  return false;
}

bool operator==(const Map& a, const Map& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a.entries()) {
    const Value* o = b.Find(k);
    if (o == nullptr || !(*o == v)) return false;
  }
  return true;
}

namespace {

// Decodes one UTF-8 code point; invalid bytes decode as themselves.
char32_t NextRune(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The top bits of the lead byte give the length; 0 marks a stray continuation byte or a lead of
  // no known form. Those, and a sequence cut off by the end of the text, consume one byte and
  // yield U+FFFD, so the caller's loop moves on.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n <= 1 || i + n > s.size()) {
    ++i;
    return n == 1 ? c : 0xFFFD;
  }
  // Keeps the payload bits of the lead byte. For the bytes C3 A9, C3 & 1F gives 3, and 3 << 6 | 29
  // then gives E9 (all hex but the shift).
  char32_t r = c & (0x7F >> n);
  for (int k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    r = (r << 6) | (d & 0x3F);
  }
  i += n;
  return r;
}

void Runes(std::string_view s, std::u32string& out) {
  for (size_t i = 0; i < s.size();) out.push_back(NextRune(s, i));
}

bool IsDigit(char32_t r) { return r >= '0' && r <= '9'; }

// Letters as Unicode classes them; the ranges below cover the scripts design
// names use (Latin, Greek, Cyrillic, CJK, kana, Hangul) and treat other
// non-ASCII code points above the symbol blocks as letters.
bool IsLetter(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  if (r == 0xAA || r == 0xB5 || r == 0xBA) return true;
  if (r >= 0xC0 && r <= 0x24F) return r != 0xD7 && r != 0xF7;
  if (r >= 0x370 && r <= 0x3FF) return r != 0x375 && r != 0x37E && r != 0x384 && r != 0x385 && r != 0x387;
  if (r >= 0x400 && r <= 0x52F) return !(r >= 0x482 && r <= 0x489);
  if (r >= 0x3041 && r <= 0x3096) return true;
  if (r >= 0x30A1 && r <= 0x30FA) return true;
  if (r >= 0x3400 && r <= 0x4DBF) return true;
  if (r >= 0x4E00 && r <= 0x9FFF) return true;
  if (r >= 0xAC00 && r <= 0xD7A3) return true;
  if (r >= 0xF900 && r <= 0xFAFF) return true;
  if (r >= 0x20000 && r <= 0x3134A) return true;
  return false;
}

// The comparison itself, over any sequence of code points: the bytes of an
// ASCII text, or the decoded runes of any other.
template <class Seq>
bool NaturalLessOf(const Seq& a, const Seq& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const char32_t ai0 = static_cast<char32_t>(a[i]), bi0 = static_cast<char32_t>(b[i]);
    bool al = IsLetter(ai0), bl = IsLetter(bi0);
    if (al && bl) return ai0 < bi0;
    if (al || bl) return bl;
    // Where digits start, the whole runs compare by value. A run that
    // continues earlier digits keeps leading zeros significant.
    int64_t an = 0, bn = 0;
    // For "100" and "12" the first difference is 0 against 2, after a shared 1. Starting both
    // values at 1 makes them 100 and 12, so "12" sorts first; without it, 0 would come before 2.
    // With no nonzero digit in front, as in "a01" and "a2", the values are plain 1 and 2.
    if (a[i] == '0' || b[i] == '0') {
      for (size_t j = i; j-- > 0 && IsDigit(static_cast<char32_t>(a[j]));) {
        if (a[j] != '0') {
          an = 1;
          bn = 1;
          break;
        }
      }
    }
    // Runs too long for 64 bits wrap around, so the order stays total and
    // matches other writers that keep the value in a machine word.
    uint64_t au = static_cast<uint64_t>(an), bu = static_cast<uint64_t>(bn);
    size_t ai = i, bi = i;
    // A side without a digit here has an empty run and keeps its starting value, so "a-" gives 0
    // and sorts before "a1".
    for (; ai < a.size() && IsDigit(static_cast<char32_t>(a[ai])); ++ai)
      au = au * 10 + static_cast<uint64_t>(a[ai] - '0');
    for (; bi < b.size() && IsDigit(static_cast<char32_t>(b[bi])); ++bi)
      bu = bu * 10 + static_cast<uint64_t>(b[bi] - '0');
    an = static_cast<int64_t>(au);
    bn = static_cast<int64_t>(bu);
    if (an != bn) return an < bn;
    // Equal values with runs of different length put the shorter first: "a1" before "a01".
    if (ai != bi) return ai < bi;
    return ai0 < bi0;
  }
  return a.size() < b.size();
}

bool Ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool NaturalLessAscii(std::string_view a, std::string_view b) { return NaturalLessOf(a, b); }

bool NaturalLess(std::string_view as, std::string_view bs) {
  if (Ascii(as) && Ascii(bs)) return NaturalLessOf(as, bs);
  // Writing a document compares keys by the thousand: the decoded runes
  // live in buffers kept from call to call.
  static thread_local std::u32string a, b;
  a.clear();
  b.clear();
  Runes(as, a);
  Runes(bs, b);
  return NaturalLessOf(a, b);
}

namespace {

// Kind ranks of keys of different kinds; numbers and booleans compare by value
// first.
int KindRank(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool: return 1;
    case Value::Kind::Int: return 2;
    case Value::Kind::Uint: return 11;
    case Value::Kind::Float: return 14;
    case Value::Kind::Null: return 20;
    case Value::Kind::Map: return 21;
    case Value::Kind::Marshaler: return 22;
    case Value::Kind::List: return 23;
    case Value::Kind::String: return 24;
  }
  return 0;
}

bool KeyNumber(const Value& v, double& out) {
  switch (v.kind()) {
    case Value::Kind::Bool: out = v.AsBool() ? 1 : 0; return true;
    case Value::Kind::Int: out = static_cast<double>(v.AsInt()); return true;
    case Value::Kind::Uint: out = static_cast<double>(v.AsUint()); return true;
    case Value::Kind::Float: out = v.AsFloat(); return true;
    default: return false;
  }
}

}  // namespace

bool KeyLess(const Value& a, const Value& b) {
  double af, bf;
  if (KeyNumber(a, af) && KeyNumber(b, bf)) {
    if (af != bf) return af < bf;
    if (a.kind() != b.kind()) return KindRank(a) < KindRank(b);
    // Doubles cannot tell large integers apart: 9007199254740992 and 9007199254740993 both convert
    // to the former, so integers of one kind are compared again exactly.
    switch (a.kind()) {
      case Value::Kind::Int: return a.AsInt() < b.AsInt();
      case Value::Kind::Uint: return a.AsUint() < b.AsUint();
      case Value::Kind::Bool: return !a.AsBool() && b.AsBool();
      default: return false;
    }
  }
  // A number against a text is settled by rank. Two lists, maps, nulls or marshalers share a rank,
  // so neither is less and a stable sort leaves them as they were.
  if (!a.IsString() || !b.IsString()) return KindRank(a) < KindRank(b);
  return NaturalLess(a.AsString(), b.AsString());
}

namespace {

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

struct Map::KeyIndex {
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> positions;
  void Add(const Value& key, size_t position) {
    // try_emplace keeps the first position when Append has stored a key twice, which is the entry
    // a linear search would find. Keys of other kinds are left out; Find scans for them.
    if (key.IsString()) positions.try_emplace(key.AsString(), position);
  }
};

Map::Map(Order order) : order_(order) {}
Map::Map(const Map& o) : order_(o.order_), entries_(o.entries_) {}
Map::Map(Map&& o) noexcept = default;
Map& Map::operator=(const Map& o) {
  if (this != &o) {
    order_ = o.order_;
    entries_ = o.entries_;
    index_.reset();
  }
  return *this;
}
Map& Map::operator=(Map&& o) noexcept = default;
Map::~Map() = default;

// The caller may change keys through the reference, so the index is dropped. A later text lookup
// can build it again, so fetch the reference anew before changing keys after one.
std::vector<Map::Entry>& Map::entries() {
  index_.reset();
  return entries_;
}

const Map::KeyIndex* Map::Index() const {
  if (index_ == nullptr && entries_.size() >= kIndexFrom) {
    index_ = std::make_unique<KeyIndex>();
    for (size_t i = 0; i < entries_.size(); ++i) index_->Add(entries_[i].first, i);
  }
  return index_.get();
}

void Map::Set(Value key, Value value) {
  if (Value* v = Find(key)) {
    *v = std::move(value);
    return;
  }
  Append(std::move(key), std::move(value));
}

Value& Map::Slot(Value key) {
  if (Value* v = Find(key)) return *v;
  entries_.emplace_back(std::move(key), Value());
  if (index_ != nullptr) index_->Add(entries_.back().first, entries_.size() - 1);
  return entries_.back().second;
}

void Map::Append(Value key, Value value) {
  entries_.emplace_back(std::move(key), std::move(value));
  // Reads the key back from the stored entry, since the parameter has been moved from.
  if (index_ != nullptr) index_->Add(entries_.back().first, entries_.size() - 1);
}

const Value* Map::Find(const Value& key) const {
  if (key.IsString()) return Find(std::string_view(key.AsString()));
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}
Value* Map::Find(const Value& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
const Value* Map::FindIndexed(std::string_view key) const {
  // The inline Find comes here from kIndexFrom entries on, so Index() has an index to return and
  // the pointer is not null.
  const KeyIndex* index = Index();
  auto it = index->positions.find(key);
  return it == index->positions.end() ? nullptr : &entries_[it->second].second;
}
bool Map::Erase(const Value& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      // Entries behind the erased one move up by one, so the stored positions no longer fit. Only
      // the first equal entry goes; a duplicate stays and is found next.
      index_.reset();
      return true;
    }
  }
  return false;
}

std::vector<const Map::Entry*> Map::Ordered() const {
  std::vector<const Entry*> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(&e);
  if (order_ == Order::Natural) {
    // Natural order is not transitive for every set of keys ("7 a" before
    // "000800me" before "0E" before "7 a"). Sorting a canonical order
    // stably keeps the written order independent of how the map was filled
    // (the dump of a key is unique to it).
    // The dumps are made once and the entries sorted by position, so the
    // texts are never copied while sorting.
    std::vector<std::string> dumps;
    dumps.reserve(out.size());
    for (const Entry* e : out) dumps.push_back(Dump(e->first));
    std::vector<size_t> byDump(out.size());
    for (size_t i = 0; i < byDump.size(); ++i) byDump[i] = i;
    MergeSort(byDump, [&dumps](size_t a, size_t b) { return dumps[a] < dumps[b]; });
    for (size_t i = 0; i < byDump.size(); ++i) out[i] = &entries_[byDump[i]];
    // KeyLess may break the strict weak ordering that std::sort requires, so that function cannot
    // stand in here. Keys that KeyLess ranks alike, such as two lists, stay in the dump order set
    // above.
    MergeSort(out, [](const Entry* a, const Entry* b) { return KeyLess(a->first, b->first); });
  }
  return out;
}

namespace {

std::string QuoteForDump(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 up are not taken for negative values below 0x20; they pass
  // through as they are.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

// The kind prefix keeps look-alike keys apart: int:1, float:1 and str:"1". Ordered relies on this
// for its canonical order. A marshaler is not called.
std::string Dump(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return v.AsBool() ? "bool:true" : "bool:false";
    case Value::Kind::Int: return "int:" + std::to_string(v.AsInt());
    case Value::Kind::Uint: return "uint:" + std::to_string(v.AsUint());
    case Value::Kind::Float: return "float:" + FormatFloatG(v.AsFloat());
    case Value::Kind::String: return "str:" + QuoteForDump(v.AsString());
    case Value::Kind::List: {
      std::string out = "[";
      bool first = true;
      for (const Value& e : v.AsList()) {
        if (!first) out += ",";
        first = false;
        out += Dump(e);
      }
      return out + "]";
    }
    case Value::Kind::Map: {
      std::vector<std::string> parts;
      for (const auto& [k, e] : v.AsMap().entries()) parts.push_back(Dump(k) + ":" + Dump(e));
      std::sort(parts.begin(), parts.end());
      std::string out = "{";
      for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
      return out + "}";
    }
    case Value::Kind::Marshaler: return "marshaler";
  }
  return "";
}

namespace {

// Shortest round-trip digits and decimal exponent of a finite, positive f:
// f = 0.d1d2d3... * 10^point.
void ShortestDigits(double f, std::string& digits, int& point) {
  char buf[64];
  // Without a precision, to_chars gives the fewest digits that read back as f. For 1500 it writes
  // 1.5e+03, so digits becomes 15 and point 3 + 1 = 4, and 0.15 * 10^4 is 1500 again.
  auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  std::string s(buf, res.ptr);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::stoi(s.substr(e + 1));
  digits.clear();
  for (char c : mant)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  point = exp + 1;
}

std::string Special(double f) {
  if (std::isnan(f)) return "NaN";
  return f > 0 ? "+Inf" : "-Inf";
}

// With digits 15, point -2 gives 0.0015, point 1 gives 1.5 and point 4 gives 1500.
std::string FixedFromDigits(const std::string& digits, int point) {
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(-point, '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out = digits + std::string(point - digits.size(), '0');
  } else {
    out = digits.substr(0, point) + "." + digits.substr(point);
  }
  return out;
}

}  // namespace

std::string FormatFloatG(double f) {
  if (!std::isfinite(f)) return Special(f);
  // Zero is handled here because ShortestDigits needs a positive number, and signbit is used
  // because -0 < 0 is false.
  if (f == 0) return std::signbit(f) ? "-0" : "0";
  std::string sign = f < 0 ? "-" : "";
  std::string digits;
  int point;
  ShortestDigits(std::fabs(f), digits, point);
  int exp = point - 1;
  // exp is the exponent with one digit before the point. 123456 has 5 and stays fixed, 1234567 has
  // 6 and becomes 1.234567e+06; 0.0001 has -4 and stays fixed, 0.00001 has -5 and becomes 1e-05.
  if (exp < -4 || exp >= 6) {
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return out + buf;
  }
  return sign + FixedFromDigits(digits, point);
}

// Writes no exponent at any size, so 1e21 comes out as a 1 followed by 21 zeros.
std::string FormatFloatF(double f) {
  if (!std::isfinite(f)) return Special(f);
  if (f == 0) return std::signbit(f) ? "-0" : "0";
  std::string digits;
  int point;
  ShortestDigits(std::fabs(f), digits, point);
  return (f < 0 ? "-" : "") + FixedFromDigits(digits, point);
}

}  // namespace quorvel::platform::yaml
