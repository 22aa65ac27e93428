// Holds the quick YAML readers to the general one: whatever a quick reader
// takes, the general reader must read without error into the very same
// values, kinds, key order and map order included, in both the generic and
// the text-keyed mode. The public entry points must agree with it too, and
// so must the line reader's tree of a text-keyed document, where it reads
// one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/yaml/parse.h"
#include "platform/yaml/tree.h"
#include "platform/yaml/value.h"
#include "../yaml/strict.h"

namespace yaml = quorvel::platform::yaml;
using quorvel::fuzz::Show;

namespace {

[[noreturn]] void Disagree(const char* who, bool textKeyed, const std::string& got, const std::string& want) {
  fprintf(stderr, "%s (%s) read:\n%s\nthe tree read:\n%s\n", who, textKeyed ? "text keyed" : "generic", got.c_str(),
          want.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool textKeyed : {false, true}) {
    const auto tree = yaml::ParseWith(yaml::Reader::Tree, text, textKeyed);
    if (!tree.has_value()) std::abort();
    const std::string want = Show(*tree);
    const struct {
      yaml::Reader reader;
      const char* name;
    } quick[] = {{yaml::Reader::Lines, "the line reader"}, {yaml::Reader::Events, "the event reader"}};
    for (const auto& q : quick) {
      const auto got = yaml::ParseWith(q.reader, text, textKeyed);
      if (!got.has_value()) continue;
      const std::string shown = Show(*got);
      if (shown != want) Disagree(q.name, textKeyed, shown, want);
    }
    const std::string pub = Show(textKeyed ? yaml::ParseTextKeyedMap(text) : yaml::Parse(text));
    if (pub != want) Disagree("the public reader", textKeyed, pub, want);
    if (textKeyed) {
      auto owned = std::make_unique<std::string>(text);
      if (auto t = yaml::ReadTextKeyedTree(owned)) {
        const std::string shown = Show(t->root().ToValue());
        if (shown != want) Disagree("the line tree", textKeyed, shown, want);
      } else if (owned == nullptr || *owned != text) {
        // Given up on, the text stays with the caller as it was.
        std::abort();
      }
    }
  }
  return 0;
}
