/*
 * Looks up typed values in the option map: three thin readers share one template that tells an
 * absent key from a value of the wrong kind.
 */
#include "maubrey/codegen/support/options.h"

#include "platform/base/result.h"

namespace quorvel::maubrey::codegen::support {

namespace {

template <typename T>
T Get(const quorvel::codegen::Options& options, const std::string& key, const char* kind) {
  auto it = options.find(key);
  // T{} is the empty text, false or the empty list, so callers cannot tell an absent key from an
  // empty value.
  if (it == options.end()) return T{};
  // The held type must be exactly T and nothing is converted: the text "true" does not pass as a
  // boolean.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  throw platform::base::InternalError("option " + key + " is not a " + kind);
}

}  // namespace

std::string Text(const quorvel::codegen::Options& options, const std::string& key) {
  return Get<std::string>(options, key, "text");
}

bool Flag(const quorvel::codegen::Options& options, const std::string& key) {
  return Get<bool>(options, key, "boolean");
}

std::vector<std::string> TextList(const quorvel::codegen::Options& options, const std::string& key) {
  return Get<std::vector<std::string>>(options, key, "list of text");
}

}  // namespace quorvel::maubrey::codegen::support
