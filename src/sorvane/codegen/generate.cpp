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

namespace {

// Every option and design name the request writes is checked before the
// core makes the output folder, so a refused request leaves the folder as
// it was (absent, when it was absent).
template <typename G>
platform::base::Status Checked(const std::shared_ptr<G>& generator, std::shared_ptr<core::Generator>& chosen) {
  if (auto st = generator->Check(dsl::engine::Context().Roots()); !st) return st;
  chosen = generator;
  return platform::base::Ok();
}

}  // namespace

platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                          const core::Options& options) {
  if (auto st = dsl::engine::RunDSL(); !st) return st.error();
  std::shared_ptr<core::Generator> generator;
  platform::base::Status checked = platform::base::Ok();
  if (cmd == "go-project") {
    checked = Checked(generator::project::NewGenerator(options), generator);
  } else if (cmd == "domain") {
    auto domain = generator::domain::NewGenerator(options);
    checked = Checked(domain, generator);
    if (checked) checked = domain->CheckOutput(outDir);
  } else if (cmd == "service") {
    checked = Checked(generator::service::NewGenerator(options), generator);
  } else if (cmd == "http") {
    checked = Checked(generator::http::NewGenerator(options), generator);
  }
  if (!checked) return checked.error();
  if (generator) core::RegisterOnlyGenerator(generator);
  return core::Generate(outDir);
}

}  // namespace quorvel::sorvane::codegen
