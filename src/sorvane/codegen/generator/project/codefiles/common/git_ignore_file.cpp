/*
 * Builds .gitignore from fixed text with no placeholders, so every project gets the same patterns
 * and root has no influence on the result.
 */
#include "sorvane/codegen/generator/project/codefiles/common/common.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// Patterns without a slash match at any depth. The bracket forms stand for one character:
// *.[568vq] covers names such as main.6, and [568vq].out covers 6.out.
constexpr std::string_view kGitIgnoreTemplate = R"tmpl(# Compiled Object codefiles, Static and Dynamic libs (Shared Objects)
*.o
*.a
*.so

# Folders
_obj
_test

# Architecture specific extensions/prefixes
*.[568vq]
[568vq].out

*.cgo1.go
*.cgo2.c
_cgo_defun.c
_cgo_gotypes.go
_cgo_export.*

_testmain.go

*.exe
*.test
.log
.idea)tmpl";

}  // namespace

core::File GitIgnoreFile(const RootExpr& root) {
  (void)root;
  return SkipExistFile(".gitignore", {Section("git-ignore-content", kGitIgnoreTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
