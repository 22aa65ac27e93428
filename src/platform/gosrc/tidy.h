// The import tidier in its format-only form: no import is added or removed;
// the imports of each import block are ordered by group (paths without a
// dot, then paths with a dot, then paths beginning with "appengine"), then
// by path and name, with a blank line between groups, comment lines kept in
// their places, and the file laid out in the standard layout.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace quorvel::platform::gosrc {

base::Result<std::string> TidyImports(const std::string& path, std::string src);

}  // namespace quorvel::platform::gosrc
