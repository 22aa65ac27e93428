// The OpenAPI module's entry: reads the design and runs its one generator.
#pragma once

#include <string>
#include <vector>

#include "codegen/options.h"
#include "platform/base/result.h"

namespace quorvel::pellion::codegen {

// Reads the design (RunDSL; its error is returned unchanged and nothing is
// registered), registers the OpenAPI generator when word is "openapi" (its
// version from the option "version"), and runs the generation core into
// outDir: the sorted absolute paths written.
::quorvel::platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir,
                                                                     const std::string& word,
                                                                     const ::quorvel::codegen::Options& options);

}  // namespace quorvel::pellion::codegen
