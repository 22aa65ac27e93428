#include "dsl/parser/reader_support.h"

#include "platform/config/text.h"

namespace quorvel::dsl::parser {

base::Result<yaml::Value> ReadDocument(const std::string& folder, std::string_view name) {
  // A fresh reader per file: nothing is cached between readings.
  auto reader = ReadDesignFile(folder, name);
  if (!reader.ok()) return reader.error();
  return reader->All();
}

const yaml::Value* Field(const yaml::Value& map, std::string_view key) {
  if (!map.IsMap()) return nullptr;
  return map.AsMap().Find(key);
}

const yaml::Value* Lookup(const yaml::Value& root, std::string_view path) {
  const yaml::Value* at = &root;
  while (true) {
    const size_t dot = path.find('.');
    at = Field(*at, path.substr(0, dot));
    if (at == nullptr || dot == std::string_view::npos) return at;
    path.remove_prefix(dot + 1);
  }
}

std::string LenientText(const yaml::Value* v) { return ::quorvel::platform::config::ToText(v); }

}  // namespace quorvel::dsl::parser
