/*
 * Wraps texts as template values after YamlScalar has quoted those that need it, so templates can
 * insert them directly.
 */
#include "maubrey/codegen/support/template_values.h"

#include "maubrey/codegen/support/yaml_scalar.h"

namespace quorvel::maubrey::codegen::support {

platform::tmpl::Value YamlText(std::string_view text) { return platform::tmpl::Value(YamlScalar(text)); }

platform::tmpl::Value YamlTextList(const std::vector<std::string>& texts) {
  platform::tmpl::List list;
  list.reserve(texts.size());
  // Each element is quoted by itself and the order is kept; an empty input gives an empty list,
  // for which a range prints nothing.
  for (const auto& t : texts) list.push_back(YamlText(t));
  return platform::tmpl::Value(std::move(list));
}

}  // namespace quorvel::maubrey::codegen::support
