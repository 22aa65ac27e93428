#include "codegen/golang/goify.h"

#include <span>

#include "codegen/naming.h"
#include "platform/base/result.h"
#include "platform/gosrc/token.h"

namespace quorvel::codegen::golang {

namespace gosrc = ::quorvel::platform::gosrc;

namespace {

// The keywords are the Go toolkit's (gosrc::LookupKeyword). Beside them, the
// names that are not keywords but that a design name must not take as they
// are: the code around it still needs what they name.
constexpr std::string_view kPredeclaredTypes[] = {
    "bool",  "byte",  "complex128", "complex64", "float32", "float64", "int",    "int16",  "int32", "int64",
    "int8",  "rune",  "string",     "uint",      "uint16",  "uint32",  "uint64", "uint8",  "uintptr"};
constexpr std::string_view kPredeclaredValues[] = {"true", "false", "iota", "nil", "delete"};
// The built-in functions generated code calls where a local named after a
// design name is in scope: a repository's new for its model, append in its
// Find loop.
constexpr std::string_view kCalledBuiltins[] = {"append", "new"};
constexpr std::string_view kImportedPackages[] = {"fmt", "http", "json", "os", "url", "time"};

struct ReservedTable {
  bool filled = false;
  std::set<std::string> words;
};

ReservedTable& Reserved() {
  static ReservedTable table;
  return table;
}

}  // namespace

bool IsGoKeyword(std::string_view s) { return gosrc::IsKeyword(gosrc::LookupKeyword(s)); }

bool IsCalledBuiltin(std::string_view s) {
  for (std::string_view b : kCalledBuiltins) {
    if (s == b) return true;
  }
  return false;
}

void InitReservedGo() {
  ReservedTable& t = Reserved();
  if (t.filled) return;
  for (int k = static_cast<int>(gosrc::Tok::Break); k <= static_cast<int>(gosrc::Tok::Var); ++k) {
    t.words.emplace(gosrc::TokString(static_cast<gosrc::Tok>(k)));
  }
  for (const auto& list : {std::span<const std::string_view>(kPredeclaredTypes),
                           std::span<const std::string_view>(kPredeclaredValues),
                           std::span<const std::string_view>(kImportedPackages)}) {
    for (std::string_view w : list) t.words.emplace(w);
  }
  t.filled = true;
}

const std::set<std::string>& ReservedGo() {
  const ReservedTable& t = Reserved();
  if (!t.filled) throw platform::base::InternalError("reserved Go words used before InitReservedGo");
  return t.words;
}

std::string Goify(std::string_view text, bool firstUpper) {
  const std::set<std::string>& reserved = ReservedGo();
  if (text.empty()) return "";
  size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon > 0) text = text.substr(0, colon);
  std::string name = CamelCase(text, firstUpper, true);
  if (name.empty()) return firstUpper ? "Val" : "val";
  if (reserved.count(name)) name += "_";
  return name;
}

}  // namespace quorvel::codegen::golang
