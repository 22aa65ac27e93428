#include "maubrey/codegen/generator/project/codefiles/common/project_yaml_file.h"

#include "maubrey/codegen/support/design_file.h"
#include "maubrey/codegen/support/yaml_scalar.h"

namespace quorvel::maubrey::codegen::generator::project::codefiles::common {

namespace tmpl = platform::tmpl;
using support::YamlScalar;

namespace {

// Ten lines; the last one has no line break.
constexpr const char* kProjectYaml = R"(version: v1
kind: Project
metadata:
  name: {{.ProjectName}}
  description: {{.ProjectDescription}}
  version: 0.0.1
  repository: {{.RepositoryPath}}
  contact:
    name: {{.ContactName}}
    email: {{.ContactEmail}})";

}  // namespace

void ProjectYamlData::LoadFrom(std::string projectName, std::string projectDescription, std::string repositoryPath,
                               std::string contactName, std::string contactEmail) {
  ProjectName = std::move(projectName);
  ProjectDescription = std::move(projectDescription);
  RepositoryPath = std::move(repositoryPath);
  ContactName = std::move(contactName);
  ContactEmail = std::move(contactEmail);
}

quorvel::codegen::File ProjectYamlFile(const ProjectYamlData& data) {
  // The reader looks the project file up under the name "project" whatever
  // the project is called; the name lives inside the file.
  tmpl::Map values{
      {"ProjectName", YamlScalar(data.ProjectName)},       {"ProjectDescription", YamlScalar(data.ProjectDescription)},
      {"RepositoryPath", YamlScalar(data.RepositoryPath)}, {"ContactName", YamlScalar(data.ContactName)},
      {"ContactEmail", YamlScalar(data.ContactEmail)},
  };
  return support::DesignFile("project.yaml", "project-yaml-struct", kProjectYaml, std::move(values));
}

}  // namespace quorvel::maubrey::codegen::generator::project::codefiles::common
