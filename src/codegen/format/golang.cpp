#include "codegen/format/golang.h"

namespace quorvel::codegen::format {

// The Go source toolkit is not wired in yet; no generator writes Go sources
// until it is, so the file is left as written.
platform::base::Status FinalizeGolangSource(const std::string& path) { return {}; }

}  // namespace quorvel::codegen::format
