/*
 * Fills the names and the Go struct text of a command or query record from a design method. The
 * payload is flattened, its fields are renamed to their last name segment and tagged, and only
 * then is the struct rendered, because its text carries the tags.
 */
#include "codegen/golang/name_scope.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/types.h"
#include "sorvane/codegen/generator/service/codefiles/beego/beego.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::beego {

namespace expr = ::quorvel::dsl::expr;
namespace base = ::quorvel::platform::base;
namespace tmpl = ::quorvel::platform::tmpl;
using ::quorvel::codegen::CamelCase;

namespace {

// "buyer.address.city" gives "city"; a name without a dot comes back whole.
std::string LastSegment(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

base::Status recordData::LoadFrom(const expr::MethodExpr& method, const std::string& suffix) {
  // For createOrder with the suffix "Command" the three names are create_order, createOrderCommand
  // and CreateOrderCommand.
  SnakeCaseName = ::quorvel::codegen::SnakeCase(method.Name);
  // The receiver of the record's methods: a method name that is no Go
  // identifier starts it in its Go form.
  FirstLowerName = ::quorvel::codegen::policy::GoIdentifierStart(method.Name) + suffix;
  FirstUpperName = CamelCase(method.Name, true, false) + suffix;

  auto* payload = method.Payload ? expr::TypeAs<expr::Object>(method.Payload->Type) : nullptr;
  // On this and the next failure the names are already set but Def is not, so the record must not
  // be used after an error.
  if (payload == nullptr) {
    return base::Error{"方法" + method.Name + "的payload不是对象, 无法生成" + suffix};
  }
  auto* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObject(flat, payload); !st) return st;

  // Fields are named after the innermost design name; two flattened
  // children with the same last name share one field.
  auto* record = expr::New<expr::Object>();
  // "buyer.name" and "seller.name" both end up as "name".
  for (const expr::NamedAttributeExpr& child : *flat) record->Set(LastSegment(child.Name), child.Attribute);

  for (const expr::NamedAttributeExpr& child : *record) {
    auto* meta = expr::New<expr::MetaExpr>();
    std::vector<std::string> json = {CamelCase(child.Name, false, false)};
    if (child.Attribute->IsRequired(child.Name)) {
      (*meta)["struct:tag:valid"] = {"Required"};
    } else {
      json.push_back("omitempty");
    }
    (*meta)["struct:tag:json"] = std::move(json);
    // Replaces the attribute's whole Meta instead of merging, so earlier entries are gone for
    // later readers of the design.
    child.Attribute->Meta = meta;
  }

  expr::AttributeExpr recordAttribute(record);
  ::quorvel::codegen::golang::NameScope scope = ::quorvel::codegen::golang::NewNameScope();
  Def = scope.GoTypeDef(&recordAttribute, false, true);
  return base::Ok();
}

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::beego
