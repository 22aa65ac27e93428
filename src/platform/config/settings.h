// The process-wide settings store: the run's settings (design-package
// folder, package name, output folder), bound to command-line flags or set
// explicitly by the web layer. Keys are case-insensitive.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace quorvel::platform::config {

class Store {
 public:
  // Reading key gives *source from now on (a flag's current value or
  // default). source must outlive the store's use of it.
  void Bind(std::string key, const std::string* source);
  // An explicit value; it takes precedence over a binding from now on.
  void Set(std::string key, std::string value);
  // The explicit value, else the bound one, else "".
  std::string GetString(std::string_view key) const;

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::string> values_;
  std::map<std::string, const std::string*> bindings_;
};

// The one store of the process, made on first use.
Store& Settings();

}  // namespace quorvel::platform::config
