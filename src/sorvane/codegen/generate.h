// The Go service module's driver: reads the design, creates the generator
// that the command word names and runs it through the generation core.
#pragma once

#include <string>
#include <vector>

#include "codegen/options.h"
#include "platform/base/result.h"

namespace quorvel::sorvane::codegen {

// cmd is one of "go-project", "domain", "service", "http"; any other word
// creates no generator (the output folder is still made, nothing is listed).
// Returns the written paths, absolute and sorted, or the first error; the
// generator registry is empty afterwards.
platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                          const ::quorvel::codegen::Options& options);

}  // namespace quorvel::sorvane::codegen
