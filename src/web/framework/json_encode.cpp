/*
 * Turns a JSON value into compact text by walking it recursively, with nested values appended to
 * one shared output string. Strings and object keys go through one escaping routine, which reads
 * them byte by byte: ASCII is copied or escaped directly, and anything else must first prove to be
 * a valid UTF-8 sequence. Numbers, booleans and null are left to the JSON library's own dump.
 */
#include "web/framework/json_encode.h"

#include <cstdint>

namespace quorvel::web::framework {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes exactly four hex digits, so code must not exceed 0xffff; the callers pass ASCII
// characters, U+2028 or U+2029. For '<' (0x3c) the digits are 003c.
void AppendEscape(std::string& out, uint32_t code) {
  out += "\\u";
  out += kHex[(code >> 12) & 0xf];
  out += kHex[(code >> 8) & 0xf];
  out += kHex[(code >> 4) & 0xf];
  out += kHex[code & 0xf];
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid
// (overlong forms, surrogates and values beyond U+10FFFF are invalid).
size_t ValidSequence(std::string_view s, size_t i, uint32_t& code) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  size_t n;
  uint32_t min;
  // The lead byte fixes the length and the smallest code allowed. 0xc0 and 0xc1 could only start
  // overlong forms, and 0xf5 and up only values beyond U+10FFFF, so they end in 0 like stray
  // continuation bytes.
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    n = 2, code = b0 & 0x1f, min = 0x80;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    n = 3, code = b0 & 0x0f, min = 0x800;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    n = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xc0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3f);
  }
  // The lead byte ranges still let some bad forms through: e0 80 80 decodes to 0, below min, and
  // ed a0 80 to the surrogate 0xd800.
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return n;
}

void Encode(std::string& out, const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, it.key());
        out += ':';
        Encode(out, it.value());
      }
      out += '}';
      return;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ',';
        first = false;
        Encode(out, item);
      }
      out += ']';
      return;
    }
    case nlohmann::json::value_t::string:
      AppendJsonString(out, v.get_ref<const std::string&>());
      return;
    default:
      // null, booleans and numbers: their compact forms need no escaping.
      out += v.dump();
      return;
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<':
        case '>':
        case '&': AppendEscape(out, c); break;
        default:
          if (c < 0x20) {
            AppendEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    uint32_t code = 0;
    size_t n = ValidSequence(s, i, code);
    // Only one byte is skipped, so reading resumes at the very next one: a string cut off after e2
    // 82 gives two replacement escapes.
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (code == 0x2028 || code == 0x2029) {
      AppendEscape(out, code);
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  out += '"';
}

std::string EncodeJson(const nlohmann::json& value) {
  std::string out;
  Encode(out, value);
  return out;
}

}  // namespace quorvel::web::framework
