// The option map a sub-command or web controller hands to its module's
// Generate: one key per generator field.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace quorvel::codegen {

using OptionValue = std::variant<std::string, bool, std::vector<std::string>>;
using Options = std::map<std::string, OptionValue>;

}  // namespace quorvel::codegen
