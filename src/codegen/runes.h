// Code points of UTF-8 text and the Unicode character classes the naming
// helpers rely on. The classes follow Go's unicode package (letters are the
// L* categories, digits Nd, lower Ll, upper Lu, white space the White_Space
// property), so names are cased the same way whatever script they use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::codegen {

using Rune = char32_t;

// The replacement character that stands for a byte that starts no valid
// UTF-8 sequence.
inline constexpr Rune kRuneError = 0xFFFD;

// One code point read from UTF-8 text: size is its length in bytes; a byte
// that starts no valid sequence gives valid false, size 1 and kRuneError.
struct DecodedRune {
  Rune rune;
  size_t size;
  bool valid;
};
DecodedRune DecodeRuneAt(std::string_view s, size_t i);

// Decodes UTF-8; every byte that starts no valid sequence becomes one
// kRuneError, as Go's conversion of a string to runes does.
std::vector<Rune> DecodeRunes(std::string_view s);

// Encodes code points as UTF-8.
std::string EncodeRunes(const std::vector<Rune>& runes);
void AppendRune(std::string& out, Rune r);

bool IsLetter(Rune r);
bool IsDigit(Rune r);
bool IsLowerLetter(Rune r);
bool IsUpperLetter(Rune r);
bool IsSpace(Rune r);

// Simple (one-to-one) case mappings.
Rune ToLowerRune(Rune r);
Rune ToUpperRune(Rune r);

}  // namespace quorvel::codegen
