// Decoding UTF-8 one code point at a time, strictly: overlong forms,
// surrogates and values past U+10FFFF are not UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::maubrey::codegen::support {

// One UTF-8 sequence at s[i]: its code point and length, or ok false for a
// byte that does not start a valid sequence.
struct Rune {
  char32_t r = 0;
  size_t len = 1;
  bool ok = false;
};

inline Rune DecodeRune(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1, true};
  int n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return {};
  char32_t r = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 2) return {};
    r = (r << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (r < kMin[n] || (r >= 0xD800 && r <= 0xDFFF) || r > 0x10FFFF) return {};
  return {r, static_cast<size_t>(n), true};
}

}  // namespace quorvel::maubrey::codegen::support
