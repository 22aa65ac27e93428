/*
 * Turns template text into a flat list of tokens, and decodes quoted literals. The scan alternates
 * between plain text and the inside of an action until the input ends or an error is found, so the
 * list closes with an Eof or an Error item. Token texts are views into the input, while error
 * texts are views into a string list that the caller owns, so both must outlive the items.
 * Literals keep their quotes and escapes in the token; Unquote and UnquoteOne resolve them
 * separately, and ItemString renders a token as short readable text.
 */
#include "platform/tmpl/lex.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/gostr/gostr.h"

namespace quorvel::platform::tmpl::detail {

namespace {

// Depends on the order of the Tok enum: Dot and whatever is declared after it count as keywords.
bool IsKeyword(Tok t) { return t >= Tok::Dot; }

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters beyond ASCII count as letters: action words here are ASCII, and a
// stray non-ASCII letter then still lexes as part of a word.
constexpr bool IsAlphaNumeric(int c) {
  // The end-of-input value -1 fails each test here, so a run of letters stops there. U+FFFD passes
  // the last one, so an invalid byte counts as a letter.
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// The ASCII letters, digits and underscore, by byte.
constexpr auto kAsciiWord = [] {
  std::array<bool, 256> word{};
  // Bytes from 0x80 up stay false, which sends SkipAlphaNumeric to the full decoder for them.
  for (int c = 0; c < 0x80; c++) word[c] = IsAlphaNumeric(c);
  return word;
}();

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
  // The lead byte gives the sequence length; 0 marks a stray continuation byte or a lead byte of
  // 0xF8 and above.
  int n = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) {
    size = 1;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte. For C3 A9, n is 2, the mask is 0x1F and r starts at
  // 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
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
  // kMin is indexed by length: C0 80 decodes to 0, below the two-byte minimum of 0x80, and is
  // rejected.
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
  // Control characters and U+FFFD are shown by code alone, without the quoted glyph.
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
  Lexer(std::string_view in, std::list<std::string>& owned) : in_(in), owned_(owned) {}

  // Good for one call, since the items are moved out at the end. Both steps return false once they
  // have emitted the closing Eof or Error item.
  std::vector<Item> Run() {
    items_.reserve(in_.size() / 3 + 16);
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

  // The ASCII test is a shortcut past DecodeRune; both paths give -1 at the end of the input.
  int Peek() const {
    if (pos_ < in_.size() && static_cast<unsigned char>(in_[pos_]) < 0x80) return in_[pos_];
    size_t n;
    return DecodeRune(in_, pos_, n);
  }
  int Next() {
    if (pos_ < in_.size() && static_cast<unsigned char>(in_[pos_]) < 0x80) {
      lastSize_ = 1;
      return in_[pos_++];
    }
    size_t n;
    int r = DecodeRune(in_, pos_, n);
    // At the end of the input n is 0, so a Backup after that read moves nothing.
    lastSize_ = n;
    pos_ += n;
    return r;
  }
  // Undoes one read only, because lastSize_ remembers just the latest step. A second call in a row
  // would land in the wrong place.
  void Backup() { pos_ -= lastSize_; }
  // Compares single bytes, so the set must be ASCII.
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

  // The token spans start_ to pos_, and the next one starts where it ends. Input that must not
  // show up in a token has to be dropped with Ignore first.
  void Emit(Tok t) {
    items_.push_back({t, start_, in_.substr(start_, pos_ - start_)});
    Ignore();
  }
  void Ignore() { start_ = pos_; }
  bool Error(std::string msg) {
    // A list keeps its strings in place as it grows, so views taken by earlier error items stay
    // valid.
    owned_.push_back(std::move(msg));
    items_.push_back({Tok::Error, start_, owned_.back()});
    return false;
  }

  // The marker needs white space beside the dash: "{{- 3}}" trims, while "{{-3}}" holds the number
  // -3.
  bool HasLeftTrim(size_t at) const { return at + 1 < in_.size() && in_[at] == '-' && IsSpace(in_[at + 1]); }
  bool HasRightTrim(size_t at) const { return at + 1 < in_.size() && IsSpace(in_[at]) && in_[at + 1] == '-'; }
  // The clamp matters because substr throws when its start is past the end, and callers look a few
  // bytes ahead.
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
      Emit(Tok::Eof);
      return false;
    }
    size_t end = x;
    // The trim marker of the coming action is read here, because the text before it has to be
    // shortened before it is emitted. For "a {{- b}}" the text is "a"; text that is all white
    // space yields no item.
    if (HasLeftTrim(x + 2)) {
      while (end > start_ && IsSpace(in_[end - 1])) end--;
    }
    pos_ = end;
    if (pos_ > start_) Emit(Tok::Text);
    // Jumps over the trimmed space so that the action starts exactly at "{{".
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
    // Emitted before the trim marker is skipped, so the token's text is "{{" in both cases.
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
    // Only a closing delimiter, with or without a trim marker, may follow the comment; even a
    // plain space is an error. A valid comment leaves no item behind.
    if (!AtRightDelim(trim)) return Error("comment ends before closing delimiter");
    if (trim) pos_ += 2;
    pos_ += kRight.size();
    if (trim) SkipLeadingSpace();
    Ignore();
    return true;
  }

  bool LexRightDelim(bool trim) {
    if (trim) {
      // Drops the space and dash, so the token's text is just "}}".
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
      // Has to come before the character is read: a brace is printable ASCII and would otherwise
      // be emitted as a Char.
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
          // Next consumes the second character, so the Declare token covers both.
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
          // The RightParen item is already in the list when this error follows it.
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
        // The number and identifier scanners start from the first character again, so it is put
        // back.
        Backup();
        if (!LexNumber()) return false;
        continue;
      }
      if (IsAlphaNumeric(r)) {
        Backup();
        if (!LexIdentifier()) return false;
        continue;
      }
      // Takes other printable ASCII, such as a comma. What falls through to the error is control
      // characters, since anything from 0x80 up has passed as a letter.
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
      // Gives the last space back, because AtRightDelim needs to see it in front of the dash. With
      // one space nothing is left to emit; with three, a Space item of two remains.
      pos_--;
      if (n == 1) return;
    }
    Emit(Tok::Space);
  }

  // Tells whether a word may end here. The dot is in the set so that ".X.Y" splits into the fields
  // ".X" and ".Y".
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

  // Moves past a run of letters, digits and underscores; gives the rune that
  // ended it (left unread), or a negative value at the end of the input.
  int SkipAlphaNumeric() {
    for (;;) {
      while (pos_ < in_.size() && kAsciiWord[static_cast<unsigned char>(in_[pos_])]) pos_++;
      // Reached on a byte outside the ASCII word set: either a longer rune that counts as a
      // letter, and the loop goes on, or the rune that ends the run.
      const int r = Next();
      if (!IsAlphaNumeric(r)) {
        if (r >= 0) Backup();
        return r;
      }
    }
  }

  bool LexIdentifier() {
    const int r = SkipAlphaNumeric();
    if (!AtTerminator()) return Error("bad character " + RuneU(r));
    std::string_view word = in_.substr(start_, pos_ - start_);
    static const std::pair<std::string_view, Tok> kKeys[] = {
        {".", Tok::Dot},       {"nil", Tok::Nil},           {"if", Tok::If},       {"else", Tok::Else},
        {"end", Tok::End},     {"range", Tok::Range},       {"with", Tok::With},   {"define", Tok::Define},
        {"block", Tok::Block}, {"template", Tok::Template},
    };
    // Matches the whole word, so "iffy" remains an identifier.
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
    // Nothing follows the sign: a lone "$" is still a Variable, while a lone "." becomes Dot
    // rather than an empty Field.
    if (AtTerminator()) {
      Emit(typ == Tok::Variable ? Tok::Variable : Tok::Dot);
      return true;
    }
    const int r = SkipAlphaNumeric();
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
        // The escaped character is skipped unseen, so an escaped quote does not close the literal.
        // Whether the escape is valid is left to UnquoteOne.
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
      // Newlines and backslashes have no special meaning here; the next backquote ends the string.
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
    // The length of the digit set tells the base: 11 characters is decimal, which takes an e
    // exponent, and 23 is hexadecimal, which takes p.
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
      // Takes the offending character in, so that the error text shows it: "3k" is reported whole.
      Next();
      return false;
    }
    return true;
  }

  bool LexNumber() {
    if (!ScanNumber()) return Error("bad number syntax: " + gostr::Quote(in_.substr(start_, pos_ - start_)));
    int r = Peek();
    if (r == '+' || r == '-') {
      // A sign right after a number makes it complex, and the second part must end in i: "1+2i" is
      // one Complex token, "1+2" an error. ScanNumber accepts the sign itself.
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
  // Start of the token being built; it lies at or before pos_ whenever a token is emitted.
  size_t start_ = 0;
  size_t lastSize_ = 0;
  int parenDepth_ = 0;
  std::vector<Item> items_;
  std::list<std::string>& owned_;
};

}  // namespace

std::vector<Item> Lex(std::string_view text, std::list<std::string>& owned) { return Lexer(text, owned).Run(); }

// Decodes one character or escape at s[i], appends it to out and moves i past it. On failure out
// is unchanged, but i may already be past the backslash and the letter after it. rune may be null.
bool UnquoteOne(std::string_view s, size_t& i, char quote, std::string& out, uint32_t* rune) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (i >= s.size()) return false;
  unsigned char c = s[i];
  // An unescaped quote cannot stand inside its own literal.
  if (c == static_cast<unsigned char>(quote) && (quote == '\'' || quote == '"')) return false;
  if (c != '\\') {
    size_t n;
    int r = DecodeRune(s, i, n);
    // Copies the source bytes as they are, so an invalid byte survives in out even though rune
    // receives U+FFFD.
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
      // Only the literal's own quote may be escaped: \' fails in a double-quoted string.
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
        // Exactly three octal digits: \101 goes 1, 8, 65, which is 'A'. \400 would be 256, too big
        // for a byte, and fails.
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

// Expects the literal with its quotes and strips the first and last byte without checking the
// closing one. Appends to out, which may hold a partial result after a failure.
bool Unquote(std::string_view lit, std::string& out) {
  if (lit.size() < 2) return false;
  if (lit[0] == '`') {
    for (char c : lit.substr(1, lit.size() - 2)) {
      // Carriage returns are dropped from raw strings, so CRLF line ends read as plain newlines.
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

std::string ItemString(const Item& it) {
  if (it.typ == Tok::Eof) return "EOF";
  if (it.typ == Tok::Error) return std::string(it.val);
  if (IsKeyword(it.typ)) return "<" + std::string(it.val) + ">";
  // Go's %.10q: the first ten runes, quoted.
  size_t n = 0, i = 0;
  // Counts runes, not bytes, so a multi-byte character is never cut. "hello world!" gives "hello
  // worl" in quotes, followed by three dots.
  while (i < it.val.size() && n < 10) {
    size_t sz;
    DecodeRune(it.val, i, sz);
    i += sz;
    n++;
  }
  if (i < it.val.size()) return gostr::Quote(it.val.substr(0, i)) + "...";
  return gostr::Quote(it.val);
}

}  // namespace quorvel::platform::tmpl::detail
