// Prints a file whose declaration and package comments are arbitrary bytes,
// so that the re-laying of doc comments meets every shape of text: the
// input is split at line ends, the first half goes before the package
// clause and the rest before a function, each line as a "//" comment; a
// leading byte of '*' writes the second half as one block comment instead.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"

using namespace quorvel::platform::gosrc;

namespace {

std::string LineComments(std::string_view text) {
  std::string out;
  for (;;) {
    size_t nl = text.find('\n');
    out += "//";
    out += text.substr(0, nl);
    out += '\n';
    if (nl == std::string_view::npos) return out;
    text.remove_prefix(nl + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  bool block = !in.empty() && in[0] == '*';
  if (block) in.remove_prefix(1);
  size_t half = in.size() / 2;
  while (half < in.size() && in[half] != '\n') half++;
  std::string_view pkg = in.substr(0, half), decl = in.substr(half < in.size() ? half + 1 : half);
  std::string src = LineComments(pkg) + "package p\n\n";
  if (block) {
    if (decl.find("*/") != std::string_view::npos) return 0;
    src += "/*" + std::string(decl) + "*/\n";
  } else {
    src += LineComments(decl);
  }
  src += "func F() {}\n";
  auto sf = ParseFile("fuzz.go", src);
  if (!sf->ok() || sf->file() == nullptr) return 0;
  std::string out = PrintFile(*sf);
  // The result must parse again: re-laying never breaks the file.
  auto again = ParseFile("fuzz.go", out);
  if (!again->ok()) __builtin_trap();
  return 0;
}
