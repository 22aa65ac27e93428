/*
 * Turns a raw request target into a decoded path and a parameter list. ReadTarget drops the
 * fragment, splits at "?", decodes the first piece as the path and passes the second to ReadQuery,
 * which splits at "&" and then "=". All splitting is done on the raw text and decoding comes last,
 * so an escaped separator such as %26 stays inside its value. ReadTarget does not call OriginForm;
 * an absolute-form target handed straight to it keeps scheme and host in the path.
 */
#include "web/framework/request_target.h"

#include <set>

namespace quorvel::web::framework {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Calls fn with every piece of s between separators d, blanks around it
// dropped; empty pieces are passed over.
template <typename Fn>
void Split(std::string_view s, char d, Fn fn) {
  size_t begin = 0;
  // The index runs one past the last character, so the end of s closes the final piece as a
  // separator would.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != d) continue;
    size_t b = begin, e = i;
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    if (b < e) fn(s.substr(b, e - b));
    begin = i + 1;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// On false, value may hold a partial number; use it only after true.
bool Hex(std::string_view s, size_t at, size_t count, int& value) {
  if (at + count > s.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const int d = HexValue(s[i]);
    if (d < 0) return false;
    value = value * 16 + d;
  }
  return true;
}

// A code point below U+110000 as UTF-8; surrogates give nothing.
void AppendUtf8(std::string& out, int code) {
  auto put = [&out](int c) { out += static_cast<char>(c); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    // For example %u00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code >= 0xD800 && code < 0xE000) {
    return;
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

void ReadQuery(std::string_view query, HeaderList& params) {
  // A piece given twice is taken once.
  std::set<std::string_view> seen;
  Split(query, '&', [&](std::string_view piece) {
    // Compared before decoding: "a=1&a=1" gives one parameter, "a=1&a=%31" gives two.
    if (!seen.insert(piece).second) return;
    std::string_view key, value;
    bool first = true;
    // The first part is the key; the last of the others is the value.
    Split(piece, '=', [&](std::string_view part) {
      if (first) {
        key = part;
        first = false;
      } else {
        value = part;
      }
    });
    // "a=b=c" gives a the value c, "a" alone gives an empty value, and a piece of "=" only gives
    // nothing.
    if (!key.empty()) params.emplace_back(DecodeUrl(key, true), DecodeUrl(value, true));
  });
}

}  // namespace

std::string DecodeUrl(std::string_view s, bool plusIsBlank) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    int value = 0;
    if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == 'u' && Hex(s, i + 2, 4, value)) {
      AppendUtf8(out, value);
      // The loop's own step adds one more, passing all six characters of the escape.
      i += 5;
    } else if (s[i] == '%' && i + 1 < s.size() && s[i + 1] != 'u' && Hex(s, i + 1, 2, value)) {
      out += static_cast<char>(value);
      i += 2;
    } else if (plusIsBlank && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string OriginForm(std::string_view target) {
  size_t schemeEnd = 0;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.size() < scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i) {
      const char c = target[i] >= 'A' && target[i] <= 'Z' ? static_cast<char>(target[i] - 'A' + 'a') : target[i];
      same = c == scheme[i];
    }
    if (same) schemeEnd = scheme.size();
  }
  if (schemeEnd == 0) return std::string(target);
  const size_t pathStart = target.find_first_of("/?#", schemeEnd);
  if (pathStart == std::string_view::npos) return "/";
  if (target[pathStart] == '/') return std::string(target.substr(pathStart));
  return "/" + std::string(target.substr(pathStart));
}

bool ReadTarget(std::string_view target, std::string& path, HeaderList& params) {
  target = target.substr(0, target.find('#'));
  int count = 0;
  Split(target, '?', [&](std::string_view piece) {
    if (count == 0) path = DecodeUrl(piece, false);
    if (count == 1) ReadQuery(piece, params);
    ++count;
  });
  return count <= 2;
}

}  // namespace quorvel::web::framework
