#include <algorithm>
#include <cctype>

#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;

base::Result<expr::Object*> Flatten(expr::Object* source) {
  auto* flat = expr::New<expr::Object>();
  if (source == nullptr) return flat;
  if (auto st = expr::FlatObjectInMostName(flat, source); !st) return st.error();
  return flat;
}

std::string Role(const expr::MethodExpr* method, const std::string& serviceFirstUpper) {
  for (const char* role : {"create", "update", "remove", "get", "list"}) {
    if (method->Name == role + serviceFirstUpper) return role;
  }
  return "";
}

std::vector<queryParam> QueryParamsOf(const expr::HTTPEndpointExpr* endpoint) {
  std::vector<queryParam> params;
  expr::MappedAttributeExpr* qp = endpoint->QueryParams();
  if (qp == nullptr || qp->AttributeExpr == nullptr) return params;
  expr::Object* obj = expr::AsObject(qp->AttributeExpr->Type);
  if (obj == nullptr) return params;
  for (const auto& child : *obj) {
    std::string type = child.Attribute != nullptr && child.Attribute->Type != nullptr ? child.Attribute->Type->Name() : "";
    params.push_back({child.Name, layout::FirstUpper(type)});
  }
  return params;
}

base::Result<std::vector<commandParam>> CommandParamsOf(const expr::HTTPEndpointExpr* endpoint) {
  std::vector<commandParam> params;
  expr::Object* body = endpoint->Body != nullptr ? expr::AsObject(endpoint->Body->Type) : nullptr;
  auto flat = Flatten(body);
  if (!flat) return flat.error();
  for (const auto& child : **flat) {
    std::string type = child.Attribute != nullptr && child.Attribute->Type != nullptr ? child.Attribute->Type->Name() : "";
    params.push_back({child.Name, type});
  }
  return params;
}

std::string PatternName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

bool ListsOnSuccess(const expr::MethodExpr* method, const std::string& serviceFirstUpper) {
  return method->Type != "command" && method->Name != "get" + serviceFirstUpper;
}

bool ProxyNeedsRepository(const expr::ServiceExpr* service) {
  if (service == nullptr) return false;
  const std::string U = layout::FirstUpper(service->Name);
  for (const expr::MethodExpr* method : service->Methods) {
    if (ListsOnSuccess(method, U)) return true;
  }
  return false;
}

base::Result<std::string> PackageOf(expr::ProjectExpr* projectExpr, const std::string& subProjectName,
                                    const std::string& folder) {
  auto placed = layout::Place(projectExpr->Name, subProjectName, folder, "");
  if (!placed) return placed.error();
  return placed->PackName;
}

File ScalaFile(const std::string& relativePath, const std::string& pkg, const std::vector<std::string>& imports,
               const std::string& sectionName, std::string_view source, tmpl::Value data) {
  std::vector<scala::section::ImportSpec> specs;
  for (const auto& path : imports) specs.push_back(scala::section::SimpleImport(path));
  File f;
  f.RelativePath = relativePath;
  f.SkipExist = true;
  f.SectionTemplates.push_back(scala::section::Header("", pkg, specs));
  f.SectionTemplates.push_back({sectionName, std::string(source), ::quorvel::codegen::policy::ScalaTemplateFuncs(), std::move(data)});
  return f;
}

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
