// The project design file, written as the project's name followed by
// ".yaml" in the package folder.
#pragma once

#include <string>

#include "codegen/file.h"

namespace quorvel::maubrey::codegen::generator::project::codefiles::common {

struct ProjectYamlData {
  std::string ProjectName;
  std::string ProjectDescription;
  std::string RepositoryPath;
  std::string ContactName;
  std::string ContactEmail;

  void LoadFrom(std::string projectName, std::string projectDescription, std::string repositoryPath,
                std::string contactName, std::string contactEmail);
};

// One section "project-yaml-struct"; an existing file is left alone.
quorvel::codegen::File ProjectYamlFile(const ProjectYamlData& data);

}  // namespace quorvel::maubrey::codegen::generator::project::codefiles::common
