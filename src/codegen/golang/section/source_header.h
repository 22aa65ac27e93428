// The "source-header" section that starts every generated Go source: the
// package clause and the import lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codegen/file.h"
#include "platform/tmpl/fields.h"

namespace quorvel::codegen::golang::section {

// One import of a generated Go source. An import named "//" or "//_" is
// written as a comment line: present in the source but disabled, for the
// developer to enable later.
struct ImportSpec {
  std::string Name;  // empty for a plain import
  std::string Path;

  // The import line's text: the quoted path, preceded by the name and a
  // blank when the name is not empty.
  std::string Code() const;

  // Templates read Name and Path, and call Code as a method.
  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("*section.ImportSpec",
      platform::tmpl::Field("Name", &ImportSpec::Name),
      platform::tmpl::Field("Path", &ImportSpec::Path),
      platform::tmpl::Method("Code", &ImportSpec::Code));
};

ImportSpec SimpleImport(std::string_view path);
ImportSpec NewImport(std::string_view name, std::string_view path);

// The "source-header" section: an empty line, the package clause, then the
// imports (one on the import line itself, several in a parenthesised block)
// and an empty line. Its data map holds "Title" (not written), "Pkg" and
// "Imports".
SectionTemplate Header(std::string_view title, std::string_view pkg, const std::vector<ImportSpec>& imports);

}  // namespace quorvel::codegen::golang::section
