#include "web/framework/message.h"

#include <algorithm>

namespace quorvel::web::framework {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const std::string& First(const HeaderList& list, const std::string& name, bool foldCase) {
  static const std::string* none = new std::string();
  for (const auto& [n, v] : list) {
    if (foldCase ? EqualFold(n, name) : n == name) return v;
  }
  return *none;
}

}  // namespace

bool EqualFold(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

const std::string& Request::Header(const std::string& name) const { return First(headers, name, true); }

const std::string& Request::Param(const std::string& name) const { return First(params, name, false); }

const std::string& Response::Header(const std::string& name) const { return First(headers, name, true); }

void Response::SetHeader(const std::string& name, const std::string& value) {
  EraseHeader(name);
  headers.emplace_back(name, value);
}

void Response::EraseHeader(const std::string& name) {
  std::erase_if(headers, [&](const auto& h) { return EqualFold(h.first, name); });
}

}  // namespace quorvel::web::framework
