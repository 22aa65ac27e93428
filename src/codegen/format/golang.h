// Finishing of written Go sources: unused imports removed, imports grouped
// and sorted, the file laid out in the standard Go layout.
#pragma once

#include <string>

#include "platform/base/result.h"

namespace quorvel::codegen::format {

// Finishes the Go source at path in place. A file that does not parse
// fails with the parser's messages, a line of eight "=", "Content:" and the
// file's text, and is left as it was.
platform::base::Status FinalizeGolangSource(const std::string& path);

// The same finishing done on content that is meant to be written to path,
// before it is written: path only names the file in the parser's messages.
platform::base::Result<std::string> FinalizeGolangText(const std::string& path, std::string content);

}  // namespace quorvel::codegen::format
