#include "codegen/golang/section/source_header.h"

#include <utility>

#include "platform/gostr/gostr.h"

namespace quorvel::codegen::golang::section {

namespace tmpl = platform::tmpl;

namespace {

// "Block" is true when the imports go into a parenthesised block: when
// there are several, and also when the only import is a disabled one, since
// a commented-out line cannot complete "import " by itself (the source would
// take its next declaration as the import).
constexpr std::string_view kHeaderTemplate = R"(
package {{ .Pkg }}
{{ if .Imports }}import {{ if .Block }}(
{{ end }}{{ range .Imports }}{{ .Code }}
{{ end }}{{ if .Block }})
{{ end }}
{{ end }})";

bool Disabled(const ImportSpec& spec) { return spec.Name == "//" || spec.Name == "//_"; }

}  // namespace

// The path is written as a Go string literal, so that whatever it holds it
// stays the one import path.
std::string ImportSpec::Code() const {
  if (Name.empty()) return platform::gostr::Quote(Path);
  return Name + " " + platform::gostr::Quote(Path);
}

ImportSpec SimpleImport(std::string_view path) { return ImportSpec{"", std::string(path)}; }

ImportSpec NewImport(std::string_view name, std::string_view path) {
  return ImportSpec{std::string(name), std::string(path)};
}

SectionTemplate Header(std::string_view title, std::string_view pkg, const std::vector<ImportSpec>& imports) {
  tmpl::List list;
  list.reserve(imports.size());
  for (const ImportSpec& spec : imports) list.push_back(tmpl::ValueOf(spec));
  bool block = imports.size() > 1 || (imports.size() == 1 && Disabled(imports.front()));
  tmpl::Map data;
  data["Title"] = tmpl::Value(std::string(title));
  data["Pkg"] = tmpl::Value(std::string(pkg));
  data["Imports"] = tmpl::Value(std::move(list));
  data["Block"] = tmpl::Value(block);
  SectionTemplate section;
  section.Name = "source-header";
  section.Source = std::string(kHeaderTemplate);
  section.Data = tmpl::Value(std::move(data));
  return section;
}

}  // namespace quorvel::codegen::golang::section
