// The "source-header" section that starts every generated Scala source: the
// package line and the import lines, each import after an empty line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codegen/file.h"
#include "platform/tmpl/fields.h"

namespace quorvel::codegen::scala::section {

// One import of a generated Scala source, for example a package with a
// selector in braces. The name is never written.
struct ImportSpec {
  std::string Name;
  std::string Path;

  // The path unchanged.
  std::string Code() const;

  // Templates read Name and Path, and call Code as a method.
  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("*section.ImportSpec",
      platform::tmpl::Field("Name", &ImportSpec::Name),
      platform::tmpl::Field("Path", &ImportSpec::Path),
      platform::tmpl::Method("Code", &ImportSpec::Code));
};

ImportSpec SimpleImport(std::string_view path);

// The "source-header" section: an empty line and the package line; when
// there are imports, an empty line and each import as an empty line and
// "import PATH"; then an empty line. Its data map holds "Title" (not
// written), "Pkg" and "Imports".
SectionTemplate Header(std::string_view title, std::string_view pkg, const std::vector<ImportSpec>& imports);

}  // namespace quorvel::codegen::scala::section
