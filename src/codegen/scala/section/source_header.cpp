/*
 * Prepares the opening section of a Scala source as a template plus its data; the text itself
 * appears only when the section is rendered.
 */
#include "codegen/scala/section/source_header.h"

#include <utility>

namespace quorvel::codegen::scala::section {

namespace tmpl = platform::tmpl;

namespace {

// The line breaks are output too, including the one right after the opening parenthesis. Package p
// with the single import a.B renders as "\npackage p\n\n\nimport a.B\n\n".
constexpr std::string_view kHeaderTemplate = R"(
package {{ .Pkg }}
{{ if .Imports }}
{{ range .Imports }}
import {{ .Code }}
{{ end }}{{ end }}
)";

}  // namespace

std::string ImportSpec::Code() const { return Path; }

ImportSpec SimpleImport(std::string_view path) { return ImportSpec{"", std::string(path)}; }

SectionTemplate Header(std::string_view title, std::string_view pkg, const std::vector<ImportSpec>& imports) {
  tmpl::List list;
  list.reserve(imports.size());
  for (const ImportSpec& spec : imports) list.push_back(tmpl::ValueOf(spec));
  tmpl::Map data;
  data["Title"] = tmpl::Value(std::string(title));
  data["Pkg"] = tmpl::Value(std::string(pkg));
  // The keys must match the names the template reads, so rename them in both places.
  data["Imports"] = tmpl::Value(std::move(list));
  SectionTemplate section;
  section.Name = "source-header";
  section.Source = std::string(kHeaderTemplate);
  section.Data = tmpl::Value(std::move(data));
  return section;
}

}  // namespace quorvel::codegen::scala::section
