/*
 * Parses a Go source, deletes its unused imports, sorts the rest and passes the printed tree
 * through a last import tidying. The text is worked on only in memory, and a parse or tidy failure
 * returns an Error instead of a partly finished source.
 */
#include "codegen/format/golang.h"

#include <set>
#include <string>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/resolve.h"
#include "platform/gosrc/tidy.h"

namespace quorvel::codegen::format {

namespace gosrc = ::quorvel::platform::gosrc;
using ::quorvel::platform::base::Error;
using ::quorvel::platform::base::Result;

Result<std::string> FinalizeGolangText(const std::string& path, std::string src) {
  auto sf = gosrc::ParseFile(path, src);
  if (!sf->ok() || sf->file() == nullptr) {
    std::string msgs = sf->ErrorText();
    if (!msgs.empty() && msgs.back() == '\n') msgs.pop_back();
    return Error{msgs + "\n========\nContent:\n" + src};
  }
  gosrc::File& file = *sf->file();
  gosrc::Resolve(file);
  // The first import of a path decides whether the path is used.
  std::set<std::string> seen;
  struct Drop {
    std::string name, path;
  };
  std::vector<Drop> drops;
  for (auto& group : gosrc::ImportGroups(*sf)) {
    for (const gosrc::ImportSpec* spec : group) {
      std::string p = gosrc::ImportPath(spec);
      // insert reports false for a repeated path: after a "x", a later b "x" is not tested and
      // never queued here.
      if (!seen.insert(p).second) continue;
      if (gosrc::ImportUsed(file, spec)) continue;
      drops.push_back(Drop{spec->name != nullptr ? std::string(spec->name->name) : "", p});
    }
  }
  // Deletion waits until the walk over the import groups is done, so the specs are not changed
  // while being read.
  for (auto& d : drops) (void)gosrc::DeleteImport(*sf, d.name, d.path);
  gosrc::SortImports(*sf);
  auto tidied = gosrc::TidyImports(path, gosrc::PrintFile(*sf));
  if (!tidied.ok()) return tidied.error();
  return std::move(*tidied);
}

}  // namespace quorvel::codegen::format
