// Finishing of written Go sources: unused imports removed, imports grouped
// and sorted, the file laid out in the standard Go layout.
#pragma once

#include <string>

#include "platform/base/result.h"

namespace quorvel::codegen::format {

platform::base::Status FinalizeGolangSource(const std::string& path);

}  // namespace quorvel::codegen::format
