#include "maubrey/codegen/support/names.h"

#include "platform/gostr/gostr.h"

namespace quorvel::maubrey::codegen::support {

namespace {

// Decodes one UTF-8 sequence at s[i]; an invalid byte decodes as itself with
// length 1 (it is then neither a control character nor a separator).
char32_t Decode(std::string_view s, size_t i, size_t* len) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    *len = 1;
    return 0xFFFD;
  }
  char32_t r = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 2) {
      *len = 1;
      return 0xFFFD;
    }
    r = (r << 6) | (cc & 0x3F);
  }
  *len = n;
  return r;
}

}  // namespace

std::optional<std::string> SegmentProblem(std::string_view value, bool emptyAllowed) {
  if (value.empty()) {
    if (emptyAllowed) return std::nullopt;
    return "must not be empty";
  }
  if (value == "." || value == "..") return "must not be \".\" or \"..\"";
  for (size_t i = 0; i < value.size();) {
    size_t len = 1;
    char32_t r = Decode(value, i, &len);
    if (r == '/') return "must not contain \"/\"";
    if (r == '\\') return "must not contain \"\\\"";
    if (r == 0) return "must not contain NUL";
    if (r < 0x20 || r == 0x7F || (r >= 0x80 && r <= 0x9F)) return "must not contain control characters";
    i += len;
  }
  return std::nullopt;
}

platform::base::Status CheckSegment(const std::string& key, std::string_view value, bool emptyAllowed) {
  if (auto problem = SegmentProblem(value, emptyAllowed)) {
    return platform::base::Error{platform::gostr::Format("%s %s cannot name a design file: it %s", key,
                                                         platform::gostr::Quote(value), *problem)};
  }
  return {};
}

}  // namespace quorvel::maubrey::codegen::support
