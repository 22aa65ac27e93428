// Whole-file replacement that readers never see half done, and the path
// checks that keep writes inside a folder.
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

// Replaces the file at path with content: the content goes into a staging
// file in the same folder, which is then renamed over path, so path holds
// either what it held before or all of content. A new file is created with
// mode 0644 (less the umask); an existing one keeps its mode. path must not
// be a symbolic link (resolve it first). On failure the staging file is
// removed, path is untouched, and the error names shownPath:
// "open|write|close|rename <shownPath>: <reason>".
base::Status ReplaceFile(const std::string& path, std::string_view content, const std::string& shownPath);

// ReplaceFile for the entry name of the open folder dirFd: the staging file
// is made and renamed relative to the folder's handle, so a folder swapped
// for a link meanwhile cannot lead the content elsewhere.
base::Status ReplaceFileAt(int dirFd, const std::string& name, std::string_view content, const std::string& shownPath);

// The absolute, clean path with every symbolic link among its existing
// leading parts resolved (as the kernel would follow them); the parts that
// do not exist yet are kept as they are. A dangling link resolves to where
// it points. Fails on a loop of links or a part that cannot be examined.
base::Result<std::string> ResolveLinks(const std::string& absPath);

}  // namespace quorvel::platform::files
