/*
 * Looks up and edits header and parameter lists, which are plain vectors searched from the front,
 * so the first match wins and repeated fields stay side by side. Header names are matched through
 * EqualFold, query parameter names exactly.
 */
#include "web/framework/message.h"

#include <algorithm>

namespace quorvel::web::framework {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns a reference into list, valid only until the list changes, or to one shared empty string
// that is never destroyed and so outlives static destruction.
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

bool Request::HasToken(const std::string& name, const std::string& token) const {
  for (const auto& [n, v] : headers) {
    if (!EqualFold(n, name)) continue;
    size_t start = 0;
    // For "keep-alive, Close" the first pass compares bytes 0 to 9; the second starts at 11, skips
    // the blank and compares 12 to 16. An empty or blank element has no from before its comma and
    // is passed over.
    while (start <= v.size()) {
      size_t comma = v.find(',', start);
      if (comma == std::string::npos) comma = v.size();
      size_t from = v.find_first_not_of(" \t", start);
      size_t to = v.find_last_not_of(" \t", comma == 0 ? 0 : comma - 1);
      if (from != std::string::npos && from < comma && to != std::string::npos && to >= from &&
          EqualFold(v.substr(from, to - from + 1), token)) {
        return true;
      }
      start = comma + 1;
    }
  }
  return false;
}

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
