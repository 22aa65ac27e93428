// Parses arbitrary bytes as a Go file in both error modes, walks the
// result and prints what parsed, so that crashes, hangs and sanitizer
// reports surface.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/resolve.h"

using namespace quorvel::platform::gosrc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string src(reinterpret_cast<const char*>(data), size);
  for (bool all : {false, true}) {
    auto sf = ParseFile("fuzz.go", src, {.allErrors = all});
    for (const auto& e : sf->errors()) {
      if (e.line < 1 || e.column < 1) __builtin_trap();
    }
    if (sf->file() == nullptr || !sf->ok()) continue;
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
    (void)PrintFile(*sf);
    for (CommentGroup* g : sf->file()->comments) (void)sf->Line(NodePos(g));
  }
  return 0;
}
