/*
 * Keeps the process's folder root and tests request folders against it. SetFolderRoot and
 * CheckRequestFolder both pass their path through ResolveFolder, so the later comparison is
 * between two absolute, link-free texts. RootConfinement hands the same root to the file-walking
 * code. The root has no lock, so it must be set before requests are served.
 */
#include "web/folder_root.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

namespace quorvel::web {

namespace base = ::quorvel::platform::base;

namespace {

// Set once at start-up, read by every request afterwards.
std::string& Root() {
  static std::string* root = new std::string();
  return *root;
}

std::deque<std::string> Split(const std::string& path) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    // Empty parts are dropped, so "//a/" gives just "a".
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool Inside(const std::string& path, const std::string& root) {
  // The test below would look for a slash at index 1 and refuse "/srv" under "/".
  if (root == "/") return true;
  // The slash after the prefix is required, so that "/data" does not take in "/database".
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

}  // namespace

std::string ResolveFolder(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return "";
    absolute = std::string(cwd) + "/" + absolute;
  }
  // The existing part is walked by folder handles, links followed as the
  // system follows them; from the first part that cannot be walked on
  // (missing, or no folder), below which nothing can be a link, the rest
  // is taken as it is.
  std::deque<std::string> todo = Split(absolute);
  platform::files::Place at;
  platform::files::WalkFailure failure;
  if (!platform::files::OpenTop(at, failure)) return "";
  while (!todo.empty()) {
    if (!platform::files::WalkFolders(at, todo.front(), platform::files::WalkRules{}, failure)) {
      // Circling links give "", which both callers turn into an error; other failures leave the
      // rest to be handled as text.
      if (failure.err == ELOOP) return "";
      break;
    }
    todo.pop_front();
  }
  const std::deque<std::string> walked = Split(at.path);
  std::vector<std::string> done(walked.begin(), walked.end());
  // If "/srv/a" exists and "new" does not, "/srv/a/new/../x" stops at "new", which is pushed and
  // popped again, giving "/srv/a/x".
  for (const auto& part : todo) {
    if (part == ".") continue;
    if (part == "..") {
      // At the top, ".." stays at the top, as the system treats "/..".
      if (!done.empty()) done.pop_back();
      continue;
    }
    done.push_back(part);
  }
  return Join(done);
}

base::Status SetFolderRoot(const char* value) {
  Root().clear();
  if (value == nullptr || *value == '\0') return base::Ok();
  const std::string resolved = ResolveFolder(value);
  struct stat st;
  // ResolveFolder accepts missing parts, so existence needs its own check.
  if (resolved.empty() || stat(resolved.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return base::Error{std::string("QUORVEL_HTTP_ROOT ") + value + " is not an existing folder"};
  }
  Root() = resolved;
  return base::Ok();
}

const std::string& FolderRoot() { return Root(); }

RootConfinement::RootConfinement() {
  // Without a root, scope_ stays empty and nothing is confined.
  if (!Root().empty()) scope_.emplace(Root(), "QUORVEL_HTTP_ROOT " + Root());
}

base::Status CheckRequestFolder(const std::string& key, const std::string& folder) {
  const std::string& root = Root();
  if (root.empty()) return base::Ok();
  const std::string resolved = ResolveFolder(folder);
  if (resolved.empty()) {
    return base::Error{key + ".Root.  folder " + folder + " cannot be resolved: too many symbolic links"};
  }
  if (Inside(resolved, root)) return base::Ok();
  // The resolved form is added when it differs, to show where a link or relative path led.
  const std::string shown = resolved == folder ? folder : folder + " (" + resolved + ")";
  return base::Error{key + ".Root.  folder " + shown + " is outside QUORVEL_HTTP_ROOT " + root};
}

}  // namespace quorvel::web
