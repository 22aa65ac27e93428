// Parses arbitrary bytes as a Go file in both error modes, walks the
// result and prints what parsed, so that crashes, hangs and sanitizer
// reports surface. What the printer writes for a file that parsed must parse
// again, and printing that must give the same bytes: a formatter whose
// output it cannot read back, or that moves text on every run, would break
// the generated sources it finishes. The reference formatter itself moves
// text on a second run in a few corners (a block comment that ends a line
// before a declaration, for one); a second print that differs is a fault
// only where the reference formatter, given the same text, prints something
// else than ours.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/resolve.h"

using namespace quorvel::platform::gosrc;

namespace {

[[noreturn]] void Broken(const char* property, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\n--- first ---\n%s\n--- second ---\n%s\n", property, first.c_str(), second.c_str());
  std::abort();
}

// What the reference formatter prints for text, or nullopt when it cannot
// be run or refuses the text.
std::optional<std::string> ReferencePrint(const std::string& text) {
  // Through files and system(), which waits through signals: the fuzzer's
  // timers would cut a pipe read short.
  char in[] = "/tmp/fuzz-gosrc-XXXXXX";
  const int fd = mkstemp(in);
  if (fd < 0) return std::nullopt;
  close(fd);
  const std::string out = std::string(in) + ".out";
  std::ofstream(in, std::ios::binary) << text;
  std::optional<std::string> got;
  if (std::system(("gofmt " + std::string(in) + " > " + out + " 2>/dev/null").c_str()) == 0) {
    std::ifstream f(out, std::ios::binary);
    got = std::string(std::istreambuf_iterator<char>(f), {});
  }
  unlink(in);
  unlink(out.c_str());
  return got;
}

// printed is what the printer made of a file that parsed without errors,
// with its imports sorted or not.
void CheckReprint(const std::string& printed, bool sorted) {
  auto again = ParseFile("fuzz.go", printed);
  if (again->file() == nullptr || !again->ok()) Broken("printed text does not parse", printed, again->ErrorText());
  if (sorted) SortImports(*again);
  const std::string reprinted = PrintFile(*again);
  if (reprinted != printed && ReferencePrint(printed) != reprinted) {
    Broken("printing the printed text changed it", printed, reprinted);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string src(reinterpret_cast<const char*>(data), size);
  for (bool all : {false, true}) {
    auto sf = ParseFile("fuzz.go", src, {.allErrors = all});
    for (const auto& e : sf->errors()) {
      if (e.line < 1 || e.column < 1) __builtin_trap();
    }
    if (sf->file() == nullptr || !sf->ok()) continue;
    if (!all) CheckReprint(PrintFile(*sf), false);
    Resolve(*sf->file());
    // What finishing a generated file does: drop unused imports, then sort.
    std::vector<std::pair<std::string, std::string>> unused;
    for (const auto& group : ImportGroups(*sf)) {
      for (ImportSpec* spec : group) {
        if (!ImportUsed(*sf->file(), spec)) {
          unused.emplace_back(spec->name != nullptr ? std::string(spec->name->name) : "",
                              ImportPath(spec));
        }
      }
    }
    for (const auto& [name, path] : unused) DeleteImport(*sf, name, path);
    SortImports(*sf);
    const std::string printed = PrintFile(*sf);
    if (!all) CheckReprint(printed, true);
    for (CommentGroup* g : sf->file()->comments) (void)sf->Line(NodePos(g));
  }
  return 0;
}
