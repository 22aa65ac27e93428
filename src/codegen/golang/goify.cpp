#include "codegen/golang/goify.h"

#include "codegen/naming.h"
#include "platform/base/result.h"

namespace quorvel::codegen::golang {

namespace {

struct ReservedTable {
  bool filled = false;
  std::set<std::string> words;
};

ReservedTable& Reserved() {
  static ReservedTable table;
  return table;
}

}  // namespace

void InitReservedGo() {
  ReservedTable& t = Reserved();
  if (t.filled) return;
  t.words = {
      // predeclared types
      "bool", "byte", "complex128", "complex64", "float32", "float64", "int", "int16", "int32",
      "int64", "int8", "rune", "string", "uint", "uint16", "uint32", "uint64", "uint8", "uintptr",
      // keywords and the built-in delete
      "break", "case", "chan", "const", "continue", "default", "defer", "delete", "else",
      "fallthrough", "for", "func", "go", "goto", "if", "import", "interface", "map", "package",
      "range", "return", "select", "struct", "switch", "type", "var",
      // predeclared values
      "true", "false", "iota", "nil",
      // packages that generated code imports
      "fmt", "http", "json", "os", "url", "time"};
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
