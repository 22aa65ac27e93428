// The Scala service module's entry: reads the design, registers the one
// generator that the command word names and runs the generation core.
#pragma once

#include <string>
#include <vector>

#include "codegen/options.h"
#include "platform/base/result.h"

namespace quorvel::kindrel::codegen {

// Words: "actor", "domain", "http", "read"; "project" registers nothing and
// prints an empty line; any other word registers nothing. Returns the sorted
// absolute paths written, or the first error (a failed design reading
// registers nothing and makes no folder).
platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                          const ::quorvel::codegen::Options& options);

}  // namespace quorvel::kindrel::codegen
