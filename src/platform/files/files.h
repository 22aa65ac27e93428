// Whole-file replacement that readers never see half done (walk.h keeps
// writes inside a folder).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace quorvel::platform::files {

// Names of staging files start with this. A staging file that a killed
// process left behind is recognisable by it, and readers of folders skip
// such names.
inline constexpr std::string_view kStagingPrefix = ".quorvel-tmp-";

bool IsStagingName(std::string_view fileName);

// Replaces the entry name of the open folder dirFd with content: the
// content goes into a staging file in the same folder, which is then renamed
// over name, both relative to the folder's handle, so name holds either what
// it held before or all of content, and a folder swapped for a link meanwhile
// cannot lead the content elsewhere. A new file is created with mode 0644
// (less the umask); an existing one keeps its mode. name must not be a
// symbolic link (resolve it first). On failure the staging file is removed,
// name is untouched, and the error names shownPath:
// "open|write|close|rename <shownPath>: <reason>".
base::Status ReplaceFileAt(int dirFd, const std::string& name, std::string_view content, const std::string& shownPath);

}  // namespace quorvel::platform::files
