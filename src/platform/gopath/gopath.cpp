/*
 * Brings path strings into one canonical spelling and takes them apart, working on the text alone;
 * only Abs asks the system anything, namely the working directory. Clean is the core: Join, Abs,
 * Dir, CleanUrlPath and Within hand their strings to it, while Ext and Base cut theirs directly.
 * Because links are not looked at, ".." removes the element before it even where that is a link,
 * so Within speaks for files on disk only when its arguments are already resolved.
 */
#include "platform/gopath/gopath.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::platform::gopath {

std::string Clean(std::string_view p) {
  if (p.empty()) return ".";
  const bool rooted = p[0] == '/';
  std::string out;
  out.reserve(p.size());
  if (rooted) out.push_back('/');
  // Length of out that ".." may not back up past: after the root, or after
  // leading ".." elements of a relative path.
  size_t dotdot = out.size();
  size_t r = 0;
  const size_t n = p.size();
  while (r < n) {
    if (p[r] == '/') {
      ++r;
    } else if (p[r] == '.' && (r + 1 == n || p[r + 1] == '/')) {
      ++r;
    } else if (p[r] == '.' && p[r + 1] == '.' && (r + 2 == n || p[r + 2] == '/')) {
      r += 2;
      // The last element goes together with the slash before it: "a/b" followed by ".." shrinks to
      // "a". In "/a/../../b" the second ".." finds out back at the root and is dropped, giving
      // "/b".
      if (out.size() > dotdot) {
        size_t w = out.size() - 1;
        while (w > dotdot && out[w] != '/') --w;
        out.resize(w);
      } else if (!rooted) {
        if (!out.empty()) out.push_back('/');
        out += "..";
        dotdot = out.size();
      }
    } else {
      if ((rooted && out.size() != 1) || (!rooted && !out.empty())) out.push_back('/');
      while (r < n && p[r] != '/') out.push_back(p[r++]);
    }
  }
  if (out.empty()) return ".";
  return out;
}

std::string Join(const std::vector<std::string_view>& elems) {
  std::string joined;
  bool any = false;
  for (auto e : elems) {
    // Leading empty elements add no slash, or Join("", "a") would become the absolute "/a".
    if (e.empty() && !any) continue;
    if (any) joined.push_back('/');
    joined.append(e);
    any = true;
  }
  if (!any) return "";
  return Clean(joined);
}

bool IsAbs(std::string_view p) { return !p.empty() && p[0] == '/'; }

base::Result<std::string> Abs(std::string_view p) {
  if (IsAbs(p)) return Clean(p);
  std::string wd(4096, '\0');
  while (getcwd(wd.data(), wd.size()) == nullptr) {
    if (errno != ERANGE) return base::Error{std::string("getwd: ") + std::strerror(errno)};
    wd.resize(wd.size() * 2);
  }
  wd.resize(std::strlen(wd.c_str()));
  return Join(wd, p);
}

std::string Ext(std::string_view p) {
  for (size_t i = p.size(); i > 0 && p[i - 1] != '/'; --i) {
    if (p[i - 1] == '.') return std::string(p.substr(i - 1));
  }
  return "";
}

std::string Base(std::string_view p) {
  if (p.empty()) return ".";
  while (p.size() > 0 && p.back() == '/') p.remove_suffix(1);
  if (p.empty()) return "/";
  auto slash = p.rfind('/');
  if (slash != std::string_view::npos) p = p.substr(slash + 1);
  return std::string(p);
}

std::string Dir(std::string_view p) {
  auto slash = p.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1);
  return Clean(dir);
}

std::string CleanUrlPath(std::string_view p) {
  if (p.empty()) return "/";
  std::string rooted;
  if (p[0] != '/') {
    rooted = "/";
    rooted.append(p);
    p = rooted;
  }
  std::string np = Clean(p);
  // "/" already ends in its slash and would become "//".
  if (p.back() == '/' && np != "/") np.push_back('/');
  return np;
}

bool Within(std::string_view root, std::string_view target) {
  std::string r = Clean(root);
  std::string t = Clean(target);
  if (t == r) return true;
  if (r == "/") return IsAbs(t);
  if (r == ".") return !IsAbs(t) && t != ".." && t.rfind("../", 0) != 0;
  // The slash check keeps "/srv/ab" out of "/srv/a"; the root "/" has no further slash after it,
  // hence its own case above.
  return t.size() > r.size() && t.compare(0, r.size(), r) == 0 && t[r.size()] == '/';
}

}  // namespace quorvel::platform::gopath
