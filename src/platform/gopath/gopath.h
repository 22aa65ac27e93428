// Lexical path handling with Go's semantics (path and path/filepath on a
// Unix system). std::filesystem keeps trailing slashes and dot elements where
// Go drops them, so the two are not interchangeable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace quorvel::platform::gopath {

// path.Clean: the shortest equivalent path; "." for an empty one; repeated
// slashes, "." and ".." resolved; a trailing slash dropped.
std::string Clean(std::string_view p);

// path.Join: the non-empty elements joined with "/" and cleaned; "" when all
// elements are empty.
std::string Join(const std::vector<std::string_view>& elems);
inline std::string Join(std::string_view a, std::string_view b) { return Join({a, b}); }

// filepath.Abs: the path joined to the working directory when relative, then
// cleaned.
base::Result<std::string> Abs(std::string_view p);

bool IsAbs(std::string_view p);

// path.Ext: the suffix from the final "." of the last element, or "".
std::string Ext(std::string_view p);

// path.Base and path.Dir.
std::string Base(std::string_view p);
std::string Dir(std::string_view p);

// Canonical URL-path cleaning: a leading slash added, "." and ".." and
// repeated slashes resolved like Clean, but a trailing slash is kept.
std::string CleanUrlPath(std::string_view p);

// True when target (cleaned) is root itself or lies inside it. Both should be
// absolute or both relative; the test is lexical.
bool Within(std::string_view root, std::string_view target);

}  // namespace quorvel::platform::gopath
