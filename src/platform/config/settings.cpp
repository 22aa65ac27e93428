/*
 * Keeps explicit values and bound pointers in two maps under ASCII lower-cased keys, with one
 * mutex guarding both maps.
 */
#include "platform/config/settings.h"

namespace quorvel::platform::config {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

void Store::Bind(std::string key, const std::string* source) {
  std::lock_guard<std::mutex> lock(mu_);
  bindings_[Lower(key)] = source;
}

void Store::Set(std::string key, std::string value) {
  std::lock_guard<std::mutex> lock(mu_);
  values_[Lower(key)] = std::move(value);
}

std::string Store::GetString(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::string k = Lower(key);
  // Presence decides, not content: an explicit empty text still hides a binding.
  if (auto it = values_.find(k); it != values_.end()) return it->second;
  // The pointer is followed on each read, so later changes to the source show; a null one gives
  // the empty text.
  if (auto it = bindings_.find(k); it != bindings_.end() && it->second != nullptr) return *it->second;
  return "";
}

Store& Settings() {
  static Store store;
  return store;
}

}  // namespace quorvel::platform::config
