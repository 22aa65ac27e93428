// The actor generator: the typed-actor behaviours of one design service, by
// actor type (entity, proxy and single services, or shard repository).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::kindrel::codegen::generator::actor {

class Generator : public ::quorvel::codegen::Generator {
 public:
  std::string subProjectName;
  std::string actorType;
  std::string actorName;
  std::string parentModuleName;

  platform::base::Result<std::vector<::quorvel::codegen::File>> Gen(const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Actor"; }
};

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options);

}  // namespace quorvel::kindrel::codegen::generator::actor
