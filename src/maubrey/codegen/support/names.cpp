/*
 * Decides whether a text can be a single file or folder name, and words the refusal when it
 * cannot. SegmentProblem holds the rules and returns the first one broken; CheckSegment wraps that
 * reason in an error naming the option.
 */
#include "maubrey/codegen/support/names.h"

#include "maubrey/codegen/support/utf8.h"
#include "platform/gostr/gostr.h"

namespace quorvel::maubrey::codegen::support {

std::optional<std::string> SegmentProblem(std::string_view value, bool emptyAllowed) {
  if (value.empty()) {
    if (emptyAllowed) return std::nullopt;
    return "must not be empty";
  }
  // Only the whole value counts: "..a" and "a.b" pass.
  if (value == "." || value == "..") return "must not be \".\" or \"..\"";
  for (size_t i = 0; i < value.size();) {
    // Decoding is needed because the controls U+0080 to U+009F take two bytes in UTF-8, and their
    // second byte also occurs inside ordinary characters.
    Rune rune = DecodeRune(value, i);
    // A byte that is not UTF-8 is kept: it is neither a separator nor a
    // control character.
    const char32_t r = rune.ok ? rune.r : 0xFFFD;
    // This is 1 for an invalid byte, so the loop still moves on.
    const size_t len = rune.len;
    if (r == '/') return "must not contain \"/\"";
    if (r == '\\') return "must not contain \"\\\"";
    // NUL is tested before the control range, which would otherwise catch it with the general
    // message.
    if (r == 0) return "must not contain NUL";
    if (r < 0x20 || r == 0x7F || (r >= 0x80 && r <= 0x9F)) return "must not contain control characters";
    i += len;
  }
  return std::nullopt;
}

platform::base::Status CheckSegment(const std::string& key, std::string_view value, bool emptyAllowed) {
  // The reasons are worded to follow "it", as in: it must not contain "/".
  if (auto problem = SegmentProblem(value, emptyAllowed)) {
    return platform::base::Error{platform::gostr::Format("%s %s cannot name a design file: it %s", key,
                                                         platform::gostr::Quote(value), *problem)};
  }
  return {};
}

}  // namespace quorvel::maubrey::codegen::support
