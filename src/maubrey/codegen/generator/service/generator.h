// Writes a service design file and its method files from options; the
// method name "CURD" stands for the five base methods of the service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "codegen/file.h"
#include "codegen/options.h"

namespace quorvel::maubrey::codegen::generator::service {

class Generator : public quorvel::codegen::Generator {
 public:
  std::string serviceName;
  std::string serviceDescription;
  std::string methodName;
  std::string methodDescription;
  std::string methodType;
  std::vector<std::string> payloadAttributeRefs;
  std::vector<std::string> payloadAttributeNames;
  std::vector<std::string> resultAttributeRefs;
  std::vector<std::string> resultAttributeNames;

  // The design is not read: the roots are ignored.
  platform::base::Result<std::vector<quorvel::codegen::File>> Gen(
      const std::vector<dsl::engine::Root*>& roots) override;
  std::string GeneratorName() const override { return "Service"; }
};

// Filled from the option keys of the same names.
std::shared_ptr<Generator> NewGenerator(const quorvel::codegen::Options& options);

}  // namespace quorvel::maubrey::codegen::generator::service
