/*
 * Turns the project options into a list of design files: the project's own file first, then, if
 * the flag is set, one attribute file for each row of a constant table. NewGenerator copies the
 * options into the generator's public fields and Gen reads only those fields, so they must be
 * filled before Gen runs.
 */
#include "maubrey/codegen/generator/project/generator.h"

#include "maubrey/codegen/generator/attribute/codefiles/common/attribute_yaml_file.h"
#include "maubrey/codegen/generator/project/codefiles/common/project_yaml_file.h"
#include "maubrey/codegen/support/options.h"

namespace quorvel::maubrey::codegen::generator::project {

namespace {

struct DefaultAttribute {
  const char* name;
  const char* description;
  const char* type;
};

// The shared attributes of list queries, in the folder "common". limit and
// offset are int, count is int64.
constexpr DefaultAttribute kDefaultAttributes[] = {
    {"count", "匹配数目", "int64"},
    {"limit", "查询限制", "int"},
    {"offset", "查询偏离量", "int"},
};

}  // namespace

platform::base::Result<std::vector<quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>&) {
  std::vector<quorvel::codegen::File> files;
  codefiles::common::ProjectYamlData data;
  data.LoadFrom(projectName, projectDescription, repositoryPath, contactName, contactEmail);
  files.push_back(codefiles::common::ProjectYamlFile(data));
  // With the flag set the result holds four files, the project file followed by count, limit and
  // offset; without it, the project file alone.
  if (isLoadDefaultAttributes) {
    for (const auto& a : kDefaultAttributes) {
      attribute::codefiles::common::AttributeYamlData attr;
      // The kind and the folder are the same for each row, so a row can differ only in name,
      // description and type.
      attr.LoadFrom(a.name, a.description, "primitive", a.type, "common");
      files.push_back(attribute::codefiles::common::AttributeYamlFile(attr));
    }
  }
  return files;
}

// An absent key leaves its text empty or the flag false. A value of the wrong kind throws here,
// before Gen is reached.
std::shared_ptr<Generator> NewGenerator(const quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->projectName = support::Text(options, "projectName");
  g->projectDescription = support::Text(options, "projectDescription");
  g->repositoryPath = support::Text(options, "repositoryPath");
  g->contactName = support::Text(options, "contactName");
  g->contactEmail = support::Text(options, "contactEmail");
  g->isLoadDefaultAttributes = support::Flag(options, "isLoadDefaultAttributes");
  return g;
}

}  // namespace quorvel::maubrey::codegen::generator::project
