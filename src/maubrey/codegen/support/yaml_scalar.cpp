#include "maubrey/codegen/support/yaml_scalar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "maubrey/codegen/support/utf8.h"
#include "platform/yaml/resolve.h"

namespace quorvel::maubrey::codegen::support {

namespace {

// Characters a plain scalar may hold: printable, no tab, none of YAML 1.1's
// line breaks (NEL, LS, PS) and no byte order mark.
bool PlainChar(char32_t r) {
  if (r < 0x20 || r == 0x7F) return false;
  if (r >= 0x80 && r <= 0x9F) return false;
  if (r == 0x2028 || r == 0x2029 || r == 0xFEFF || r == 0xFFFE || r == 0xFFFF) return false;
  return true;
}

bool EqualsFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Words a YAML 1.1 reader resolves to booleans or null (any case, which is a
// little wider than the standard's list of spellings).
bool SpecialWord(std::string_view t) {
  static constexpr std::array<std::string_view, 10> kWords = {"y", "n", "yes", "no", "true", "false",
                                                              "on", "off", "null", "~"};
  for (auto w : kWords) {
    if (EqualsFold(t, w)) return true;
  }
  return t == "<<" || t == "=";
}

// Text that a YAML 1.1 reader types as anything but text: numbers (also
// 1e3, 0x1F, 1_000, .inf), dates, and sexagesimal numbers (1:30), which some
// readers take for numbers.
bool TypedAsNonText(std::string_view t) {
  auto resolved = platform::yaml::Resolve("", t);
  if (!resolved || resolved->tag != platform::yaml::kStrTag) return true;
  return platform::yaml::IsTimestamp(t) || platform::yaml::IsBase60Float(t);
}

constexpr std::string_view kIndicators = "-?:,[]{}#&*!|>'\"%@`";

}  // namespace

bool IsPlainYamlScalar(std::string_view t) {
  if (t.empty()) return true;
  if (kIndicators.find(t.front()) != std::string_view::npos) return false;
  if (t.front() == ' ' || t.back() == ' ') return false;
  if (t.back() == ':') return false;
  if (t.find(": ") != std::string_view::npos || t.find(" #") != std::string_view::npos) return false;
  for (size_t i = 0; i < t.size();) {
    Rune r = DecodeRune(t, i);
    if (!r.ok || !PlainChar(r.r)) return false;
    i += r.len;
  }
  // A line of its own that reads "---" or "..." cannot occur (every value
  // follows a key or "- "), but a value starting so is still quoted for
  // readers that look at it.
  if (t.starts_with("---") || t.starts_with("...")) return false;
  if (SpecialWord(t) || TypedAsNonText(t)) return false;
  return true;
}

std::string DoubleQuotedYaml(std::string_view t) {
  std::string out = "\"";
  char buf[16];
  for (size_t i = 0; i < t.size();) {
    Rune r = DecodeRune(t, i);
    if (!r.ok) {
      // Not UTF-8: the byte cannot be kept as it is in a YAML stream.
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(t[i]));
      out += buf;
      i += 1;
      continue;
    }
    switch (r.r) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 0: out += "\\0"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\v': out += "\\v"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case 0x1B: out += "\\e"; break;
      case 0x85: out += "\\N"; break;
      case 0x2028: out += "\\L"; break;
      case 0x2029: out += "\\P"; break;
      default:
        if (r.r < 0x20 || r.r == 0x7F || (r.r >= 0x80 && r.r <= 0x9F)) {
          std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(r.r));
          out += buf;
        } else if (r.r == 0xFEFF || r.r == 0xFFFE || r.r == 0xFFFF) {
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(r.r));
          out += buf;
        } else {
          out.append(t.substr(i, r.len));
        }
    }
    i += r.len;
  }
  out += "\"";
  return out;
}

std::string YamlScalar(std::string_view t) {
  return IsPlainYamlScalar(t) ? std::string(t) : DoubleQuotedYaml(t);
}

std::string YamlKey(std::string_view t, int indent) {
  // Bytes, not characters: a safe over-estimate of the key's length.
  constexpr size_t kMaxImplicitKey = 1000;
  std::string scalar = YamlScalar(t);
  if (scalar.size() <= kMaxImplicitKey) return scalar;
  return "? " + DoubleQuotedYaml(t) + "\n" + std::string(static_cast<size_t>(indent), ' ');
}

}  // namespace quorvel::maubrey::codegen::support
