/*
 * Builds the generator's settings from environment variables and built-in defaults. Resolve reads
 * each variable, checks the values in turn and returns at the first bad one, so a caller gets
 * either a complete settings object or one error. The XSRF key is checked by IsXsrfKey when given
 * and made by RandomXsrfKey otherwise.
 */
#include "sorvane/codegen/settings/settings.h"

#include <cstdlib>
#include <random>

namespace quorvel::sorvane::codegen::settings {

namespace base = ::quorvel::platform::base;

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kXsrfKeyLength = 31;

std::string FromEnv(const char* name, const char* def) {
  const char* v = std::getenv(name);
  // A variable set to the empty string counts as unset and yields the default.
  return (v != nullptr && *v != '\0') ? std::string(v) : std::string(def);
}

// Settings end up in import paths, YAML scalars and Dockerfile words: a
// blank, quote, backslash or control character would break those files.
bool PlainWord(const std::string& s) {
  if (s.empty()) return false;
  // The unsigned type matters: with a signed char, UTF-8 bytes from 0x80 up would be negative and
  // fail the test against the blank.
  for (unsigned char c : s) {
    if (c <= ' ' || c == 0x7f || c == '"' || c == '\\' || c == '\'') return false;
  }
  return true;
}

base::Status CheckWord(const char* name, const std::string& value) {
  if (!PlainWord(value)) {
    return base::Error{std::string("设置") + name + "的值不可用: \"" + value +
                       "\" (不能为空，也不能含空白、引号、反斜杠或控制字符)"};
  }
  return {};
}

}  // namespace

bool IsXsrfKey(const std::string& key) {
  if (key.size() != kXsrfKeyLength) return false;
  for (char c : key) {
    if (kAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string RandomXsrfKey() {
  std::random_device rd;
  // Both bounds are inclusive, so the 62 characters need indexes 0 to 61.
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::string key;
  key.reserve(kXsrfKeyLength);
  for (size_t i = 0; i < kXsrfKeyLength; ++i) key.push_back(kAlphabet[pick(rd)]);
  return key;
}

base::Result<GoServiceSettings> Resolve() {
  GoServiceSettings s;
  s.morvathModule = FromEnv("QUORVEL_MORVATH_MODULE", kDefaultMorvathModule);
  s.goProxy = FromEnv("QUORVEL_GOPROXY", kDefaultGoProxy);
  s.imageRegistry = FromEnv("QUORVEL_IMAGE_REGISTRY", kDefaultImageRegistry);
  s.imageNamespace = FromEnv("QUORVEL_IMAGE_NAMESPACE", kDefaultImageNamespace);
  for (auto [name, value] : {std::pair{"QUORVEL_MORVATH_MODULE", &s.morvathModule},
                             std::pair{"QUORVEL_GOPROXY", &s.goProxy},
                             std::pair{"QUORVEL_IMAGE_REGISTRY", &s.imageRegistry},
                             std::pair{"QUORVEL_IMAGE_NAMESPACE", &s.imageNamespace}}) {
    if (auto st = CheckWord(name, *value); !st) return st.error();
  }
  std::string nodes = FromEnv("QUORVEL_K8S_NODES", kDefaultK8sNodes);
  size_t start = 0;
  // The "<=" keeps the empty piece after a trailing comma: for "a,b," the last round starts at 4,
  // the size, and CheckWord refuses the empty name. Without a trailing comma, start ends at size +
  // 1 and the loop stops.
  while (start <= nodes.size()) {
    size_t comma = nodes.find(',', start);
    if (comma == std::string::npos) comma = nodes.size();
    std::string node = nodes.substr(start, comma - start);
    if (auto st = CheckWord("QUORVEL_K8S_NODES", node); !st) return st.error();
    s.k8sNodes.push_back(node);
    start = comma + 1;
  }
  const char* key = std::getenv("QUORVEL_XSRF_KEY");
  if (key != nullptr && *key != '\0') {
    if (!IsXsrfKey(key)) {
      // Unlike CheckWord's message, this one leaves out the value, so the key does not show up in
      // error output.
      return base::Error{"设置QUORVEL_XSRF_KEY的值不可用: 必须是31个ASCII字母或数字"};
    }
    s.xsrfKey = key;
  } else {
    s.xsrfKey = RandomXsrfKey();
  }
  return s;
}

}  // namespace quorvel::sorvane::codegen::settings
