#include "platform/yaml/emit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/yaml/merge_sort.h"
#include "platform/yaml/resolve.h"

namespace quorvel::platform::yaml {

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n;
    char32_t r;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c >> 5) == 6) {
      n = 2;
      r = c & 0x1F;
    } else if ((c >> 4) == 14) {
      n = 3;
      r = c & 0x0F;
    } else if ((c >> 3) == 30) {
      n = 4;
      r = c & 0x07;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    for (int k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      r = (r << 6) | (d & 0x3F);
    }
    if ((n == 2 && r < 0x80) || (n == 3 && r < 0x800) || (n == 4 && r < 0x10000) || r > 0x10FFFF ||
        (r >= 0xD800 && r <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

std::string BinaryText(std::string_view s) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < s.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(s[i]) << 16) | (static_cast<unsigned char>(s[i + 1]) << 8) |
                 static_cast<unsigned char>(s[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < s.size()) {
    unsigned v = static_cast<unsigned char>(s[i]) << 16;
    if (i + 1 < s.size()) v |= static_cast<unsigned char>(s[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < s.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  // Long binary texts are broken into lines of 70 characters.
  if (out.size() >= 70) {
    std::string lines;
    lines.reserve(out.size() + out.size() / 70 + 1);
    for (size_t k = 0; k < out.size(); k += 70) {
      lines.append(out, k, 70);
      lines += '\n';
    }
    out = std::move(lines);
  }
  return out;
}

namespace {

// The writer below is a block-style YAML writer that makes, character for
// character, what libyaml's emitter makes of the same events with
// unicode on, an indentation of 2 and a width of 80: the same choice of
// scalar style from the same analysis of the text, the same folding of long
// lines, the same placement of indicators. It keeps that emitter's state
// (column, whether the last thing written was whitespace or indentation,
// the current indentation) and follows its rules, but writes straight into
// the output text without queueing events or copying scalars.
// tests/platform/yaml/writer_test.cpp and fuzz/yaml_writer hold the two
// together.

struct EmitFailure {
  std::string message;
};

constexpr int kIndent = 2;
constexpr int kWidth = 80;
// A mapping key longer than this (in bytes, tag included) is written as an
// explicit "? " key.
constexpr size_t kSimpleKeyLength = 128;
constexpr int kMaxDepth = 10000;

[[noreturn]] void TooDeep() { throw EmitFailure{"yaml: value nested too deeply to write"}; }

// Refuses a node nested deeper than kMaxDepth, before anything of it is
// written or a Marshaler of it asked. The refusal is out of line, so that
// the check stays two instructions wherever it is made.
void CheckDepth(int depth) {
  if (depth > kMaxDepth) TooDeep();
}

// ---- Characters, as the emitter tests them ---------------------------------
//
// The tests look at bytes of UTF-8 text; a position at or past the end reads
// as the NUL that ends the emitter's copy of a scalar.

unsigned char At(std::string_view s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

size_t Width(unsigned char c) {
  return (c & 0x80) == 0x00 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
}

bool IsBreak(std::string_view s, size_t i) {
  unsigned char c = At(s, i);
  if (c == '\r' || c == '\n') return true;
  if (c == 0xC2) return At(s, i + 1) == 0x85;  // NEL
  if (c == 0xE2) return At(s, i + 1) == 0x80 && (At(s, i + 2) == 0xA8 || At(s, i + 2) == 0xA9);  // LS, PS
  return false;
}

bool IsBlankZ(std::string_view s, size_t i) {
  unsigned char c = At(s, i);
  return c == ' ' || c == '\t' || c == 0 || IsBreak(s, i);
}

// Printable in the emitter's sense: tab and characters beyond the Basic
// Multilingual Plane are not.
bool IsPrintable(std::string_view s, size_t i) {
  unsigned char c = At(s, i);
  if (c == 0x0A || (c >= 0x20 && c <= 0x7E)) return true;
  unsigned char c1 = At(s, i + 1);
  if (c == 0xC2) return c1 >= 0xA0;
  if (c > 0xC2 && c < 0xED) return true;
  if (c == 0xED) return c1 < 0xA0;
  if (c == 0xEE) return true;
  if (c == 0xEF) {
    unsigned char c2 = At(s, i + 2);
    return !(c1 == 0xBB && c2 == 0xBF) && !(c1 == 0xBF && (c2 == 0xBE || c2 == 0xBF));
  }
  return false;
}

bool IsBom(std::string_view s, size_t i) { return At(s, i) == 0xEF && At(s, i + 1) == 0xBB && At(s, i + 2) == 0xBF; }

// What a text allows, from one look at all of it.
struct Analysis {
  bool multiline = false;
  bool blockPlain = false;
  bool singleQuoted = false;
  bool block = false;
  // Printable ASCII only, without breaks: a character is a byte.
  bool simpleAscii = false;
};

// How AnalyzeAscii sees a byte: most printable ASCII needs no look; ':'
// and '#' depend on their neighbours; anything else is not for it.
enum class AsciiClass : unsigned char { Plain, Colon, Hash, Other };

constexpr std::array<AsciiClass, 256> MakeAsciiClasses() {
  std::array<AsciiClass, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c >= 0x20 && c <= 0x7E ? AsciiClass::Plain : AsciiClass::Other;
  t[':'] = AsciiClass::Colon;
  t['#'] = AsciiClass::Hash;
  return t;
}
constexpr std::array<AsciiClass, 256> kAsciiClass = MakeAsciiClasses();

// The analysis below for a text of printable ASCII throughout (no break,
// nothing the writer escapes but quotes and backslashes, a character per
// byte), where most of its rules cannot apply; false, with a left as it
// was, for any other text.
bool AnalyzeAscii(std::string_view s, Analysis& a) {
  const size_t n = s.size();
  if (n == 0) return false;
  bool blockIndicators = false;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const AsciiClass k = kAsciiClass[c];
    if (k == AsciiClass::Plain) continue;
    if (k == AsciiClass::Other) return false;
    if (k == AsciiClass::Colon) {
      if (i + 1 == n || s[i + 1] == ' ') blockIndicators = true;
    } else if (i == 0 || s[i - 1] == ' ') {
      blockIndicators = true;
    }
  }
  const bool followed = n == 1 || s[1] == ' ';
  switch (s[0]) {
    case ',': case '[': case ']': case '{': case '}': case '&': case '*': case '!': case '|': case '>':
    case '\'': case '"': case '%': case '@': case '`':
      blockIndicators = true;
      break;
    case '?': case '-':
      if (followed) blockIndicators = true;
      break;
    default: break;
  }
  if (n >= 3 && ((s[0] == '-' && s[1] == '-' && s[2] == '-') || (s[0] == '.' && s[1] == '.' && s[2] == '.')))
    blockIndicators = true;
  const bool leadingSpace = s[0] == ' ', trailingSpace = s[n - 1] == ' ';
  a.multiline = false;
  a.blockPlain = !leadingSpace && !trailingSpace && !blockIndicators;
  a.singleQuoted = true;
  a.block = !trailingSpace;
  a.simpleAscii = true;
  return true;
}

// The emitter's look at a whole text: the indicators, blanks and breaks it
// holds and where, and so the styles it allows.
Analysis Analyze(std::string_view s) {
  Analysis a;
  if (AnalyzeAscii(s, a)) return a;
  const size_t n = s.size();
  if (n == 0) {
    a.blockPlain = true;
    a.singleQuoted = true;
    a.simpleAscii = true;
    return a;
  }
  bool blockIndicators = false;
  bool lineBreaks = false, special = false;
  bool leadingSpace = false, leadingBreak = false, trailingSpace = false, trailingBreak = false;
  bool breakSpace = false, spaceBreak = false;
  bool previousSpace = false, previousBreak = false;
  bool ascii = true;

  if ((At(s, 0) == '-' && At(s, 1) == '-' && At(s, 2) == '-') || (At(s, 0) == '.' && At(s, 1) == '.' && At(s, 2) == '.'))
    blockIndicators = true;

  bool precededByWhitespace = true;
  bool followedByWhitespace = IsBlankZ(s, Width(At(s, 0)));
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t w = Width(c);
    if (i == 0) {
      switch (c) {
        case '#': case ',': case '[': case ']': case '{': case '}': case '&': case '*':
        case '!': case '|': case '>': case '\'': case '"': case '%': case '@': case '`':
          blockIndicators = true;
          break;
        case '?': case ':':
          if (followedByWhitespace) blockIndicators = true;
          break;
        case '-':
          if (followedByWhitespace) blockIndicators = true;
          break;
        default: break;
      }
    } else {
      if (c == ':' && followedByWhitespace) blockIndicators = true;
      if (c == '#' && precededByWhitespace) blockIndicators = true;
    }
    if (c >= 0x80) ascii = false;
    const bool isBreak = IsBreak(s, i);
    if (!IsPrintable(s, i)) special = true;
    if (isBreak) lineBreaks = true;
    if (c == ' ') {
      if (i == 0) leadingSpace = true;
      if (i + w == n) trailingSpace = true;
      if (previousBreak) breakSpace = true;
      previousSpace = true;
      previousBreak = false;
    } else if (isBreak) {
      if (i == 0) leadingBreak = true;
      if (i + w == n) trailingBreak = true;
      if (previousSpace) spaceBreak = true;
      previousSpace = false;
      previousBreak = true;
    } else {
      previousSpace = false;
      previousBreak = false;
    }
    precededByWhitespace = c == ' ' || c == '\t' || c == 0 || isBreak;
    i += w;
    if (w == 0) break;  // not UTF-8; never reached for checked texts
    if (i < n) followedByWhitespace = IsBlankZ(s, i + Width(static_cast<unsigned char>(s[i])));
  }

  a.multiline = lineBreaks;
  a.blockPlain = true;
  a.singleQuoted = true;
  a.block = true;
  if (leadingSpace || leadingBreak || trailingSpace || trailingBreak) a.blockPlain = false;
  if (trailingSpace) a.block = false;
  if (breakSpace) {
    a.blockPlain = false;
    a.singleQuoted = false;
  }
  if (spaceBreak || special) {
    a.blockPlain = false;
    a.singleQuoted = false;
    a.block = false;
  }
  if (lineBreaks) a.blockPlain = false;
  if (blockIndicators) a.blockPlain = false;
  a.simpleAscii = ascii && !special && !lineBreaks;
  return a;
}

// A scalar ready to write: its text, its tag and the style asked for.
enum class Style { Plain, SingleQuoted, DoubleQuoted, Literal };

struct Scalar {
  std::string_view text;
  bool binary = false;  // tagged !!binary
  Style style = Style::Plain;
  Analysis analysis;
  std::string storage;  // the text of a binary scalar
  char number[32];
};

// Whether a text may read back as something other than text when plain:
// the reader's typing looks at the first character first. Texts starting
// with a letter of the named values (y, n, t, f, o and their capitals) are
// typed by name alone, and no name is longer than five characters.
bool MayReadAsOther(std::string_view s) {
  if (s.empty()) return true;
  switch (s[0]) {
    case '+': case '-': case '.': case '0': case '1': case '2': case '3': case '4': case '5': case '6':
    case '7': case '8': case '9': case '~':
      return true;
    case 'y': case 'Y': case 'n': case 'N': case 't': case 'T': case 'f': case 'F': case 'o': case 'O':
      return s.size() <= 5;
    default:
      return false;
  }
}

// Whether a text reads back as text when written plain, remembered for the
// short texts a document repeats (keys, codes, small words): the reader's
// typing is asked once for each.
class ResolveMemo {
 public:
  bool PlainIsText(std::string_view s) {
    if (s.size() > 7) return Ask(s);
    // The text and its length packed into a word, marked as used; a slot
    // of the small table holds the last text that fell into it.
    uint64_t packed = uint64_t{1} << 63 | static_cast<uint64_t>(s.size()) << 56;
    for (size_t i = 0; i < s.size(); ++i) packed |= static_cast<uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    Slot& slot = slots_[(packed * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
    if (slot.packed != packed) {
      slot.packed = packed;
      slot.plainIsText = Ask(s);
    }
    return slot.plainIsText;
  }

 private:
  static bool Ask(std::string_view s) {
    auto r = Resolve("", s);
    return r.ok() && r->tag == kStrTag && !IsBase60Float(s);
  }

  static constexpr int kSlotBits = 8;
  struct Slot {
    uint64_t packed = 0;
    bool plainIsText = false;
  };
  std::array<Slot, size_t{1} << kSlotBits> slots_{};
};

// The style and analysis of texts beyond printable ASCII, remembered for
// the short ones a document repeats (descriptions written in other
// scripts), each of which is otherwise read through byte by byte for its
// validity and again for its styles. A slot of the table holds the last
// such text that fell into it; the table is made for the first one.
class LookMemo {
 public:
  struct Look {
    Style style;
    Analysis analysis;
  };

  const Look* Find(std::string_view s) const {
    if (slots_ == nullptr || s.size() > kMaxLength) return nullptr;
    const Slot& slot = (*slots_)[SlotOf(s)];
    return slot.used && slot.text == s ? &slot.look : nullptr;
  }

  void Remember(std::string_view s, Style style, const Analysis& analysis) {
    if (s.size() > kMaxLength) return;
    if (slots_ == nullptr) slots_ = std::make_unique<std::array<Slot, kSlots>>();
    Slot& slot = (*slots_)[SlotOf(s)];
    slot.text.assign(s);
    slot.used = true;
    slot.look = Look{style, analysis};
  }

 private:
  static constexpr size_t kMaxLength = 96;
  static constexpr size_t kSlots = 256;
  struct Slot {
    std::string text;
    bool used = false;
    Look look{};
  };
  static size_t SlotOf(std::string_view s) { return std::hash<std::string_view>()(s) % kSlots; }
  std::unique_ptr<std::array<Slot, kSlots>> slots_;
};

// What a writer remembers of the texts it has written.
struct TextMemos {
  ResolveMemo resolve;
  LookMemo looks;
};

void PrepareText(std::string_view s, bool isKey, Scalar& out, TextMemos& memos) {
  if (AnalyzeAscii(s, out.analysis)) {
    out.text = s;
    bool plainOk = true;
    if (MayReadAsOther(s)) plainOk = memos.resolve.PlainIsText(s);
    // A plain "<<" key reads back as a merge, not as the text.
    if (isKey && s == "<<") plainOk = false;
    out.style = plainOk ? Style::Plain : Style::DoubleQuoted;
    return;
  }
  if (const LookMemo::Look* look = memos.looks.Find(s)) {
    out.text = s;
    out.style = look->style;
    out.analysis = look->analysis;
    return;
  }
  bool plainOk = true;
  if (ValidUtf8(s)) {
    out.text = s;
    if (MayReadAsOther(s)) plainOk = memos.resolve.PlainIsText(s);
  } else {
    out.binary = true;
    out.storage = BinaryText(s);
    out.text = out.storage;
  }
  if (out.text.find('\n') != std::string_view::npos) out.style = Style::Literal;
  else if (plainOk) out.style = Style::Plain;
  else out.style = Style::DoubleQuoted;
  out.analysis = Analyze(out.text);
  if (!out.binary) memos.looks.Remember(s, out.style, out.analysis);
}

// Texts the writer makes itself (numbers, booleans, null): printable ASCII
// that stands plain.
void PrepareWord(std::string_view word, Scalar& out) {
  out.text = word;
  out.style = Style::Plain;
  out.analysis.multiline = false;
  out.analysis.blockPlain = true;
  out.analysis.singleQuoted = true;
  out.analysis.block = true;
  out.analysis.simpleAscii = true;
}

// Fills out for a scalar value; false for a list or a map.
bool PrepareScalar(const Value& v, bool isKey, Scalar& out, TextMemos& memos) {
  switch (v.kind()) {
    case Value::Kind::Null: PrepareWord("null", out); return true;
    case Value::Kind::Bool: PrepareWord(v.AsBool() ? "true" : "false", out); return true;
    case Value::Kind::Int: {
      auto r = std::to_chars(out.number, out.number + sizeof out.number, v.AsInt());
      PrepareWord(std::string_view(out.number, static_cast<size_t>(r.ptr - out.number)), out);
      return true;
    }
    case Value::Kind::Uint: {
      auto r = std::to_chars(out.number, out.number + sizeof out.number, v.AsUint());
      PrepareWord(std::string_view(out.number, static_cast<size_t>(r.ptr - out.number)), out);
      return true;
    }
    case Value::Kind::Float: {
      double f = v.AsFloat();
      if (std::isnan(f)) PrepareWord(".nan", out);
      else if (std::isinf(f)) PrepareWord(f > 0 ? ".inf" : "-.inf", out);
      else {
        out.storage = FormatFloatG(f);
        PrepareWord(out.storage, out);
      }
      return true;
    }
    case Value::Kind::String: PrepareText(v.AsString(), isKey, out, memos); return true;
    default: return false;
  }
}

// ---- The order of a map's entries --------------------------------------
//
// Map::Ordered decides the written order of a natural map: the entries
// sorted stably by the dump of their keys, then by KeyLess with its own
// merge sort (natural order is not transitive for every set of keys, so the
// result depends on both steps). For the common map, whose keys are all
// plain ASCII texts, the same two steps run here on the texts themselves,
// without making a dump or decoding a rune per comparison; any other map
// asks Map::Ordered.

// An ASCII text whose dump is the text in quotes, unchanged.
bool DumpsAsItself(const Value& key) {
  if (!key.IsString()) return false;
  for (char ch : key.AsString()) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

// Dump(a) < Dump(b) for two such texts: "str:\"" + text + "\"" compared.
bool DumpLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (int c = a.substr(0, n).compare(b.substr(0, n)); c != 0) return c < 0;
  if (a.size() == b.size()) return false;
  // The shorter text's closing quote meets the longer one's next character.
  return a.size() < b.size() ? '"' < b[n] : a[n] < '"';
}

std::vector<const Map::Entry*> NaturalOrder(const Map& m) {
  const auto& entries = m.entries();
  for (const auto& e : entries) {
    if (!DumpsAsItself(e.first)) return m.Ordered();
  }
  std::vector<const Map::Entry*> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(&e);
  auto text = [](const Map::Entry* e) { return std::string_view(e->first.AsString()); };
  auto dumpLess = [&](const Map::Entry* a, const Map::Entry* b) { return DumpLess(text(a), text(b)); };
  if (out.size() <= 16) {
    // Most maps are small: a stable insertion sort needs no buffer.
    for (size_t i = 1; i < out.size(); ++i) {
      const Map::Entry* e = out[i];
      size_t j = i;
      for (; j > 0 && dumpLess(e, out[j - 1]); --j) out[j] = out[j - 1];
      out[j] = e;
    }
  } else {
    std::stable_sort(out.begin(), out.end(), dumpLess);
  }
  MergeSort(out, [&](const Map::Entry* a, const Map::Entry* b) { return NaturalLessAscii(text(a), text(b)); });
  return out;
}

// Where a node stands, as the emitter tells its rules apart.
struct Context {
  bool root = false;
  bool mapping = false;
  bool simpleKey = false;
};

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Document(const Value& v) {
    Node(v, 0, Context{.root = true});
    // The end of the document: a line break after whatever is open, and the
    // end marker after a block scalar whose trailing line breaks are kept.
    indent_ = -1;
    WriteIndent();
    if (openEnded_ == 2) {
      Indicator("...", true, false, false);
      openEnded_ = 0;
      WriteIndent();
    }
  }

 private:
  // ---- Low-level writing ----------------------------------------------------

  void Put(char c) {
    out_ += c;
    ++column_;
  }
  // ASCII text as it is, but for a or b, which are written after escape.
  void AppendEscaped(std::string_view t, char a, char b, char escape) {
    size_t from = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == a || t[i] == b) {
        out_.append(t.data() + from, i - from);
        out_ += escape;
        from = i;
        ++column_;
      }
    }
    out_.append(t.data() + from, t.size() - from);
    column_ += static_cast<int>(t.size());
  }
  void Newline() {
    out_ += '\n';
    column_ = 0;
  }
  // Writes the character at s[i] and returns its width.
  size_t WriteChar(std::string_view s, size_t i) {
    size_t w = Width(static_cast<unsigned char>(s[i]));
    out_.append(s.data() + i, w);
    ++column_;
    return w;
  }
  // A line break of the text: a newline as such; other breaks as they are.
  size_t WriteBreak(std::string_view s, size_t i) {
    if (s[i] == '\n') {
      Newline();
      return 1;
    }
    size_t w = Width(static_cast<unsigned char>(s[i]));
    out_.append(s.data() + i, w);
    column_ = 0;
    return w;
  }

  void WriteIndent() {
    const int indent = indent_ >= 0 ? indent_ : 0;
    if (!indention_ || column_ > indent || (column_ == indent && !whitespace_)) Newline();
    if (column_ < indent) {
      out_.append(static_cast<size_t>(indent - column_), ' ');
      column_ = indent;
    }
    whitespace_ = true;
    indention_ = true;
  }

  void Indicator(std::string_view indicator, bool needWhitespace, bool isWhitespace, bool isIndention) {
    if (needWhitespace && !whitespace_) Put(' ');
    out_ += indicator;
    column_ += static_cast<int>(indicator.size());
    whitespace_ = isWhitespace;
    indention_ = indention_ && isIndention;
  }

  // ---- Nodes ---------------------------------------------------------------

  // The value a Marshaler stands for, asked for until it is not one.
  const Value& Concrete(const Value& v, Value& holder, int& depth) {
    const Value* at = &v;
    while (at->kind() == Value::Kind::Marshaler) {
      CheckDepth(depth);
      auto r = at->AsMarshaler().MarshalYAML();
      if (!r.ok()) throw EmitFailure{r.error().message};
      holder = std::move(*r);
      at = &holder;
      ++depth;
    }
    CheckDepth(depth);
    return *at;
  }

  void Node(const Value& given, int depth, Context ctx) {
    CheckDepth(depth);
    if (given.kind() == Value::Kind::Marshaler) {
      if (const auto* record = dynamic_cast<const RecordMarshaler*>(&given.AsMarshaler())) {
        // Where the record it gives would stand: one level down.
        CheckDepth(depth + 1);
        Fields fields(*this, depth + 1);
        if (record->WriteRecord(fields)) {
          fields.Finish();
          return;
        }
      }
    }
    Value holder;
    const Value& v = Concrete(given, holder, depth);
    switch (v.kind()) {
      case Value::Kind::List: Sequence(v.AsList(), depth, ctx); return;
      case Value::Kind::Map: Mapping(v.AsMap(), depth); return;
      default: {
        Scalar s;
        PrepareScalar(v, false, s, memos_);
        WriteScalar(s, ctx);
        return;
      }
    }
  }

  void EmptyCollection(const char* open, const char* close) {
    Indicator(open, true, true, false);
    Indicator(close, false, false, false);
  }

  void Sequence(const List& l, int depth, Context ctx) {
    if (l.empty()) {
      EmptyCollection("[", "]");
      return;
    }
    const int saved = indent_;
    // Items of a list that is a mapping's value stand at the key's
    // indentation.
    const bool indentless = ctx.mapping && !indention_;
    if (indent_ < 0) indent_ = 0;
    else if (!indentless) indent_ += kIndent;
    for (const Value& e : l) {
      WriteIndent();
      Indicator("-", true, false, true);
      Node(e, depth + 1, Context{});
    }
    indent_ = saved;
  }

  void Mapping(const Map& m, int depth) {
    if (m.empty()) {
      EmptyCollection("{", "}");
      return;
    }
    const int saved = indent_;
    indent_ = indent_ < 0 ? 0 : indent_ + kIndent;
    if (m.order() == Map::Order::Insertion) {
      for (const Map::Entry& e : m.entries()) Entry(e, depth);
    } else {
      for (const Map::Entry* e : NaturalOrder(m)) Entry(*e, depth);
    }
    indent_ = saved;
  }

  void Entry(const Map::Entry& e, int depth) {
    WriteIndent();
    int keyDepth = depth + 1;
    CheckDepth(keyDepth);
    Value holder;
    const Value& key = Concrete(e.first, holder, keyDepth);
    Scalar s;
    if (PrepareScalar(key, true, s, memos_)) {
      ScalarKey(s);
    } else if (key.IsList() ? key.AsList().empty() : key.AsMap().empty()) {
      if (key.IsList()) EmptyCollection("[", "]");
      else EmptyCollection("{", "}");
      Indicator(":", false, false, false);
    } else {
      Indicator("?", true, false, true);
      if (key.IsList()) Sequence(key.AsList(), keyDepth, Context{.mapping = true});
      else Mapping(key.AsMap(), keyDepth);
      WriteIndent();
      Indicator(":", true, false, true);
    }
    Node(e.second, depth + 1, Context{.mapping = true});
  }

  // A scalar key of an entry and the ":" after it: a simple key when it is
  // one line no longer than kSimpleKeyLength, an explicit "? " key else.
  void ScalarKey(const Scalar& s) {
    const size_t length = s.text.size() + (s.binary ? 8 : 0);  // "!!" and "binary"
    if (!s.analysis.multiline && length <= kSimpleKeyLength) {
      WriteScalar(s, Context{.mapping = true, .simpleKey = true});
      Indicator(":", false, false, false);
    } else {
      Indicator("?", true, false, true);
      WriteScalar(s, Context{.mapping = true});
      WriteIndent();
      Indicator(":", true, false, true);
    }
  }

  // ---- Records handed over field by field -----------------------------------

  // The fields of a record at depth, written as Mapping writes a record's
  // entries: the block starts with the first field, and a record without
  // fields is written "{}".
  class Fields final : public RecordWriter {
   public:
    Fields(Writer& w, int depth) : w_(w), depth_(depth) {}

    void Field(std::string_view key, const Value& value) override {
      Key(key);
      w_.Node(value, depth_ + 1, Context{.mapping = true});
    }
    void Text(std::string_view key, std::string_view text) override {
      Key(key);
      w_.TextNode(text, depth_ + 1, Context{.mapping = true});
    }
    void Texts(std::string_view key, const std::vector<std::string>& texts) override {
      Key(key);
      w_.TextList(texts, depth_ + 1);
    }
    void Values(std::string_view key, const List& values) override {
      Key(key);
      CheckDepth(depth_ + 1);
      w_.Sequence(values, depth_ + 1, Context{.mapping = true});
    }

    void Finish() {
      if (started_) w_.indent_ = saved_;
      else w_.EmptyCollection("{", "}");
    }

   private:
    void Key(std::string_view key) {
      if (!started_) {
        started_ = true;
        saved_ = w_.indent_;
        w_.indent_ = w_.indent_ < 0 ? 0 : w_.indent_ + kIndent;
      }
      w_.TextKey(key, depth_ + 1);
    }

    Writer& w_;
    int depth_;
    bool started_ = false;
    int saved_ = 0;
  };

  // A text key, as Entry writes one: by ScalarKey.
  void TextKey(std::string_view key, int depth) {
    WriteIndent();
    CheckDepth(depth);
    Scalar s;
    PrepareText(key, true, s, memos_);
    ScalarKey(s);
  }

  // A text value, as Node writes one.
  void TextNode(std::string_view text, int depth, Context ctx) {
    CheckDepth(depth);
    Scalar s;
    PrepareText(text, false, s, memos_);
    WriteScalar(s, ctx);
  }

  // A list of texts, as Node writes a list value of a mapping.
  void TextList(const std::vector<std::string>& texts, int depth) {
    CheckDepth(depth);
    if (texts.empty()) {
      EmptyCollection("[", "]");
      return;
    }
    const int saved = indent_;
    const bool indentless = !indention_;
    if (indent_ < 0) indent_ = 0;
    else if (!indentless) indent_ += kIndent;
    for (const std::string& t : texts) {
      WriteIndent();
      Indicator("-", true, false, true);
      TextNode(t, depth + 1, Context{});
    }
    indent_ = saved;
  }

  // ---- Scalars ---------------------------------------------------------------

  void WriteScalar(const Scalar& s, Context ctx) {
    const Analysis& a = s.analysis;
    Style style = s.style;
    if (ctx.simpleKey && a.multiline) style = Style::DoubleQuoted;
    if (style == Style::Plain) {
      if (!a.blockPlain) style = Style::SingleQuoted;
      if (s.text.empty() && ctx.simpleKey) style = Style::SingleQuoted;
    }
    if (style == Style::SingleQuoted && !a.singleQuoted) style = Style::DoubleQuoted;
    if (style == Style::Literal && (!a.block || ctx.simpleKey)) style = Style::DoubleQuoted;

    if (s.binary) {
      if (!whitespace_) Put(' ');
      out_ += "!!binary";
      column_ += 8;
      whitespace_ = false;
      indention_ = false;
    }

    const int saved = indent_;
    indent_ = indent_ < 0 ? kIndent : indent_ + kIndent;
    const bool allowBreaks = !ctx.simpleKey;
    switch (style) {
      case Style::Plain: WritePlain(s, allowBreaks, ctx.root); break;
      case Style::SingleQuoted: WriteSingleQuoted(s, allowBreaks); break;
      case Style::DoubleQuoted: WriteDoubleQuoted(s, allowBreaks); break;
      case Style::Literal: WriteLiteral(s.text); break;
    }
    indent_ = saved;
  }

  // Whether the writers below may write s straight, without a look at each
  // character: printable ASCII on one line, with no space where it would
  // fold, as it may not fold (a simple key) or ends within the width. A
  // quoted text's escapes can still take it past the width: QuotedStraight.
  bool Straight(const Scalar& s, bool allowBreaks) const {
    return s.analysis.simpleAscii && (!allowBreaks || column_ + static_cast<int>(s.text.size()) <= kWidth);
  }

  // A quoted text written straight, its a and b after escape, when Straight
  // allows it and the escapes do not carry it past the width; false, with
  // nothing written, when it is to be written character by character.
  [[gnu::always_inline]] bool QuotedStraight(const Scalar& s, bool allowBreaks, char a, char b, char escape) {
    if (!Straight(s, allowBreaks)) return false;
    const size_t mark = out_.size();
    const int column = column_;
    AppendEscaped(s.text, a, b, escape);
    if (!allowBreaks || column_ <= kWidth) return true;
    out_.resize(mark);
    column_ = column;
    return false;
  }

  void WritePlain(const Scalar& s, bool allowBreaks, bool root) {
    std::string_view t = s.text;
    if (!whitespace_ && !t.empty()) Put(' ');
    if (Straight(s, allowBreaks)) {
      // No space in it can stand past the width: nothing folds.
      out_ += t;
      column_ += static_cast<int>(t.size());
    } else {
      bool spaces = false;
      for (size_t i = 0; i < t.size();) {
        if (t[i] == ' ') {
          if (allowBreaks && !spaces && column_ > kWidth && At(t, i + 1) != ' ') {
            WriteIndent();
            ++i;
          } else {
            Put(' ');
            ++i;
          }
          spaces = true;
        } else {
          // A plain scalar holds no line break.
          i += WriteChar(t, i);
          indention_ = false;
          spaces = false;
        }
      }
    }
    whitespace_ = false;
    indention_ = false;
    if (root) openEnded_ = 1;
  }

  void WriteSingleQuoted(const Scalar& s, bool allowBreaks) {
    std::string_view t = s.text;
    Indicator("'", true, false, false);
    if (QuotedStraight(s, allowBreaks, '\'', '\'', '\'')) {
      Indicator("'", false, false, false);
      whitespace_ = false;
      indention_ = false;
      return;
    }
    bool spaces = false, breaks = false;
    for (size_t i = 0; i < t.size();) {
      if (t[i] == ' ') {
        if (allowBreaks && !spaces && column_ > kWidth && i != 0 && i != t.size() - 1 && At(t, i + 1) != ' ') {
          WriteIndent();
          ++i;
        } else {
          Put(' ');
          ++i;
        }
        spaces = true;
      } else if (IsBreak(t, i)) {
        if (!breaks && t[i] == '\n') Newline();
        i += WriteBreak(t, i);
        indention_ = true;
        breaks = true;
      } else {
        if (breaks) WriteIndent();
        if (t[i] == '\'') Put('\'');
        i += WriteChar(t, i);
        indention_ = false;
        spaces = false;
        breaks = false;
      }
    }
    if (breaks) WriteIndent();
    Indicator("'", false, false, false);
    whitespace_ = false;
    indention_ = false;
  }

  void WriteDoubleQuoted(const Scalar& s, bool allowBreaks) {
    std::string_view t = s.text;
    Indicator("\"", true, false, false);
    if (QuotedStraight(s, allowBreaks, '"', '\\', '\\')) {
      Indicator("\"", false, false, false);
      whitespace_ = false;
      indention_ = false;
      return;
    }
    bool spaces = false;
    for (size_t i = 0; i < t.size();) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      if (!IsPrintable(t, i) || IsBom(t, i) || IsBreak(t, i) || c == '"' || c == '\\') {
        size_t w = Width(c);
        if (w == 0) w = 1;
        char32_t value = (c & 0x80) == 0x00   ? c & 0x7F
                         : (c & 0xE0) == 0xC0 ? c & 0x1F
                         : (c & 0xF0) == 0xE0 ? c & 0x0F
                         : (c & 0xF8) == 0xF0 ? c & 0x07
                                              : 0;
        for (size_t k = 1; k < w; ++k) value = (value << 6) + (At(t, i + k) & 0x3F);
        i += w;
        Put('\\');
        switch (value) {
          case 0x00: Put('0'); break;
          case 0x07: Put('a'); break;
          case 0x08: Put('b'); break;
          case 0x09: Put('t'); break;
          case 0x0A: Put('n'); break;
          case 0x0B: Put('v'); break;
          case 0x0C: Put('f'); break;
          case 0x0D: Put('r'); break;
          case 0x1B: Put('e'); break;
          case 0x22: Put('"'); break;
          case 0x5C: Put('\\'); break;
          case 0x85: Put('N'); break;
          case 0xA0: Put('_'); break;
          case 0x2028: Put('L'); break;
          case 0x2029: Put('P'); break;
          default: {
            int digits;
            if (value <= 0xFF) {
              Put('x');
              digits = 2;
            } else if (value <= 0xFFFF) {
              Put('u');
              digits = 4;
            } else {
              Put('U');
              digits = 8;
            }
            for (int k = (digits - 1) * 4; k >= 0; k -= 4) {
              int digit = static_cast<int>((value >> k) & 0x0F);
              Put(static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
            }
          }
        }
        spaces = false;
      } else if (c == ' ') {
        if (allowBreaks && !spaces && column_ > kWidth && i != 0 && i != t.size() - 1) {
          WriteIndent();
          // A space at the start of the next line would be taken as
          // indentation: it is escaped.
          if (At(t, i + 1) == ' ') Put('\\');
          ++i;
        } else {
          Put(' ');
          ++i;
        }
        spaces = true;
      } else {
        i += WriteChar(t, i);
        spaces = false;
      }
    }
    Indicator("\"", false, false, false);
    whitespace_ = false;
    indention_ = false;
  }

  void WriteLiteral(std::string_view t) {
    Indicator("|", true, false, false);
    // Hints: the indentation when the text starts with a blank, and how its
    // trailing line breaks are kept.
    if (!t.empty() && (t[0] == ' ' || IsBreak(t, 0))) Indicator("2", false, false, false);
    openEnded_ = 0;
    const char* chomp = nullptr;
    int openEnded = 0;
    if (t.empty()) {
      chomp = "-";
    } else {
      size_t last = t.size() - 1;
      while (last > 0 && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
      if (!IsBreak(t, last)) {
        chomp = "-";
      } else if (last == 0) {
        chomp = "+";
        openEnded = 2;
      } else {
        size_t before = last - 1;
        while (before > 0 && (static_cast<unsigned char>(t[before]) & 0xC0) == 0x80) --before;
        if (IsBreak(t, before)) {
          chomp = "+";
          openEnded = 2;
        }
      }
    }
    if (chomp != nullptr) Indicator(chomp, false, false, false);
    openEnded_ = openEnded;
    Newline();
    indention_ = true;
    whitespace_ = true;
    bool breaks = true;
    for (size_t i = 0; i < t.size();) {
      if (IsBreak(t, i)) {
        i += WriteBreak(t, i);
        indention_ = true;
        breaks = true;
      } else {
        if (breaks) WriteIndent();
        i += WriteChar(t, i);
        indention_ = false;
        breaks = false;
      }
    }
  }

  std::string& out_;
  TextMemos memos_;
  int column_ = 0;
  int indent_ = -1;
  bool whitespace_ = true;
  bool indention_ = true;
  // 2 once a block scalar kept its trailing line breaks: the document then
  // ends with an end marker, whatever was written after the scalar. Only
  // the next block scalar's hints clear it.
  int openEnded_ = 0;
};

}  // namespace

base::Result<std::string> Marshal(const Value& v) {
  std::string out;
  try {
    Writer w(out);
    w.Document(v);
  } catch (const EmitFailure& f) {
    return base::Error{f.message};
  }
  return out;
}

}  // namespace quorvel::platform::yaml
