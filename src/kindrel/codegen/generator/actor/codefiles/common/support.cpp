#include "codegen/policy/policy.h"
#include "codegen/scala/name_scope.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;

std::string CaseName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

base::Result<expr::Object*> FlatPayload(expr::MethodExpr* method) {
  auto* flat = expr::New<expr::Object>();
  expr::Object* source = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
  if (source == nullptr) return flat;
  if (auto st = expr::FlatObjectInMostName(flat, source); !st) return st.error();
  return flat;
}

std::string PayloadDefOf(expr::Object* flat, bool forceOption) {
  auto* att = expr::New<expr::AttributeExpr>(flat);
  return scala::NameScope().ScalaTypeDef(att, false, true, false, forceOption);
}

File ScalaFile(const std::string& relativePath, const std::string& pkg, const std::vector<std::string>& imports,
               const std::string& sectionName, const std::string& source, tmpl::Value data) {
  std::vector<scala::section::ImportSpec> specs;
  specs.reserve(imports.size());
  for (const auto& path : imports) specs.push_back(scala::section::SimpleImport(path));
  File f;
  f.RelativePath = relativePath;
  f.SkipExist = true;
  f.SectionTemplates.push_back(scala::section::Header("", pkg, specs));
  f.SectionTemplates.push_back({sectionName, source, ::quorvel::codegen::policy::ScalaTemplateFuncs(), std::move(data)});
  return f;
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
