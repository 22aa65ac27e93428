// Feeds arbitrary bytes to the YAML reader and writer and to the
// configuration formats. The first byte picks the format; for YAML, what is
// read must write, and writing what was read back must be stable. A
// configuration read as a tree holds what the reader reads, in order.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/config/decode.h"
#include "platform/config/reader.h"
#include "platform/yaml/emit.h"
#include "platform/yaml/parse.h"
#include "platform/yaml/tree.h"
#include "strict.h"

namespace yaml = quorvel::platform::yaml;
namespace config = quorvel::platform::config;

namespace {

void RoundTrip(const yaml::Value& v) {
  auto t1 = yaml::Marshal(v);
  if (!t1.ok()) std::abort();
  auto v2 = yaml::Parse(*t1);
  if (!v2.ok()) std::abort();
  auto t2 = yaml::Marshal(*v2);
  if (!t2.ok()) std::abort();
  auto v3 = yaml::Parse(*t2);
  if (!v3.ok()) std::abort();
  auto t3 = yaml::Marshal(*v3);
  if (!t3.ok() || *t2 != *t3) std::abort();
}

void DecodeSome(const yaml::Value& top) {
  std::string name, version;
  bool flag = false;
  int64_t count = 0;
  std::string inner;
  const yaml::Value* m = top.IsMap() ? top.AsMap().Find("metadata") : nullptr;
  (void)config::Decode(m, {config::Field::Text("name", &name), config::Field::Text("version", &version),
                           config::Field::Bool("required", &flag), config::Field::Int("code", &count),
                           config::Field::Record("contact", [&] {
                             return std::vector<config::Field>{config::Field::Text("name", &inner)};
                           })});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kFormats[] = {"yaml", "yaml", "yaml", "json", "toml", "properties", "hcl"};
  std::string_view format = kFormats[data[0] % 7];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (format == "yaml") {
    auto v = yaml::Parse(text);
    if (v.ok()) RoundTrip(*v);
  }
  auto c = config::ParseConfig(format, text);
  auto tree = config::ParseConfigTree(format, std::make_unique<std::string>(text));
  const std::string fromTree =
      tree.ok() ? quorvel::fuzz::Show(tree->root().ToValue()) : "error: " + tree.error().message;
  if (fromTree != quorvel::fuzz::Show(c)) std::abort();
  if (c.ok()) {
    DecodeSome(*c);
    if (format == "yaml") RoundTrip(*c);
  }
  return 0;
}
