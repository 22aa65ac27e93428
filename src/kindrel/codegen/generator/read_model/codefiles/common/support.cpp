#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;

base::Result<std::vector<ModelField>> FlattenedFields(expr::CustomType* schema) {
  std::vector<ModelField> fields;
  expr::Object* source = expr::AsObject(schema);
  if (source == nullptr) return fields;
  auto* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObjectInMostName(flat, source); !st) return st.error();
  for (const auto& leaf : *flat) {
    bool required = false;
    for (const auto& top : *source) {
      if (top.Attribute != nullptr && top.Attribute->IsRequired(leaf.Name)) {
        required = true;
        break;
      }
    }
    std::string typeName =
        leaf.Attribute != nullptr && leaf.Attribute->Type != nullptr ? leaf.Attribute->Type->Name() : "";
    fields.push_back({leaf.Name, std::move(typeName), !required});
  }
  return fields;
}

::quorvel::codegen::File ScalaFile(const std::string& relativePath, const std::string& pkg,
                                   const std::vector<std::string>& imports, const std::string& sectionName,
                                   std::string_view source, tmpl::Value data) {
  std::vector<scala::section::ImportSpec> specs;
  for (const auto& path : imports) specs.push_back(scala::section::SimpleImport(path));
  ::quorvel::codegen::File f;
  f.RelativePath = relativePath;
  f.SkipExist = true;
  f.SectionTemplates.push_back(scala::section::Header("", pkg, specs));
  f.SectionTemplates.push_back(
      {sectionName, std::string(source), ::quorvel::codegen::policy::ScalaTemplateFuncs(), std::move(data)});
  return f;
}

std::string PatternName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common
