#include "sorvane/codegen/generate.h"

#include <memory>

#include "codegen/file.h"
#include "dsl/engine/engine.h"
#include "sorvane/codegen/generator/domain/generator.h"
#include "sorvane/codegen/generator/http/generator.h"
#include "sorvane/codegen/generator/project/generator.h"
#include "sorvane/codegen/generator/service/generator.h"

namespace quorvel::sorvane::codegen {

namespace core = ::quorvel::codegen;

platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                          const core::Options& options) {
  if (auto st = dsl::engine::RunDSL(); !st) return st.error();
  std::shared_ptr<core::Generator> generator;
  if (cmd == "go-project") {
    generator = generator::project::NewGenerator(options);
  } else if (cmd == "domain") {
    generator = generator::domain::NewGenerator(options);
  } else if (cmd == "service") {
    generator = generator::service::NewGenerator(options);
  } else if (cmd == "http") {
    generator = generator::http::NewGenerator(options);
  }
  // The registry is empty at the start of every request, so registering
  // cannot meet a name already there.
  if (generator) (void)core::RegisterGenerator(generator);
  return core::Generate(outDir);
}

}  // namespace quorvel::sorvane::codegen
