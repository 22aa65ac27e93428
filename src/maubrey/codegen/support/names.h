// Option values that become file or folder names of a design package
// (project, folder, attribute, schema, service, method and API names). Such a
// value names exactly one entry inside the package: it may not be empty, "."
// or "..", and may not hold "/", "\", NUL or any control character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace quorvel::maubrey::codegen::support {

// Why value cannot be one path segment, or nothing when it can. When
// emptyAllowed, the empty text passes (an optional folder).
std::optional<std::string> SegmentProblem(std::string_view value, bool emptyAllowed = false);

// The command-line form of the refusal: key, the value quoted, the reason.
platform::base::Status CheckSegment(const std::string& key, std::string_view value, bool emptyAllowed = false);

}  // namespace quorvel::maubrey::codegen::support
