// The request target as the service has always read it: the fragment cut
// off, the path percent-decoded, the query string split into parameters.
// Clients rely on these readings (a path with %2D, a %uXXXX escape, "+"
// for a blank in the query), so they are kept as they are.
#pragma once

#include <string>
#include <string_view>

#include "web/framework/message.h"

namespace quorvel::web::framework {

// The path and query of an absolute-form target ("http://host/a?b", the
// form a client sends to a proxy and every server must accept), "/" and the
// query when its path is empty; any other target as it is.
std::string OriginForm(std::string_view target);

// Splits target into the decoded path and the decoded parameters; false
// when it holds more than one query string ("/a?b?c").
bool ReadTarget(std::string_view target, std::string& path, HeaderList& params);

// %XX and %uXXXX (written as UTF-8) decoded; an escape that is not one is
// kept as it is; "+" becomes a blank when plusIsBlank.
std::string DecodeUrl(std::string_view s, bool plusIsBlank);

}  // namespace quorvel::web::framework
