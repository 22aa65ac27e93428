// Lexer and parser of template texts. The whole text is lexed first into a
// list of items (stopping at the first lexical error, which becomes the last
// item); the parser walks that list with a small look-ahead.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>

#include <utf8proc.h>

#include "platform/gostr/gostr.h"
#include "platform/tmpl/node.h"

namespace quorvel::platform::tmpl::detail {

namespace {

enum class Tok {
  Error,
  EOF_,
  Text,
  LeftDelim,
  RightDelim,
  Space,
  Identifier,
  Field,
  Variable,
  Bool,
  Number,
  CharConstant,
  Complex,
  String,
  RawString,
  LeftParen,
  RightParen,
  Pipe,
  Declare,
  Assign,
  Char,
  // Keywords (printed as <word> in messages).
  Dot,
  Nil,
  If,
  Else,
  End,
  Range,
  With,
  Define,
  Template,
  Block,
};

bool IsKeyword(Tok t) { return t >= Tok::Dot; }

struct Item {
  Tok typ;
  size_t pos;
  std::string_view val;
  int line;
};

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters beyond ASCII count as letters: action words here are ASCII, and a
// stray non-ASCII letter then still lexes as part of a word.
bool IsAlphaNumeric(int c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Decodes the rune at s[i]; size 0 at the end. Invalid bytes are U+FFFD, size 1.
int DecodeRune(std::string_view s, size_t i, size_t& size) {
  if (i >= s.size()) {
    size = 0;
    return -1;
  }
  unsigned char c = s[i];
  if (c < 0x80) {
    size = 1;
    return c;
  }
  int n = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) {
    size = 1;
    return 0xFFFD;
  }
  int r = c & (0x3F >> (n - 1));
  for (int k = 1; k < n; k++) {
    unsigned char cc = s[i + k];
    if ((cc & 0xC0) != 0x80) {
      size = 1;
      return 0xFFFD;
    }
    r = (r << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are invalid.
  static const int kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (r < kMin[n] || r > 0x10FFFF || (r >= 0xD800 && r < 0xE000)) {
    size = 1;
    return 0xFFFD;
  }
  size = n;
  return r;
}

// Every caller passes a scalar value (a decoded rune, or an escape already
// checked against surrogates and the end of Unicode), which utf8proc always
// encodes.
void AppendRune(std::string& out, uint32_t r) {
  utf8proc_uint8_t buf[4];
  utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(r), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Go's %#U: U+0021 '!'.
std::string RuneU(int r) {
  char buf[32];
  snprintf(buf, sizeof buf, "U+%04X", r < 0 ? 0xFFFD : r);
  std::string s = buf;
  if (r >= 0x20 && r != 0x7F && r != 0xFFFD) {
    s += " '";
    AppendRune(s, static_cast<uint32_t>(r));
    s += "'";
  }
  return s;
}

class Lexer {
 public:
  // Error texts are kept in owned, which must outlive the items.
  Lexer(std::string_view in, std::deque<std::string>& owned) : in_(in), owned_(owned) {}

  std::vector<Item> Run() {
    bool ok = true;
    while (ok) {
      ok = LexText();
      if (!ok) break;
      ok = LexAfterLeftDelim();
    }
    return std::move(items_);
  }

 private:
  static constexpr std::string_view kLeft = "{{";
  static constexpr std::string_view kRight = "}}";

  int Peek() const {
    size_t n;
    return DecodeRune(in_, pos_, n);
  }
  int Next() {
    size_t n;
    int r = DecodeRune(in_, pos_, n);
    lastSize_ = n;
    pos_ += n;
    return r;
  }
  void Backup() { pos_ -= lastSize_; }
  bool Accept(std::string_view set) {
    if (pos_ < in_.size() && set.find(in_[pos_]) != std::string_view::npos) {
      pos_++;
      lastSize_ = 1;
      return true;
    }
    return false;
  }
  void AcceptRun(std::string_view set) {
    while (Accept(set)) {
    }
  }

  void Emit(Tok t) {
    items_.push_back({t, start_, in_.substr(start_, pos_ - start_), startLine_});
    Ignore();
  }
  void Ignore() {
    startLine_ += static_cast<int>(std::count(in_.begin() + start_, in_.begin() + pos_, '\n'));
    start_ = pos_;
  }
  bool Error(std::string msg) {
    owned_.push_back(std::move(msg));
    items_.push_back({Tok::Error, start_, owned_.back(), startLine_});
    return false;
  }

  bool HasLeftTrim(size_t at) const { return at + 1 < in_.size() && in_[at] == '-' && IsSpace(in_[at + 1]); }
  bool HasRightTrim(size_t at) const { return at + 1 < in_.size() && IsSpace(in_[at]) && in_[at + 1] == '-'; }
  bool StartsWith(size_t at, std::string_view s) const { return in_.substr(std::min(at, in_.size())).starts_with(s); }
  // At a closing delimiter, with or without a trim marker.
  bool AtRightDelim(bool& trim) const {
    if (HasRightTrim(pos_) && StartsWith(pos_ + 2, kRight)) {
      trim = true;
      return true;
    }
    trim = false;
    return StartsWith(pos_, kRight);
  }
  void SkipLeadingSpace() {
    while (pos_ < in_.size() && IsSpace(in_[pos_])) pos_++;
  }

  // Text up to the next "{{" or the end; false at the end of input.
  bool LexText() {
    size_t x = in_.find(kLeft, pos_);
    if (x == std::string_view::npos) {
      pos_ = in_.size();
      if (pos_ > start_) Emit(Tok::Text);
      Emit(Tok::EOF_);
      return false;
    }
    size_t end = x;
    if (HasLeftTrim(x + 2)) {
      while (end > start_ && IsSpace(in_[end - 1])) end--;
    }
    pos_ = end;
    if (pos_ > start_) Emit(Tok::Text);
    pos_ = x;
    Ignore();
    return true;
  }

  bool LexAfterLeftDelim() {
    pos_ += kLeft.size();
    bool trim = HasLeftTrim(pos_);
    size_t after = trim ? 2 : 0;
    if (StartsWith(pos_ + after, "/*")) {
      pos_ += after;
      Ignore();
      return LexComment();
    }
    Emit(Tok::LeftDelim);
    pos_ += after;
    Ignore();
    parenDepth_ = 0;
    return LexInsideAction();
  }

  bool LexComment() {
    pos_ += 2;
    size_t i = in_.find("*/", pos_);
    if (i == std::string_view::npos) return Error("unclosed comment");
    pos_ = i + 2;
    bool trim;
    if (!AtRightDelim(trim)) return Error("comment ends before closing delimiter");
    if (trim) pos_ += 2;
    pos_ += kRight.size();
    if (trim) SkipLeadingSpace();
    Ignore();
    return true;
  }

  bool LexRightDelim(bool trim) {
    if (trim) {
      pos_ += 2;
      Ignore();
    }
    pos_ += kRight.size();
    Emit(Tok::RightDelim);
    if (trim) {
      SkipLeadingSpace();
      Ignore();
    }
    return true;
  }

  bool LexInsideAction() {
    for (;;) {
      bool trim;
      if (AtRightDelim(trim)) {
        if (parenDepth_ == 0) return LexRightDelim(trim);
        return Error("unclosed left paren");
      }
      int r = Next();
      if (r < 0) return Error("unclosed action");
      if (IsSpace(r)) {
        Backup();
        LexSpace();
        continue;
      }
      switch (r) {
        case '=':
          Emit(Tok::Assign);
          continue;
        case ':':
          if (Next() != '=') return Error("expected :=");
          Emit(Tok::Declare);
          continue;
        case '|':
          Emit(Tok::Pipe);
          continue;
        case '"':
          if (!LexQuoted('"', Tok::String, "unterminated quoted string")) return false;
          continue;
        case '`':
          if (!LexRawQuote()) return false;
          continue;
        case '$':
          if (!LexFieldOrVariable(Tok::Variable)) return false;
          continue;
        case '\'':
          if (!LexQuoted('\'', Tok::CharConstant, "unterminated character constant")) return false;
          continue;
        case '(':
          Emit(Tok::LeftParen);
          parenDepth_++;
          continue;
        case ')':
          Emit(Tok::RightParen);
          parenDepth_--;
          if (parenDepth_ < 0) return Error("unexpected right paren " + RuneU(r));
          continue;
        default:
          break;
      }
      if (r == '.') {
        // A dot at the very end lexes as a (bad) number, as Go's does.
        if (pos_ < in_.size() && (in_[pos_] < '0' || in_[pos_] > '9')) {
          if (!LexFieldOrVariable(Tok::Field)) return false;
          continue;
        }
      }
      if (r == '.' || r == '+' || r == '-' || (r >= '0' && r <= '9')) {
        Backup();
        if (!LexNumber()) return false;
        continue;
      }
      if (IsAlphaNumeric(r)) {
        Backup();
        if (!LexIdentifier()) return false;
        continue;
      }
      if (r < 0x80 && r >= 0x20 && r != 0x7F) {
        Emit(Tok::Char);
        continue;
      }
      return Error("unrecognized character in action: " + RuneU(r));
    }
  }

  void LexSpace() {
    int n = 0;
    while (pos_ < in_.size() && IsSpace(in_[pos_])) {
      pos_++;
      n++;
    }
    // A space before "-}}" belongs to the trim marker.
    if (HasRightTrim(pos_ - 1) && StartsWith(pos_ + 1, kRight)) {
      pos_--;
      if (n == 1) return;
    }
    Emit(Tok::Space);
  }

  bool AtTerminator() const {
    int r = Peek();
    if (r < 0 || IsSpace(r)) return true;
    switch (r) {
      case '.':
      case ',':
      case '|':
      case ':':
      case ')':
      case '(':
        return true;
      default:
        return StartsWith(pos_, kRight);
    }
  }

  bool LexIdentifier() {
    int r;
    for (;;) {
      r = Next();
      if (!IsAlphaNumeric(r)) {
        if (r >= 0) Backup();
        break;
      }
    }
    if (!AtTerminator()) return Error("bad character " + RuneU(r));
    std::string_view word = in_.substr(start_, pos_ - start_);
    static const std::pair<std::string_view, Tok> kKeys[] = {
        {".", Tok::Dot},       {"nil", Tok::Nil},           {"if", Tok::If},       {"else", Tok::Else},
        {"end", Tok::End},     {"range", Tok::Range},       {"with", Tok::With},   {"define", Tok::Define},
        {"block", Tok::Block}, {"template", Tok::Template},
    };
    for (const auto& [k, t] : kKeys) {
      if (word == k) {
        Emit(t);
        return true;
      }
    }
    if (word == "true" || word == "false") {
      Emit(Tok::Bool);
    } else {
      Emit(Tok::Identifier);
    }
    return true;
  }

  bool LexFieldOrVariable(Tok typ) {
    if (AtTerminator()) {
      Emit(typ == Tok::Variable ? Tok::Variable : Tok::Dot);
      return true;
    }
    int r;
    for (;;) {
      r = Next();
      if (!IsAlphaNumeric(r)) {
        if (r >= 0) Backup();
        break;
      }
    }
    if (!AtTerminator()) return Error("bad character " + RuneU(r));
    Emit(typ);
    return true;
  }

  // A character constant or an interpreted string: escapes skip the next
  // character, and neither may run past the end of a line.
  bool LexQuoted(int quote, Tok tok, const char* unterminated) {
    for (;;) {
      int r = Next();
      if (r == '\\') {
        r = Next();
        if (r >= 0 && r != '\n') continue;
      }
      if (r < 0 || r == '\n') return Error(unterminated);
      if (r == quote) break;
    }
    Emit(tok);
    return true;
  }

  bool LexRawQuote() {
    for (;;) {
      int r = Next();
      if (r < 0) return Error("unterminated raw quoted string");
      if (r == '`') break;
    }
    Emit(Tok::RawString);
    return true;
  }

  bool ScanNumber() {
    Accept("+-");
    std::string_view digits = "0123456789_";
    if (Accept("0")) {
      if (Accept("xX")) {
        digits = "0123456789abcdefABCDEF_";
      } else if (Accept("oO")) {
        digits = "01234567_";
      } else if (Accept("bB")) {
        digits = "01_";
      }
    }
    AcceptRun(digits);
    if (Accept(".")) AcceptRun(digits);
    if (digits.size() == 11 && Accept("eE")) {
      Accept("+-");
      AcceptRun("0123456789_");
    }
    if (digits.size() == 23 && Accept("pP")) {
      Accept("+-");
      AcceptRun("0123456789_");
    }
    Accept("i");
    if (pos_ < in_.size() && IsAlphaNumeric(static_cast<unsigned char>(in_[pos_]))) {
      Next();
      return false;
    }
    return true;
  }

  bool LexNumber() {
    if (!ScanNumber()) return Error("bad number syntax: " + gostr::Quote(in_.substr(start_, pos_ - start_)));
    int r = Peek();
    if (r == '+' || r == '-') {
      if (!ScanNumber() || in_[pos_ - 1] != 'i') {
        return Error("bad number syntax: " + gostr::Quote(in_.substr(start_, pos_ - start_)));
      }
      Emit(Tok::Complex);
      return true;
    }
    Emit(Tok::Number);
    return true;
  }

  std::string_view in_;
  size_t pos_ = 0;
  size_t start_ = 0;
  size_t lastSize_ = 0;
  int startLine_ = 1;
  int parenDepth_ = 0;
  std::vector<Item> items_;
  std::deque<std::string>& owned_;
};

// Go's strconv.UnquoteChar for one escape or rune of a quoted literal.
bool UnquoteOne(std::string_view s, size_t& i, char quote, std::string& out, uint32_t* rune) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (i >= s.size()) return false;
  unsigned char c = s[i];
  if (c == static_cast<unsigned char>(quote) && (quote == '\'' || quote == '"')) return false;
  if (c != '\\') {
    size_t n;
    int r = DecodeRune(s, i, n);
    out.append(s.substr(i, n));
    i += n;
    if (rune) *rune = static_cast<uint32_t>(r);
    return true;
  }
  if (i + 1 >= s.size()) return false;
  char e = s[i + 1];
  i += 2;
  uint32_t v = 0;
  switch (e) {
    case 'a': v = 7; break;
    case 'b': v = 8; break;
    case 'f': v = 12; break;
    case 'n': v = 10; break;
    case 'r': v = 13; break;
    case 't': v = 9; break;
    case 'v': v = 11; break;
    case '\\': v = '\\'; break;
    case '\'':
    case '"':
      if (e != quote) return false;
      v = static_cast<uint32_t>(e);
      break;
    case 'x':
    case 'u':
    case 'U': {
      int n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (i + n > s.size()) return false;
      for (int k = 0; k < n; k++) {
        int h = hex(s[i + k]);
        if (h < 0) return false;
        v = v * 16 + static_cast<uint32_t>(h);
      }
      i += n;
      if (e == 'x') {
        out += static_cast<char>(v);
        if (rune) *rune = v;
        return true;
      }
      if (v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return false;
      break;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      v = static_cast<uint32_t>(e - '0');
      if (i + 2 > s.size()) return false;
      for (int k = 0; k < 2; k++) {
        char d = s[i + k];
        if (d < '0' || d > '7') return false;
        v = v * 8 + static_cast<uint32_t>(d - '0');
      }
      i += 2;
      if (v > 255) return false;
      out += static_cast<char>(v);
      if (rune) *rune = v;
      return true;
    }
    default:
      return false;
  }
  AppendRune(out, v);
  if (rune) *rune = v;
  return true;
}

// Go's strconv.Unquote of a "..." or `...` literal.
bool Unquote(std::string_view lit, std::string& out) {
  if (lit.size() < 2) return false;
  if (lit[0] == '`') {
    for (char c : lit.substr(1, lit.size() - 2)) {
      if (c != '\r') out += c;
    }
    return true;
  }
  std::string_view body = lit.substr(1, lit.size() - 2);
  size_t i = 0;
  while (i < body.size()) {
    if (!UnquoteOne(body, i, '"', out, nullptr)) return false;
  }
  return true;
}

// Go's integer syntax with base prefixes and underscores; false when the
// text is no integer, overflow set when it is one too large for 64 bits.
bool ParseInteger(std::string_view t, bool& neg, uint64_t& mag, bool& overflow) {
  neg = false;
  overflow = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  int base = 10;
  bool prefixed = false;
  if (t.size() >= 2 && t[0] == '0') {
    char p = t[1];
    if (p == 'x' || p == 'X') base = 16, prefixed = true;
    else if (p == 'o' || p == 'O') base = 8, prefixed = true;
    else if (p == 'b' || p == 'B') base = 2, prefixed = true;
    else base = 8;
    if (prefixed) t.remove_prefix(2);
  }
  if (t.empty()) return false;
  mag = 0;
  bool any = false;
  char prev = prefixed ? '_' : 0;
  for (size_t k = 0; k < t.size(); k++) {
    char c = t[k];
    if (c == '_') {
      if (prev == '_' && !(prefixed && k == 0)) return false;
      prev = c;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (d >= base) return false;
    if (mag > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) overflow = true;
    mag = mag * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    any = true;
    prev = c;
  }
  if (prev == '_') return false;
  return any;
}

std::string ItemString(const Item& it) {
  if (it.typ == Tok::EOF_) return "EOF";
  if (it.typ == Tok::Error) return std::string(it.val);
  if (IsKeyword(it.typ)) return "<" + std::string(it.val) + ">";
  // Go's %.10q: the first ten runes, quoted.
  size_t n = 0, i = 0;
  while (i < it.val.size() && n < 10) {
    size_t sz;
    DecodeRune(it.val, i, sz);
    i += sz;
    n++;
  }
  if (i < it.val.size()) return gostr::Quote(it.val.substr(0, i)) + "...";
  return gostr::Quote(it.val);
}

struct ParseError {
  std::string message;
};

class Parser {
 public:
  explicit Parser(Tree& tree) : t_(tree) {}

  void Parse() {
    items_ = Lexer(t_.text, owned_).Run();
    vars_.push_back("$");
    t_.root = t_.New<ListNode>(Peek().pos);
    while (Peek().typ != Tok::EOF_) {
      if (Peek().typ == Tok::LeftDelim) {
        // Look past the delimiter the way a define check would.
        size_t save = cur_;
        Next();
        NextNonSpace();
        cur_ = save;
      }
      Node* n = TextOrAction();
      if (n->type == NodeType::End || n->type == NodeType::Else) {
        std::string s;
        WriteNode(s, n);
        Errorf("unexpected " + s);
      }
      t_.root->nodes.push_back(n);
    }
  }

 private:
  const Item& Fetch(size_t i) {
    if (i >= items_.size()) i = items_.size() - 1;
    if (i > maxFetched_) maxFetched_ = i;
    return items_[i];
  }
  const Item& Next() {
    return Fetch(cur_++);
  }
  const Item& Peek() { return Fetch(cur_); }
  void Backup() { cur_--; }
  const Item& NextNonSpace() {
    for (;;) {
      const Item& it = Next();
      if (it.typ != Tok::Space) return it;
    }
  }
  const Item& PeekNonSpace() {
    const Item& it = NextNonSpace();
    Backup();
    return it;
  }

  [[noreturn]] void Errorf(const std::string& msg) {
    throw ParseError{"template: " + t_.name + ":" + std::to_string(Fetch(maxFetched_).line) + ": " + msg};
  }
  [[noreturn]] void Unexpected(const Item& it, std::string_view context) {
    if (it.typ == Tok::Error) {
      std::string extra;
      if (actionLine_ != 0 && actionLine_ != it.line) {
        extra = " in action started at " + t_.name + ":" + std::to_string(actionLine_);
        if (it.val.ends_with(" action")) extra = extra.substr(std::string_view(" in action").size());
      }
      Errorf(std::string(it.val) + extra);
    }
    Errorf("unexpected " + ItemString(it) + " in " + std::string(context));
  }
  const Item& Expect(Tok typ, std::string_view context) {
    const Item& it = NextNonSpace();
    if (it.typ != typ) Unexpected(it, context);
    return it;
  }

  Node* TextOrAction() {
    const Item& it = NextNonSpace();
    switch (it.typ) {
      case Tok::Text:
        return t_.New<TextNode>(it.pos, std::string(it.val));
      case Tok::LeftDelim: {
        actionLine_ = it.line;
        Node* n = Action();
        actionLine_ = 0;
        return n;
      }
      default:
        Unexpected(it, "input");
    }
  }

  Node* Action() {
    const Item& it = NextNonSpace();
    switch (it.typ) {
      case Tok::Else:
        return ElseControl();
      case Tok::End:
        return EndControl();
      case Tok::If:
        return Control(NodeType::If, "if");
      case Tok::Range:
        return Control(NodeType::Range, "range");
      case Tok::With:
      case Tok::Define:
      case Tok::Template:
      case Tok::Block:
        Errorf("{{" + std::string(it.val) + "}} is not supported");
      default:
        break;
    }
    Backup();
    size_t pos = Peek().pos;
    return t_.New<ActionNode>(pos, Pipeline("command", Tok::RightDelim));
  }

  Node* EndControl() { return t_.New<Node>(NodeType::End, Expect(Tok::RightDelim, "end").pos); }

  Node* ElseControl() {
    const Item& peek = PeekNonSpace();
    if (peek.typ == Tok::If) return t_.New<Node>(NodeType::Else, peek.pos);
    return t_.New<Node>(NodeType::Else, Expect(Tok::RightDelim, "else").pos);
  }

  Node* Control(NodeType type, std::string_view context) {
    Nest nest(*this);
    size_t mark = vars_.size();
    PipeNode* pipe = Pipeline(context, Tok::RightDelim);
    size_t bodyMark = vars_.size();
    auto [list, next] = ItemList();
    vars_.resize(bodyMark);
    ListNode* elseList = nullptr;
    if (next->type == NodeType::Else) {
      if (type == NodeType::If && Peek().typ == Tok::If) {
        Next();
        elseList = t_.New<ListNode>(next->pos);
        elseList->nodes.push_back(Control(NodeType::If, "if"));
      } else {
        auto [el, end] = ItemList();
        elseList = el;
        if (end->type != NodeType::End) {
          std::string s;
          WriteNode(s, end);
          Errorf("expected end; found " + s);
        }
      }
    }
    vars_.resize(mark);
    return t_.New<BranchNode>(type, pipe->pos, pipe, list, elseList);
  }

  std::pair<ListNode*, Node*> ItemList() {
    ListNode* list = t_.New<ListNode>(PeekNonSpace().pos);
    while (PeekNonSpace().typ != Tok::EOF_) {
      Node* n = TextOrAction();
      if (n->type == NodeType::End || n->type == NodeType::Else) return {list, n};
      list->nodes.push_back(n);
    }
    Errorf("unexpected EOF");
  }

  int FindVar(std::string_view name) const {
    for (size_t i = vars_.size(); i-- > 0;) {
      if (vars_[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
  int PushVar(const std::string& name) {
    vars_.push_back(name);
    t_.maxVars = std::max(t_.maxVars, static_cast<int>(vars_.size()));
    return static_cast<int>(vars_.size()) - 1;
  }

  // Guards the recursion of nested parentheses and blocks; no real
  // template comes near it.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& pp) : p(pp) {
      if (++p.depth_ > kMaxDepth) p.Errorf("max nesting depth exceeded");
    }
    ~Nest() { p.depth_--; }
  };
  static constexpr int kMaxDepth = 1000;

  PipeNode* Pipeline(std::string_view context, Tok end) {
    Nest nest(*this);
    PipeNode* pipe = t_.New<PipeNode>(PeekNonSpace().pos);
    std::vector<const Item*> declared;
    for (;;) {  // declarations
      const Item& v = PeekNonSpace();
      if (v.typ != Tok::Variable) break;
      size_t save = cur_;
      NextNonSpace();
      const Item& next = PeekNonSpace();
      if (next.typ == Tok::Assign || next.typ == Tok::Declare) {
        pipe->isAssign = next.typ == Tok::Assign;
        NextNonSpace();
        declared.push_back(&v);
        break;
      }
      if (next.typ == Tok::Char && next.val == ",") {
        NextNonSpace();
        declared.push_back(&v);
        if (context == "range" && declared.size() < 2) {
          Tok p = PeekNonSpace().typ;
          if (p == Tok::Variable || p == Tok::RightDelim || p == Tok::RightParen) continue;
          Errorf("range can only initialize variables");
        }
        Errorf("too many declarations in " + std::string(context));
      }
      cur_ = save;
      break;
    }
    for (;;) {
      const Item& it = NextNonSpace();
      if (it.typ == end) {
        CheckPipeline(pipe, context);
        break;
      }
      switch (it.typ) {
        case Tok::Bool:
        case Tok::CharConstant:
        case Tok::Complex:
        case Tok::Dot:
        case Tok::Field:
        case Tok::Identifier:
        case Tok::Number:
        case Tok::Nil:
        case Tok::RawString:
        case Tok::String:
        case Tok::Variable:
        case Tok::LeftParen:
          Backup();
          pipe->cmds.push_back(Command());
          continue;
        default:
          Unexpected(it, context);
      }
    }
    // Declared variables come into scope after their pipeline.
    for (const Item* v : declared) {
      std::string name(v->val);
      int slot = pipe->isAssign ? FindVar(name) : -1;
      // Assigning an undeclared variable parses, and fails when executed.
      bool undefined = pipe->isAssign && slot < 0;
      if (slot < 0) slot = PushVar(name);
      pipe->decls.push_back({name, v->pos, slot, undefined});
    }
    return pipe;
  }

  void CheckPipeline(PipeNode* pipe, std::string_view context) {
    if (pipe->cmds.empty()) Errorf("missing value for " + std::string(context));
    for (size_t i = 1; i < pipe->cmds.size(); i++) {
      switch (pipe->cmds[i]->args[0]->type) {
        case NodeType::Bool:
        case NodeType::Dot:
        case NodeType::Nil:
        case NodeType::Number:
        case NodeType::String:
          Errorf("non executable command in pipeline stage " + std::to_string(i + 1));
        default:
          break;
      }
    }
  }

  CommandNode* Command() {
    CommandNode* cmd = t_.New<CommandNode>(PeekNonSpace().pos);
    for (;;) {
      PeekNonSpace();
      if (Node* op = Operand()) cmd->args.push_back(op);
      const Item& it = Next();
      if (it.typ == Tok::Space) continue;
      if (it.typ == Tok::RightDelim || it.typ == Tok::RightParen) {
        Backup();
      } else if (it.typ != Tok::Pipe) {
        Unexpected(it, "operand");
      }
      break;
    }
    if (cmd->args.empty()) Errorf("empty command");
    return cmd;
  }

  static std::vector<std::string> SplitFields(std::string_view s) {
    // s is ".a.b" or "$x.a": split at dots, dropping a leading one.
    std::vector<std::string> out;
    size_t i = s[0] == '.' ? 1 : 0;
    while (i <= s.size()) {
      size_t j = s.find('.', i);
      if (j == std::string_view::npos) j = s.size();
      out.emplace_back(s.substr(i, j - i));
      i = j + 1;
    }
    return out;
  }

  Node* Operand() {
    Node* node = Term();
    if (node == nullptr) return nullptr;
    if (Peek().typ != Tok::Field) return node;
    size_t chainPos = Peek().pos;
    std::vector<std::string> fields;
    while (Peek().typ == Tok::Field) fields.emplace_back(Next().val.substr(1));
    switch (node->type) {
      case NodeType::Field: {
        auto* f = static_cast<FieldNode*>(node);
        f->pos = chainPos;
        f->idents.insert(f->idents.end(), fields.begin(), fields.end());
        return f;
      }
      case NodeType::Variable: {
        auto* v = static_cast<VariableNode*>(node);
        v->pos = chainPos;
        v->idents.insert(v->idents.end(), fields.begin(), fields.end());
        return v;
      }
      case NodeType::Bool:
      case NodeType::String:
      case NodeType::Number:
      case NodeType::Nil:
      case NodeType::Dot: {
        std::string s;
        WriteNode(s, node);
        Errorf("unexpected . after term " + gostr::Quote(s));
      }
      default: {
        auto* chain = t_.New<ChainNode>(chainPos, node);
        chain->fields = std::move(fields);
        return chain;
      }
    }
  }

  Node* Term() {
    const Item& it = NextNonSpace();
    switch (it.typ) {
      case Tok::Identifier: {
        std::string name(it.val);
        auto f = t_.funcs.find(name);
        if (f != t_.funcs.end()) return t_.New<IdentifierNode>(it.pos, name, &f->second, Builtin::None);
        Builtin b = name == "len" ? Builtin::Len : name == "gt" ? Builtin::Gt : name == "not" ? Builtin::Not : Builtin::None;
        if (b == Builtin::None) Errorf("function " + gostr::Quote(name) + " not defined");
        return t_.New<IdentifierNode>(it.pos, name, nullptr, b);
      }
      case Tok::Dot:
        return t_.New<Node>(NodeType::Dot, it.pos);
      case Tok::Nil:
        return t_.New<Node>(NodeType::Nil, it.pos);
      case Tok::Variable: {
        std::string name(it.val);
        int slot = FindVar(name);
        if (slot < 0) Errorf("undefined variable " + gostr::Quote(name));
        return t_.New<VariableNode>(it.pos, std::vector<std::string>{name}, slot);
      }
      case Tok::Field:
        return t_.New<FieldNode>(it.pos, SplitFields(it.val));
      case Tok::Bool:
        return t_.New<LiteralNode>(NodeType::Bool, it.pos, std::string(it.val), Value(it.val == "true"));
      case Tok::CharConstant:
      case Tok::Complex:
      case Tok::Number:
        return NewNumber(it);
      case Tok::LeftParen:
        return Pipeline("parenthesized pipeline", Tok::RightParen);
      case Tok::String:
      case Tok::RawString: {
        std::string s;
        if (!Unquote(it.val, s)) Errorf("invalid syntax");
        return t_.New<LiteralNode>(NodeType::String, it.pos, std::string(it.val), Value(std::move(s)));
      }
      default:
        Backup();
        return nullptr;
    }
  }

  Node* NewNumber(const Item& it) {
    std::string text(it.val);
    if (it.typ == Tok::Complex) Errorf("complex numbers are not supported: " + gostr::Quote(text));
    if (it.typ == Tok::CharConstant) {
      std::string_view body = it.val.substr(1);
      size_t i = 0;
      std::string tmp;
      uint32_t r = 0;
      if (!UnquoteOne(body, i, '\'', tmp, &r)) Errorf("invalid syntax");
      if (body.substr(i) != "'") Errorf("malformed character constant: " + text);
      return t_.New<LiteralNode>(NodeType::Number, it.pos, text, Value(static_cast<int64_t>(r)));
    }
    if (!text.empty() && text.back() == 'i') Errorf("complex numbers are not supported: " + gostr::Quote(text));
    bool neg, overflow;
    uint64_t mag = 0;
    bool isInt = ParseInteger(text, neg, mag, overflow);
    bool hexInt = text.find_first_of("xX") != std::string::npos && text.find_first_of("pP") == std::string::npos;
    bool floatSyntax = !hexInt && text.find_first_of(".eEpP") != std::string::npos;
    auto* n = t_.New<LiteralNode>(NodeType::Number, it.pos, text, Value());
    if (isInt && !floatSyntax) {
      if (overflow) Errorf("integer overflow: " + gostr::Quote(text));
      if (neg ? mag > (uint64_t{1} << 63) : mag > static_cast<uint64_t>(INT64_MAX)) {
        n->error = text + " overflows int";
      } else {
        n->value = Value(neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag));
      }
      return n;
    }
    // Underscores only between digits, or right after a base prefix.
    std::string clean;
    auto isDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    bool badUnderscore = false;
    for (size_t k = 0; k < text.size(); k++) {
      if (text[k] != '_') {
        clean += text[k];
        continue;
      }
      bool afterPrefix = k >= 2 && text[k - 2] == '0' && std::isalpha(static_cast<unsigned char>(text[k - 1]));
      bool between = k > 0 && isDigit(text[k - 1]) && k + 1 < text.size() && isDigit(text[k + 1]);
      if (!(afterPrefix || between)) badUnderscore = true;
    }
    char* end = nullptr;
    double d = std::strtod(clean.c_str(), &end);
    if (badUnderscore || clean.empty() || end != clean.c_str() + clean.size() || std::isinf(d)) {
      Errorf("illegal number syntax: " + gostr::Quote(text));
    }
    // Integer syntax that did not fit, read as a float: Go rejects it.
    if (!floatSyntax) Errorf("integer overflow: " + gostr::Quote(text));
    n->value = Value(d);
    return n;
  }

  Tree& t_;
  std::deque<std::string> owned_;
  std::vector<Item> items_;
  size_t cur_ = 0;
  size_t maxFetched_ = 0;
  int actionLine_ = 0;
  int depth_ = 0;
  std::vector<std::string> vars_;
};

void WritePipe(std::string& out, const PipeNode* p) {
  for (size_t i = 0; i < p->decls.size(); i++) {
    if (i > 0) out += ", ";
    out += p->decls[i].name;
  }
  if (!p->decls.empty()) out += " := ";
  for (size_t i = 0; i < p->cmds.size(); i++) {
    if (i > 0) out += " | ";
    WriteNode(out, p->cmds[i]);
  }
}

void WriteJoined(std::string& out, const std::vector<std::string>& idents, size_t from) {
  for (size_t i = from; i < idents.size(); i++) {
    if (i > from) out += '.';
    out += idents[i];
  }
}

}  // namespace

void WriteNode(std::string& out, const Node* n) {
  switch (n->type) {
    case NodeType::Text:
      out += static_cast<const TextNode*>(n)->text;
      return;
    case NodeType::Action:
      out += "{{";
      WritePipe(out, static_cast<const ActionNode*>(n)->pipe);
      out += "}}";
      return;
    case NodeType::If:
    case NodeType::Range: {
      auto* b = static_cast<const BranchNode*>(n);
      out += n->type == NodeType::If ? "{{if " : "{{range ";
      WritePipe(out, b->pipe);
      out += "}}";
      WriteNode(out, b->list);
      if (b->elseList) {
        out += "{{else}}";
        WriteNode(out, b->elseList);
      }
      out += "{{end}}";
      return;
    }
    case NodeType::List:
      for (const Node* c : static_cast<const ListNode*>(n)->nodes) WriteNode(out, c);
      return;
    case NodeType::Pipe:
      WritePipe(out, static_cast<const PipeNode*>(n));
      return;
    case NodeType::Command: {
      auto* c = static_cast<const CommandNode*>(n);
      for (size_t i = 0; i < c->args.size(); i++) {
        if (i > 0) out += ' ';
        if (c->args[i]->type == NodeType::Pipe) {
          out += '(';
          WriteNode(out, c->args[i]);
          out += ')';
        } else {
          WriteNode(out, c->args[i]);
        }
      }
      return;
    }
    case NodeType::Field:
      out += '.';
      WriteJoined(out, static_cast<const FieldNode*>(n)->idents, 0);
      return;
    case NodeType::Variable:
      WriteJoined(out, static_cast<const VariableNode*>(n)->idents, 0);
      return;
    case NodeType::Dot:
      out += '.';
      return;
    case NodeType::Nil:
      out += "nil";
      return;
    case NodeType::Bool:
    case NodeType::Number:
    case NodeType::String:
      out += static_cast<const LiteralNode*>(n)->text;
      return;
    case NodeType::Identifier:
      out += static_cast<const IdentifierNode*>(n)->name;
      return;
    case NodeType::Chain: {
      auto* c = static_cast<const ChainNode*>(n);
      if (c->node->type == NodeType::Pipe) {
        out += '(';
        WriteNode(out, c->node);
        out += ')';
      } else {
        WriteNode(out, c->node);
      }
      for (const std::string& f : c->fields) {
        out += '.';
        out += f;
      }
      return;
    }
    case NodeType::End:
      out += "{{end}}";
      return;
    case NodeType::Else:
      out += "{{else}}";
      return;
  }
}

base::Status ParseTree(Tree& tree) {
  try {
    Parser(tree).Parse();
  } catch (const ParseError& e) {
    return base::Error{e.message};
  }
  return base::Ok();
}

}  // namespace quorvel::platform::tmpl::detail
