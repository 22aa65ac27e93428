/*
 * Converts UTF-8 text to code points and back, and classifies and case-maps single code points.
 * Decoding steps through the text by the size each read reports; encoding appends rune by rune to
 * one string. The class and case functions answer ASCII themselves and turn to utf8proc for higher
 * values. Bad input raises no error: an undecodable byte or unencodable value becomes kRuneError.
 */
#include "codegen/runes.h"

#include <utf8proc.h>

namespace quorvel::codegen {

namespace {

utf8proc_category_t Category(Rune r) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(r));
}

}  // namespace

// i must be below s.size(), since the byte is read before any length check. The bytes E2 82 AC
// give 0x20AC with size 3; cut short to E2 82 they give kRuneError with size 1, so DecodeRunes
// tries again at 82.
DecodedRune DecodeRuneAt(std::string_view s, size_t i) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  if (p[i] < 0x80) return {p[i], 1, true};
  utf8proc_int32_t cp = 0;
  utf8proc_ssize_t n = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  if (n <= 0 || cp < 0) return {kRuneError, 1, false};
  return {static_cast<Rune>(cp), static_cast<size_t>(n), true};
}

std::vector<Rune> DecodeRunes(std::string_view s) {
  std::vector<Rune> out;
  // A rune takes at least one byte, so the byte count is an upper bound and the loop never
  // reallocates.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    DecodedRune d = DecodeRuneAt(s, i);
    out.push_back(d.rune);
    i += d.size;
  }
  return out;
}

void AppendRune(std::string& out, Rune r) {
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
    return;
  }
  utf8proc_uint8_t buf[4];
  utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(r), buf);
  // A value above 0x10FFFF has no UTF-8 form and yields no bytes here.
  if (n <= 0) {
    n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(kRuneError), buf);
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

std::string EncodeRunes(const std::vector<Rune>& runes) {
  std::string out;
  out.reserve(runes.size());
  for (Rune r : runes) AppendRune(out, r);
  return out;
}

bool IsLetter(Rune r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  switch (Category(r)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    // Title-case letters such as U+01C5 are letters, yet neither IsLowerLetter nor IsUpperLetter
    // accepts them.
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool IsDigit(Rune r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return Category(r) == UTF8PROC_CATEGORY_ND;
}

bool IsLowerLetter(Rune r) {
  if (r < 0x80) return r >= 'a' && r <= 'z';
  return Category(r) == UTF8PROC_CATEGORY_LL;
}

bool IsUpperLetter(Rune r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z';
  return Category(r) == UTF8PROC_CATEGORY_LU;
}

bool IsSpace(Rune r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    // 0x85 is a control character by category and 0xA0 falls under the range test below, so both
    // must be listed here.
    case 0x85:
    case 0xA0:
      return true;
    default:
      break;
  }
  if (r < 0x100) return false;
  switch (Category(r)) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    default:
      return false;
  }
}

Rune ToLowerRune(Rune r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + ('a' - 'A') : r;
  return static_cast<Rune>(utf8proc_tolower(static_cast<utf8proc_int32_t>(r)));
}

Rune ToUpperRune(Rune r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - ('a' - 'A') : r;
  // utf8proc upper-cases the sharp s to U+1E9E, which is no simple case
  // mapping of Unicode's: the sharp s has no one-character upper case.
  if (r == 0xDF) return r;
  return static_cast<Rune>(utf8proc_toupper(static_cast<utf8proc_int32_t>(r)));
}

}  // namespace quorvel::codegen
