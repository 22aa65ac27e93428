#include "codegen/scala/section/source_header.h"

#include <memory>

namespace quorvel::codegen::scala::section {

namespace tmpl = platform::tmpl;

namespace {

constexpr std::string_view kHeaderTemplate = R"(
package {{ .Pkg }}
{{ if .Imports }}
{{ range .Imports }}
import {{ .Code }}
{{ end }}{{ end }}
)";

class ImportRecord : public tmpl::Record {
 public:
  explicit ImportRecord(const ImportSpec& spec) : name_(spec.Name), path_(spec.Path) {
    codeFunc_ = [code = tmpl::Value(spec.Code())](
                    std::span<const tmpl::Value> args) -> platform::base::Result<tmpl::Value> {
      if (!args.empty()) {
        return platform::base::Error{"wrong number of args for Code: want 0 got " + std::to_string(args.size())};
      }
      return code;
    };
  }

  const tmpl::Value* Field(std::string_view name) const override {
    if (name == "Name") return &name_;
    if (name == "Path") return &path_;
    return nullptr;
  }
  const tmpl::Func* Method(std::string_view name) const override {
    return name == "Code" ? &codeFunc_ : nullptr;
  }
  std::vector<const tmpl::Value*> Fields() const override { return {&name_, &path_}; }

 private:
  tmpl::Value name_;
  tmpl::Value path_;
  tmpl::Func codeFunc_;
};

}  // namespace

std::string ImportSpec::Code() const { return Path; }

tmpl::Value ImportSpec::ToValue() const { return tmpl::Value(std::make_shared<const ImportRecord>(*this)); }

ImportSpec SimpleImport(std::string_view path) { return ImportSpec{"", std::string(path)}; }

SectionTemplate Header(std::string_view title, std::string_view pkg, const std::vector<ImportSpec>& imports) {
  tmpl::List list;
  list.reserve(imports.size());
  for (const ImportSpec& spec : imports) list.push_back(spec.ToValue());
  tmpl::Map data;
  data["Title"] = tmpl::Value(std::string(title));
  data["Pkg"] = tmpl::Value(std::string(pkg));
  data["Imports"] = tmpl::Value(std::move(list));
  SectionTemplate section;
  section.Name = "source-header";
  section.Source = std::string(kHeaderTemplate);
  section.Data = tmpl::Value(std::move(data));
  return section;
}

}  // namespace quorvel::codegen::scala::section
