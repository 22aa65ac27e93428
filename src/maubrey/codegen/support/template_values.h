// Template values of design-file data: every text in its YAML scalar form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tmpl/template.h"

namespace quorvel::maubrey::codegen::support {

platform::tmpl::Value YamlText(std::string_view text);
platform::tmpl::Value YamlTextList(const std::vector<std::string>& texts);

}  // namespace quorvel::maubrey::codegen::support
