// The one folder that the web service may be told to read and write in.
// A service that any local program, or any web page through cross-origin
// requests, can call would otherwise write wherever its user can; with
// QUORVEL_HTTP_ROOT set, every folder a request names must lie inside it.
#pragma once

#include <optional>
#include <string>

#include "platform/base/result.h"
#include "platform/files/walk.h"

namespace quorvel::web {

// Takes the value of QUORVEL_HTTP_ROOT (nullptr or "" : no root, requests
// may name any folder). The root must be an existing folder; it is kept
// resolved. Called once, before serving.
platform::base::Status SetFolderRoot(const char* value);

// The resolved root, or "" when there is none.
const std::string& FolderRoot();

// The absolute form of path, against the working folder, with "." and ".."
// and every symbolic link of its existing part resolved as the system would
// when it opens the path; a part that does not exist yet is taken as it is.
// "" when the links go round in a circle.
std::string ResolveFolder(const std::string& path);

// Confines what the calling thread reads to the folder root while it
// lives (platform/files/walk.h): files and folders reached through links
// inside a package are refused when the links lead out. Nothing when no
// root is set.
class RootConfinement {
 public:
  RootConfinement();

 private:
  std::optional<platform::files::ReadConfinement> scope_;
};

// Whether a request may use folder, named by the request header key: ok
// when there is no root or the folder resolves inside it; else the refusal
// text, made as the other request checks are: "<key>.Root.  " and why.
platform::base::Status CheckRequestFolder(const std::string& key, const std::string& folder);

}  // namespace quorvel::web
