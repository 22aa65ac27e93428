#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;

std::string CaseName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

base::Result<std::string> ShardRepositoryImport(expr::ProjectExpr* project, const std::string& subProjectName,
                                                const std::string& upper) {
  auto pkg = layout::PackageOf(project->Name, subProjectName, "actor/behaviors/infrastructure/repository");
  if (!pkg) return pkg.error();
  return *pkg + ".Shard" + upper + "RepositoryBehavior";
}

base::Result<std::string> GenericEntityBehaviorImport(expr::ProjectExpr* project, const std::string& subProjectName) {
  auto pkg = layout::PackageOf(project->Name, subProjectName, "actor/behaviors/domain");
  if (!pkg) return pkg.error();
  return *pkg + ".EntityEntityBehavior";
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
