/*
 * Maps the command word to one generator, built from the caller's options, then hands over to the
 * generation core, whose result is returned unchanged.
 */
#include "kindrel/codegen/generate.h"

#include <cstdio>

#include "codegen/file.h"
#include "dsl/engine/engine.h"
#include "kindrel/codegen/generator/actor/generator.h"
#include "kindrel/codegen/generator/domain/generator.h"
#include "kindrel/codegen/generator/http/generator.h"
#include "kindrel/codegen/generator/read_model/generator.h"

namespace quorvel::kindrel::codegen {

namespace core = ::quorvel::codegen;

platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                          const core::Options& options) {
  if (auto st = dsl::engine::RunDSL(); !st) return st.error();
  if (cmd == "actor") {
    core::RegisterOnlyGenerator(generator::actor::NewGenerator(options));
  } else if (cmd == "domain") {
    core::RegisterOnlyGenerator(generator::domain::NewGenerator(options));
  } else if (cmd == "http") {
    core::RegisterOnlyGenerator(generator::http::NewGenerator(options));
  } else if (cmd == "read") {
    core::RegisterOnlyGenerator(generator::read_model::NewGenerator(options));
  } else if (cmd == "project") {
    // The line is flushed at once so that it goes out before the core starts its work.
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  // This is reached for "project" and unknown words too, in which case this call has added no
  // generator of its own to the core.
  return core::Generate(outDir);
}

}  // namespace quorvel::kindrel::codegen
