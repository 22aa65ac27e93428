// Finishing of written Go sources: unused imports removed, imports grouped
// and sorted, the file laid out in the standard Go layout.
#pragma once

#include <string>

#include "platform/base/result.h"

namespace quorvel::codegen::format {

// Finishes content that is meant to be written to path, before it is
// written (the file writer stages it like any other text): path only names
// the file in the parser's messages. Content that does not parse fails with
// the parser's messages, a line of eight "=", "Content:" and the content.
platform::base::Result<std::string> FinalizeGolangText(const std::string& path, std::string content);

}  // namespace quorvel::codegen::format
