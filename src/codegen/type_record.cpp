#include "codegen/type_record.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "dsl/expr/schema.h"
#include "dsl/expr/types.h"

namespace quorvel::codegen {

namespace expr = dsl::expr;

std::string TypeRecordName(const dsl::engine::DataType* t) {
  if (t == nullptr) return "<nil>";
  if (expr::TypeAs<expr::Primitive>(t)) return "expr.Primitive";
  if (expr::TypeAs<expr::Array>(t)) return "*expr.Array";
  if (expr::TypeAs<expr::Object>(t)) return "*expr.Object";
  if (expr::TypeAs<expr::Map>(t)) return "*expr.Map";
  if (expr::TypeAs<expr::SchemaExpr>(t)) return "*expr.SchemaExpr";
  if (expr::TypeAs<expr::ResultSchemaExpr>(t)) return "*expr.ResultSchemaExpr";
  // A type family this program does not know: its C++ name, demangled.
  const char* raw = typeid(*t).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : raw;
  // Go names a type by its package and its own name: keep the innermost
  // namespace and the class name.
  size_t last = name.rfind("::");
  if (last == std::string::npos) return "*" + name;
  size_t prev = last == 0 ? std::string::npos : name.rfind("::", last - 1);
  std::string pkg = name.substr(prev == std::string::npos ? 0 : prev + 2, last - (prev == std::string::npos ? 0 : prev + 2));
  return "*" + pkg + "." + name.substr(last + 2);
}

}  // namespace quorvel::codegen
