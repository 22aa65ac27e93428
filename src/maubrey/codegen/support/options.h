// Reading the option map that the sub-commands and the web controllers pass
// to the design-file module. A missing key reads as the empty value; a value
// of another kind than asked for is a caller's bug (InternalError).
#pragma once

#include <string>
#include <vector>

#include "codegen/options.h"

namespace quorvel::maubrey::codegen::support {

std::string Text(const quorvel::codegen::Options& options, const std::string& key);
bool Flag(const quorvel::codegen::Options& options, const std::string& key);
std::vector<std::string> TextList(const quorvel::codegen::Options& options, const std::string& key);

}  // namespace quorvel::maubrey::codegen::support
