/*
 * Cuts Go source text into tokens, one per call of Next, which skips blanks, looks at the first
 * byte and hands longer tokens to a Scan method. These share off_, the offset of the next unread
 * byte, and each leaves it just past what it accepted. insertSemi_ remembers whether the last
 * token can end a statement, so that a line end or the end of the text then yields a semicolon.
 * Errors are appended to a list and scanning goes on. Unquoting a string literal and finding line
 * starts are free functions that need no scanner.
 */
#include "platform/gosrc/scanner.h"

#include <utf8proc.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quorvel::platform::gosrc {

namespace {

constexpr char32_t kBom = 0xFEFF;
constexpr char32_t kRuneError = 0xFFFD;

// Classes of ASCII bytes, looked up once per byte where the scanner runs
// over names and white space.
enum : uint8_t { kLetter = 1, kDecimal = 2, kBlankByte = 4 };
// Bytes from 0x80 up stay 0, so the fast loops stop at them and the UTF-8 path takes over. The
// line feed is no blank either, because it may have to become a semicolon.
constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> k{};
  for (int c = 'a'; c <= 'z'; c++) k[static_cast<size_t>(c)] = kLetter;
  for (int c = 'A'; c <= 'Z'; c++) k[static_cast<size_t>(c)] = kLetter;
  k['_'] = kLetter;
  for (int c = '0'; c <= '9'; c++) k[static_cast<size_t>(c)] = kDecimal;
  for (unsigned char c : {' ', '\t', '\r'}) k[c] = kBlankByte;
  return k;
}
constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

inline bool IsAsciiLetter(unsigned char c) { return kByteClasses[c] & kLetter; }
inline bool IsDecimal(unsigned char c) { return c >= '0' && c <= '9'; }
// ASCII other than NUL: nothing to decode or report. Literals and comments
// run over such bytes in a local, checking only for their end.
inline bool IsPlainAscii(char c) { return static_cast<unsigned char>(c - 1) < 0x7F; }
inline bool IsHex(unsigned char c) {
  return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Setting bit 0x20 turns capitals into small letters but also changes other bytes, '@' into a
// backquote for one. No byte other than a letter becomes an ASCII letter, so comparing the result
// with letters is sound.
inline unsigned char Lower(unsigned char c) { return c | 0x20; }

int DigitVal(unsigned char c) {
  if (IsDecimal(c)) return c - '0';
  if (Lower(c) >= 'a' && Lower(c) <= 'f') return Lower(c) - 'a' + 10;
  // 16 is not below any base in use, so the single test d >= base rejects both a non-digit and a
  // digit too large, such as 8 in octal.
  return 16;
}

// Decodes one UTF-8 sequence; width 1 and kRuneError for an invalid one,
// with *ok false.
int DecodeUtf8(std::string_view s, size_t off, char32_t* cp, bool* ok) {
  // The caller must ensure off < s.size(); only the continuation bytes are checked against the
  // end.
  auto b0 = static_cast<unsigned char>(s[off]);
  *ok = true;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t rest = s.size() - off;
  auto cont = [&](size_t i) {
    return i < rest && (static_cast<unsigned char>(s[off + i]) & 0xC0) == 0x80;
  };
  auto at = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[off + i]) & 0x3F); };
  // Lead bytes C0 and C1 could only spell values below 0x80 in a needlessly long form, so the
  // range starts at C2. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    *cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | at(1);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
    // Rejects overlong forms, such as E0 80 80, and the surrogates, such as ED A0 80, which would
    // give 0xD800.
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
      *cp = c;
      return 3;
    }
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    // F0 can still spell values below 0x10000 and F4 values above the Unicode limit: F4 90 80 80
    // would give 0x110000.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      *cp = c;
      return 4;
    }
  }
  *ok = false;
  *cp = kRuneError;
  // Consuming one byte guarantees progress and lets decoding pick up again at the very next byte.
  return 1;
}

// Prefix '0' stands for the old octal form with a bare leading zero, and 0 for no prefix at all.
const char* LitName(char prefix) {
  switch (prefix) {
    case 'x': return "hexadecimal literal";
    case 'o':
    case '0': return "octal literal";
    case 'b': return "binary literal";
    default: return "decimal literal";
  }
}

// Index of the first '_' in a number literal that does not stand between
// two digits (or right after a base prefix), or -1.
int InvalidSeparator(std::string_view x) {
  char x1 = ' ';
  // d is the class of the last character: '0' for a digit, '_' for a separator, '.' for anything
  // else.
  char d = '.';
  size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = static_cast<char>(Lower(static_cast<unsigned char>(x[1])));
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      // Counting the prefix as a digit is what allows 0x_1F.
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); i++) {
    char p = d;
    d = x[i];
    auto c = static_cast<unsigned char>(d);
    if (d == '_') {
      if (p != '0') return static_cast<int>(i);
    } else if (IsDecimal(c) || (x1 == 'x' && IsHex(c))) {
      d = '0';
    } else {
      // The separator before this character had no digit after it, so its own index is returned:
      // 1_.5 gives 1. A doubled one is caught above, and 1__0 gives 2.
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  // A separator at the very end, as in 10_, is never followed by a character that would expose it
  // in the loop.
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

}  // namespace

bool IsLetter(char32_t c) {
  if (c < 0x80) return IsAsciiLetter(static_cast<unsigned char>(c));
  auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  // Relies on utf8proc numbering its five letter categories in a row, from uppercase to other
  // letter. The underscore is a letter too, through the ASCII table.
  return cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO;
}

bool IsDigit(char32_t c) {
  if (c < 0x80) return IsDecimal(static_cast<unsigned char>(c));
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ND;
}

std::string FormatCodePoint(char32_t c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  std::string out = buf;
  bool printable;
  if (c < 0x80) {
    printable = c >= 0x20 && c < 0x7F;
  } else {
    auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    // The range runs over letters, marks, numbers, punctuation and symbols; separators and control
    // characters lie beyond it and are shown by number only.
    printable = cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_SO;
  }
  // The character follows its number in quotes, so '#' becomes U+0023 '#'.
  if (printable) {
    utf8proc_uint8_t enc[4];
    auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), enc);
    out += " '";
    out.append(reinterpret_cast<const char*>(enc), static_cast<size_t>(n));
    out += "'";
  }
  return out;
}

// Expects the literal with its quotes and accepts both string forms, but not rune literals. On
// false, out may hold the part converted so far.
bool UnquoteString(std::string_view lit, std::string* out) {
  out->clear();
  if (lit.size() < 2) return false;
  char q = lit[0];
  if (lit.back() != q || (q != '"' && q != '`')) return false;
  std::string_view body = lit.substr(1, lit.size() - 2);
  if (q == '`') {
    if (body.find('`') != std::string_view::npos) return false;
    for (char c : body) {
      // Go drops carriage returns from the value of a raw string, so a file with CRLF line ends
      // gives the same value.
      if (c != '\r') out->push_back(c);
    }
    return true;
  }
  auto append = [&](uint32_t cp) {
    utf8proc_uint8_t enc[4];
    auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), enc);
    out->append(reinterpret_cast<const char*>(enc), static_cast<size_t>(n));
  };
  for (size_t i = 0; i < body.size();) {
    char c = body[i];
    // An unescaped quote inside the body means the literal really ended earlier.
    if (c == '"' || c == '\n') return false;
    if (c != '\\') {
      out->push_back(c);
      i++;
      continue;
    }
    if (++i >= body.size()) return false;
    char e = body[i++];
    switch (e) {
      case 'a': out->push_back('\a'); continue;
      case 'b': out->push_back('\b'); continue;
      case 'f': out->push_back('\f'); continue;
      case 'n': out->push_back('\n'); continue;
      case 'r': out->push_back('\r'); continue;
      case 't': out->push_back('\t'); continue;
      case 'v': out->push_back('\v'); continue;
      case '\\': out->push_back('\\'); continue;
      case '"': out->push_back('"'); continue;
      default: break;
    }
    int n;
    int base = 16;
    if (e >= '0' && e <= '7') {
      // The first octal digit is already in e, so two remain: \101 starts at 1, goes to 8 and ends
      // at 65, the letter A.
      n = 2;
      base = 8;
    } else if (e == 'x') {
      n = 2;
    } else if (e == 'u') {
      n = 4;
    } else if (e == 'U') {
      n = 8;
    } else {
      return false;
    }
    uint32_t v = base == 8 ? static_cast<uint32_t>(e - '0') : 0;
    for (int k = 0; k < n; k++) {
      if (i >= body.size()) return false;
      int d = DigitVal(static_cast<unsigned char>(body[i++]));
      if (d >= base) return false;
      // Eight hexadecimal digits fill 32 bits exactly, so v cannot overflow before the range
      // check.
      v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    if (base == 8 || e == 'x') {
      if (v > 255) return false;
      out->push_back(static_cast<char>(v));
    } else {
      if (v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return false;
      append(v);
    }
  }
  return true;
}

// The result is ascending and never empty: even an empty source has a line starting at 0.
std::vector<Pos> ComputeLineStarts(std::string_view src) {
  std::vector<Pos> lines;
  lines.reserve(src.size() / 24 + 1);
  lines.push_back(0);
  const char* base = src.data();
  const char* p = base;
  const char* end = base + src.size();
  while (p < end) {
    auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (nl == nullptr) break;
    p = nl + 1;
    // A line feed at the very end starts no further line: "a\n" gives 0 alone, "a\nb" gives 0 and
    // 2.
    if (p < end) lines.push_back(static_cast<Pos>(p - base));
  }
  return lines;
}

Scanner::Scanner(std::string_view src, std::vector<SourceError>* errors)
    : src_(src), errors_(errors) {
  // Skipping the mark by moving off_, not by cutting the text, keeps all positions relative to the
  // start of src.
  if (src_.size() >= 3 && std::memcmp(src_.data(), "\xEF\xBB\xBF", 3) == 0) off_ = 3;
}

// Errors come in the order found, which need not be by position: an unterminated raw string is
// reported at its opening quote, after any bad bytes inside it. The list pointer must not be null.
void Scanner::Error(Pos pos, std::string msg) { errors_->push_back({pos, std::move(msg)}); }

// Reports what is wrong with the character but returns its width all the same, and leaves moving
// forward to the caller.
int Scanner::Decode(size_t off, char32_t* cp) {
  bool ok;
  int w = DecodeUtf8(src_, off, cp, &ok);
  if (!ok) {
    Error(static_cast<Pos>(off), "illegal UTF-8 encoding");
  } else if (*cp == 0) {
    Error(static_cast<Pos>(off), "illegal character NUL");
  } else if (*cp == kBom && off > 0) {
    Error(static_cast<Pos>(off), "illegal byte order mark");
  }
  return w;
}

bool Scanner::LineEndsAfter(size_t off) const {
  size_t n = src_.size();
  while (off + 1 < n && src_[off] == '/') {
    if (src_[off + 1] == '/') return true;
    if (src_[off + 1] != '*') return false;
    size_t close = src_.find("*/", off + 2);
    // An unclosed comment runs to the end of the text, which ends the line as well.
    if (close == std::string_view::npos) return true;
    if (std::memchr(src_.data() + off + 2, '\n', close - off - 2) != nullptr) return true;
    off = close + 2;
    while (off < n && (src_[off] == ' ' || src_[off] == '\t' || src_[off] == '\r')) off++;
    if (off >= n || src_[off] == '\n') return true;
  }
  return false;
}

// The caller has consumed the first letter already, which is why digits are accepted from the
// start.
void Scanner::ScanIdentifier() {
  const size_t n = src_.size();
  const char* s = src_.data();
  while (off_ < n) {
    // ASCII runs in a local: the member would be stored at every byte.
    size_t i = off_;
    while (i < n && (kByteClasses[static_cast<unsigned char>(s[i])] & (kLetter | kDecimal))) i++;
    off_ = i;
    if (i == n) break;
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) break;
    char32_t cp;
    bool ok;
    // Uses the function that does not report: a bad byte merely ends the name here, and Next
    // reports it when it scans from there.
    int w = DecodeUtf8(src_, off_, &cp, &ok);
    if (!ok || !(IsLetter(cp) || IsDigit(cp))) break;
    off_ += static_cast<size_t>(w);
  }
}

// Fast path for the common plain integer. It needs off_ on a digit and returns false with off_
// untouched when the number may be of another form, so ScanNumber can start over from the first
// digit.
bool Scanner::ScanPlainDecimal() {
  const size_t n = src_.size();
  const char* s = src_.data();
  size_t i = off_;
  // A leading zero is taken alone; a digit after it, as in 07, falls into the switch below and
  // means octal.
  if (s[i] == '0') {
    i++;
  } else {
    while (i < n && IsDecimal(static_cast<unsigned char>(s[i]))) i++;
  }
  if (i < n) {
    // What may go on a number, or be wrong with it, is ScanNumber's to see.
    switch (s[i]) {
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      case '.': case '_': case 'e': case 'E': case 'p': case 'P': case 'i':
      case 'x': case 'X': case 'o': case 'O': case 'b': case 'B':
        return false;
      default: break;
    }
  }
  off_ = i;
  return true;
}

Tok Scanner::ScanNumber() {
  size_t n = src_.size();
  size_t start = off_;
  // Reads as 0 past the end, a value no test below matches, so no other bounds check is needed.
  auto cur = [&]() -> unsigned char { return off_ < n ? static_cast<unsigned char>(src_[off_]) : 0; };
  Tok tok = Tok::Int;
  int base = 10;
  char prefix = 0;
  // Bit 1 records that a digit was seen, bit 2 that a separator was seen.
  int digsep = 0;
  // Offset of the first digit too large for the base, or -1. It is kept and not reported at once,
  // since the number may still turn out to be a float.
  long invalid = -1;
  auto digits = [&](int b, bool track) {
    int ds = 0;
    // Takes every decimal digit even in base 2 or 8, so that 0b12 stays one token with one error
    // instead of splitting in two.
    if (b <= 10) {
      for (;;) {
        unsigned char c = cur();
        int bit;
        if (c == '_') {
          bit = 2;
        } else if (IsDecimal(c)) {
          bit = 1;
          if (c - '0' >= b && track && invalid < 0) invalid = static_cast<long>(off_);
        } else {
          break;
        }
        ds |= bit;
        off_++;
      }
    } else {
      for (;;) {
        unsigned char c = cur();
        if (c == '_') {
          ds |= 2;
        } else if (IsHex(c)) {
          ds |= 1;
        } else {
          break;
        }
        off_++;
      }
    }
    return ds;
  };

  if (cur() != '.') {
    if (cur() == '0') {
      off_++;
      switch (Lower(cur())) {
        case 'x': off_++; base = 16; prefix = 'x'; break;
        case 'o': off_++; base = 8; prefix = 'o'; break;
        case 'b': off_++; base = 2; prefix = 'b'; break;
        // The zero just consumed counts as a digit, so a lone 0 is complete.
        default: base = 8; prefix = '0'; digsep = 1; break;
      }
    }
    digsep |= digits(base, true);
  }
  if (cur() == '.') {
    tok = Tok::Float;
    if (prefix == 'o' || prefix == 'b') {
      Error(static_cast<Pos>(off_), std::string("invalid radix point in ") + LitName(prefix));
    }
    off_++;
    digsep |= digits(base, true);
  }
  // Catches a bare prefix such as 0x, and also 0x_, whose separator sets only bit 2.
  if ((digsep & 1) == 0) {
    Error(static_cast<Pos>(off_), std::string(LitName(prefix)) + " has no digits");
  }
  // In a hexadecimal number the letter e was already taken as a digit, so 0x1e3 is an integer and
  // only p can start its exponent.
  unsigned char e = Lower(cur());
  if (e == 'e' || e == 'p') {
    std::string written(1, src_[off_]);
    if (e == 'e' && prefix != 0 && prefix != '0') {
      Error(static_cast<Pos>(off_), "'" + written + "' exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      Error(static_cast<Pos>(off_), "'" + written + "' exponent requires hexadecimal mantissa");
    }
    off_++;
    tok = Tok::Float;
    if (cur() == '+' || cur() == '-') off_++;
    // Exponent digits are decimal even after a hexadecimal mantissa, and are not checked against
    // the base of the number.
    int ds = digits(10, false);
    digsep |= ds;
    if ((ds & 1) == 0) Error(static_cast<Pos>(off_), "exponent has no digits");
  } else if (prefix == 'x' && tok == Tok::Float) {
    Error(static_cast<Pos>(off_), "hexadecimal mantissa requires a 'p' exponent");
  }
  if (cur() == 'i') {
    tok = Tok::Imag;
    off_++;
  }
  std::string_view lit = src_.substr(start, off_ - start);
  // Only an integer is held to octal digits: 089 is an error at the 8, while 089.5 and 089i are
  // valid decimal values.
  if (tok == Tok::Int && invalid >= 0) {
    std::string msg = "invalid digit '";
    msg += src_[static_cast<size_t>(invalid)];
    msg += "' in ";
    msg += LitName(prefix);
    Error(static_cast<Pos>(invalid), std::move(msg));
  }
  // The search over the whole literal runs only if a separator was seen in the mantissa or the
  // exponent.
  if (digsep & 2) {
    int i = InvalidSeparator(lit);
    if (i >= 0) Error(static_cast<Pos>(start) + i, "'_' must separate successive digits");
  }
  return tok;
}

// Starts just past the backslash. On failure off_ stays at the offending character, so a closing
// quote there is not swallowed and still ends the literal.
bool Scanner::ScanEscape(char quote) {
  size_t n = src_.size();
  size_t offs = off_;
  if (off_ >= n) {
    Error(static_cast<Pos>(offs), "escape sequence not terminated");
    return false;
  }
  int digitsLeft;
  int base;
  uint32_t max;
  char c = src_[off_];
  switch (c) {
    case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case '\\':
      off_++;
      return true;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
      // The first digit is not consumed here, so all three go through the loop below; \400 comes
      // to 256 and fails the limit.
      digitsLeft = 3; base = 8; max = 255;
      break;
    case 'x': off_++; digitsLeft = 2; base = 16; max = 255; break;
    case 'u': off_++; digitsLeft = 4; base = 16; max = 0x10FFFF; break;
    case 'U': off_++; digitsLeft = 8; base = 16; max = 0x10FFFF; break;
    default:
      // Only the quote of the surrounding literal may be escaped: \" in a string, \' in a rune.
      if (c == quote) {
        off_++;
        return true;
      }
      Error(static_cast<Pos>(offs), "unknown escape sequence");
      return false;
  }
  uint32_t x = 0;
  for (; digitsLeft > 0; digitsLeft--) {
    if (off_ >= n) {
      Error(static_cast<Pos>(off_), "escape sequence not terminated");
      return false;
    }
    int d = DigitVal(static_cast<unsigned char>(src_[off_]));
    if (d >= base) {
      char32_t cp;
      bool ok;
      DecodeUtf8(src_, off_, &cp, &ok);
      Error(static_cast<Pos>(off_), "illegal character " + FormatCodePoint(cp) + " in escape sequence");
      return false;
    }
    x = x * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    off_++;
  }
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    Error(static_cast<Pos>(offs), "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

void Scanner::ScanString() {
  const size_t n = src_.size();
  const char* s = src_.data();
  const size_t start = off_;
  size_t i = off_ + 1;
  for (;;) {
    while (i < n && IsPlainAscii(s[i]) && s[i] != '"' && s[i] != '\\' && s[i] != '\n') i++;
    // The line feed is left unread, so Next can still turn it into a semicolon and the following
    // line scans normally.
    if (i >= n || s[i] == '\n') {
      off_ = i;
      Error(static_cast<Pos>(start), "string literal not terminated");
      return;
    }
    if (s[i] == '"') {
      off_ = i + 1;
      return;
    }
    if (s[i] == '\\') {
      // ScanEscape works on off_, so the local index is stored before the call and read back after
      // it. Its result can be ignored, because the error is already in the list.
      off_ = i + 1;
      ScanEscape('"');
      i = off_;
      continue;
    }
    char32_t cp;
    // Reached for NUL and for bytes from 0x80 up, which Decode checks and steps over.
    i += static_cast<size_t>(Decode(i, &cp));
  }
}

void Scanner::ScanRawString() {
  const size_t n = src_.size();
  const char* s = src_.data();
  const size_t start = off_;
  size_t i = off_ + 1;
  // Backslashes and line feeds are ordinary here; only a backquote or the end of the text stops
  // the scan.
  for (;;) {
    while (i < n && IsPlainAscii(s[i]) && s[i] != '`') i++;
    if (i >= n) {
      off_ = i;
      Error(static_cast<Pos>(start), "raw string literal not terminated");
      return;
    }
    if (s[i] == '`') {
      off_ = i + 1;
      return;
    }
    char32_t cp;
    i += static_cast<size_t>(Decode(i, &cp));
  }
}

void Scanner::ScanRune() {
  size_t n = src_.size();
  size_t start = off_;
  off_++;
  // Counts characters, not bytes, with an escape as one. Scanning on to the closing quote keeps
  // 'ab' a single token with a single error.
  int count = 0;
  bool valid = true;
  for (;;) {
    if (off_ >= n || src_[off_] == '\n') {
      if (valid) {
        Error(static_cast<Pos>(start), "rune literal not terminated");
        valid = false;
      }
      break;
    }
    auto c = static_cast<unsigned char>(src_[off_]);
    if (c == '\'') {
      off_++;
      break;
    }
    count++;
    if (c == '\\') {
      off_++;
      // Clearing valid prevents a second complaint: after the bad escape in '\q' the q is counted
      // too, which would make two characters.
      if (!ScanEscape('\'')) valid = false;
      continue;
    }
    if (c >= 0x80 || c == 0) {
      char32_t cp;
      off_ += static_cast<size_t>(Decode(off_, &cp));
    } else {
      off_++;
    }
  }
  if (valid && count != 1) Error(static_cast<Pos>(start), "illegal rune literal");
}

void Scanner::ScanComment() {
  const size_t n = src_.size();
  const char* s = src_.data();
  const size_t start = off_;
  size_t i = off_ + 2;
  if (s[off_ + 1] == '/') {
    for (;;) {
      while (i < n && IsPlainAscii(s[i]) && s[i] != '\n') i++;
      if (i >= n || s[i] == '\n') break;
      char32_t cp;
      i += static_cast<size_t>(Decode(i, &cp));
    }
    // The line feed stays outside the comment and is handled by Next.
    off_ = i;
    return;
  }
  for (;;) {
    while (i < n && IsPlainAscii(s[i]) && s[i] != '*') i++;
    if (i >= n) {
      off_ = i;
      Error(static_cast<Pos>(start), "comment not terminated");
      return;
    }
    if (s[i] == '*') {
      if (i + 1 < n && s[i + 1] == '/') {
        off_ = i + 2;
        return;
      }
      i++;
      continue;
    }
    char32_t cp;
    i += static_cast<size_t>(Decode(i, &cp));
  }
}

// Comments come back as tokens of their own. A semicolon has the text ";" if written and "\n" if
// inserted, so callers can tell them apart. After the end, each further call returns Eof again.
Token Scanner::Next() {
  size_t n = src_.size();
  for (;;) {
    {
      size_t i = off_;
      const char* s = src_.data();
      while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        // A line feed is white space only while no statement can end here; otherwise the loop
        // stops on it and the switch makes it a semicolon.
        if ((kByteClasses[c] & kBlankByte) || (c == '\n' && !insertSemi_)) {
          i++;
        } else {
          break;
        }
      }
      off_ = i;
    }
    Token t;
    t.pos = static_cast<Pos>(off_);
    if (off_ >= n) {
      // A last statement without a line end still gets its semicolon; the flag is cleared, so the
      // next call gives Eof.
      if (insertSemi_) {
        insertSemi_ = false;
        t.tok = Tok::Semicolon;
        t.lit = "\n";
        return t;
      }
      t.tok = Tok::Eof;
      return t;
    }
    size_t start = off_;
    auto c = static_cast<unsigned char>(src_[off_]);
    // Gives NUL past the end, which matches no operator character.
    auto next = [&](size_t k) -> char { return off_ + k < n ? src_[off_ + k] : '\0'; };
    auto op = [&](Tok tk, size_t width) {
      off_ += width;
      t.tok = tk;
    };
    if (IsAsciiLetter(c)) {
      off_++;
      ScanIdentifier();
      t.lit = src_.substr(start, off_ - start);
      t.tok = LookupKeyword(t.lit);
      insertSemi_ = EndsStatement(t.tok);
      return t;
    }
    if (IsDecimal(c) || (c == '.' && IsDecimal(static_cast<unsigned char>(next(1))))) {
      // The fast path is skipped for a number that starts with a period, such as .5, as it needs a
      // digit first.
      t.tok = IsDecimal(c) && ScanPlainDecimal() ? Tok::Int : ScanNumber();
      t.lit = src_.substr(start, off_ - start);
      insertSemi_ = EndsStatement(t.tok);
      return t;
    }
    switch (c) {
      case '\n':
        off_++;
        insertSemi_ = false;
        t.tok = Tok::Semicolon;
        t.lit = "\n";
        return t;
      case '"':
        ScanString();
        t.tok = Tok::String;
        break;
      case '`':
        ScanRawString();
        t.tok = Tok::String;
        break;
      case '\'':
        ScanRune();
        t.tok = Tok::Char;
        break;
      case ':': next(1) == '=' ? op(Tok::Define, 2) : op(Tok::Colon, 1); break;
      case '.':
        // Two periods alone make no token of their own and come out as two separate ones.
        if (next(1) == '.' && next(2) == '.') {
          op(Tok::Ellipsis, 3);
        } else {
          op(Tok::Period, 1);
        }
        break;
      case ',': op(Tok::Comma, 1); break;
      case ';': op(Tok::Semicolon, 1); t.lit = ";"; insertSemi_ = false; return t;
      case '(': op(Tok::LParen, 1); break;
      case ')': op(Tok::RParen, 1); break;
      case '[': op(Tok::LBrack, 1); break;
      case ']': op(Tok::RBrack, 1); break;
      case '{': op(Tok::LBrace, 1); break;
      case '}': op(Tok::RBrace, 1); break;
      case '+':
        if (next(1) == '+') {
          op(Tok::Inc, 2);
        } else {
          next(1) == '=' ? op(Tok::AddAssign, 2) : op(Tok::Add, 1);
        }
        break;
      case '-':
        if (next(1) == '-') {
          op(Tok::Dec, 2);
        } else {
          next(1) == '=' ? op(Tok::SubAssign, 2) : op(Tok::Sub, 1);
        }
        break;
      case '*': next(1) == '=' ? op(Tok::MulAssign, 2) : op(Tok::Mul, 1); break;
      case '/':
        if (next(1) == '/' || next(1) == '*') {
          // The semicolon has to precede the comment that hides the line end. off_ does not move,
          // so the next call, with the flag now cleared, scans the comment itself.
          if (insertSemi_ && LineEndsAfter(off_)) {
            insertSemi_ = false;
            t.tok = Tok::Semicolon;
            t.lit = "\n";
            return t;
          }
          ScanComment();
          // If the flag was still set here, the comment and any others after it lie before another
          // token on the same line, so no semicolon is due.
          insertSemi_ = false;
          t.tok = Tok::Comment;
          t.lit = src_.substr(start, off_ - start);
          return t;
        }
        next(1) == '=' ? op(Tok::QuoAssign, 2) : op(Tok::Quo, 1);
        break;
      case '%': next(1) == '=' ? op(Tok::RemAssign, 2) : op(Tok::Rem, 1); break;
      case '^': next(1) == '=' ? op(Tok::XorAssign, 2) : op(Tok::Xor, 1); break;
      case '~': op(Tok::Tilde, 1); break;
      case '<':
        // The longest operator wins, so a<-b gives an arrow and not a comparison with a negated b.
        if (next(1) == '-') {
          op(Tok::Arrow, 2);
        } else if (next(1) == '<') {
          next(2) == '=' ? op(Tok::ShlAssign, 3) : op(Tok::Shl, 2);
        } else {
          next(1) == '=' ? op(Tok::Leq, 2) : op(Tok::Lss, 1);
        }
        break;
      case '>':
        if (next(1) == '>') {
          next(2) == '=' ? op(Tok::ShrAssign, 3) : op(Tok::Shr, 2);
        } else {
          next(1) == '=' ? op(Tok::Geq, 2) : op(Tok::Gtr, 1);
        }
        break;
      case '=': next(1) == '=' ? op(Tok::Eql, 2) : op(Tok::Assign, 1); break;
      case '!': next(1) == '=' ? op(Tok::Neq, 2) : op(Tok::Not, 1); break;
      case '&':
        // And-not is tried before the plain forms, otherwise &^ would split into an and followed
        // by a xor.
        if (next(1) == '^') {
          next(2) == '=' ? op(Tok::AndNotAssign, 3) : op(Tok::AndNot, 2);
        } else if (next(1) == '&') {
          op(Tok::LAnd, 2);
        } else {
          next(1) == '=' ? op(Tok::AndAssign, 2) : op(Tok::And, 1);
        }
        break;
      case '|':
        if (next(1) == '|') {
          op(Tok::LOr, 2);
        } else {
          next(1) == '=' ? op(Tok::OrAssign, 2) : op(Tok::Or, 1);
        }
        break;
      default: {
        char32_t cp;
        int w = Decode(off_, &cp);
        off_ += static_cast<size_t>(w);
        if (IsLetter(cp)) {
          ScanIdentifier();
          t.lit = src_.substr(start, off_ - start);
          // No keyword lookup is needed, since Go keywords are all ASCII.
          t.tok = Tok::Ident;
          insertSemi_ = EndsStatement(t.tok);
          return t;
        }
        // Decode has already reported a byte order mark, so it is not reported twice.
        if (cp != kBom) Error(t.pos, "illegal character " + FormatCodePoint(cp));
        t.tok = Tok::Illegal;
        t.lit = src_.substr(start, off_ - start);
        return t;  // keeps the semicolon state of the token before
      }
    }
    // Operators and quoted literals take their text from the source here, quotes and escapes
    // included.
    if (t.lit.empty()) t.lit = src_.substr(start, off_ - start);
    insertSemi_ = EndsStatement(t.tok);
    return t;
  }
}

}  // namespace quorvel::platform::gosrc
