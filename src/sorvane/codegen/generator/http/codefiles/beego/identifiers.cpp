#include "sorvane/codegen/generator/http/codefiles/beego/identifiers.h"

#include "codegen/golang/goify.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

namespace {

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsGoIdentifier(std::string_view s) {
  if (s.empty() || IsDigit(static_cast<unsigned char>(s.front()))) return false;
  for (unsigned char c : s) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
  }
  return true;
}

bool IsGoKeyword(std::string_view s) {
  static constexpr std::string_view kKeywords[] = {
      "break",  "case",   "chan",   "const", "continue", "default", "defer", "else",   "fallthrough",
      "for",    "func",   "go",     "goto",  "if",       "import",  "interface", "map", "package",
      "range",  "return", "select", "struct", "switch",  "type",    "var"};
  for (std::string_view k : kKeywords) {
    if (s == k) return true;
  }
  return false;
}

std::string GoIdentifier(std::string_view name) {
  if (IsGoIdentifier(name)) return std::string(name);
  return ::quorvel::codegen::golang::Goify(name, false);
}

std::string GoPackageName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) out += IsLetter(c) || IsDigit(c) ? static_cast<char>(c) : '_';
  if (out.empty() || IsDigit(static_cast<unsigned char>(out.front()))) out = "_" + out;
  if (IsGoKeyword(out)) out += "_";
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
