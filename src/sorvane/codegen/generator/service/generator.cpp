#include "sorvane/codegen/generator/service/generator.h"

#include <set>

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/depth.h"
#include "platform/gostr/gostr.h"
#include "dsl/expr/root.h"
#include "sorvane/codegen/generator/service/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/service/codefiles/common/common.h"
#include "sorvane/codegen/settings/go_names.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::service {

namespace core = ::quorvel::codegen;
namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace policy = ::quorvel::codegen::policy;

std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->serviceName = settings::OptionText(options, "serviceName");
  g->parentModuleName = settings::OptionText(options, "parentModuleName");
  return g;
}

namespace {

bool ObjectPayload(const expr::MethodExpr& method) {
  return method.Payload != nullptr && method.Payload->Type != nullptr &&
         dsl::expr::TypeAs<dsl::expr::Object>(method.Payload->Type) != nullptr;
}

std::string Upper(std::string_view name) { return core::CamelCase(name, true, false); }

std::string TypeHash(const expr::AttributeExpr* att) { return att && att->Type ? att->Type->Hash() : std::string(); }

// The schema whose entity the methods named after the service work on: the
// one named like the service, else the first whose Go name is the
// service's.
const expr::CustomType* EntitySchema(const expr::RootExpr& root, const expr::ServiceExpr& service) {
  if (const expr::CustomType* schema = root.Schema(service.Name)) return schema;
  for (const expr::CustomType* schema : root.Schemas) {
    if (Upper(schema->Name()) == Upper(service.Name)) return schema;
  }
  return nullptr;
}

expr::Object* ObjectOf(const expr::AttributeExpr* att) { return att ? expr::TypeAs<expr::Object>(att->Type) : nullptr; }

// The Go names of the fields a record flattened from object has: its
// children that are no schema, and the same of every schema child's object.
void RecordFields(const expr::Object* object, std::set<const expr::Object*>& path, std::set<std::string>& out) {
  if (object == nullptr || !path.insert(object).second || path.size() > static_cast<size_t>(expr::kMaxWalkDepth)) return;
  for (const expr::NamedAttributeExpr& child : *object) {
    auto* schema = child.Attribute ? expr::TypeAs<expr::CustomType>(child.Attribute->Type) : nullptr;
    if (schema != nullptr) {
      RecordFields(ObjectOf(schema->Attribute()), path, out);
    } else {
      out.insert(Upper(child.Name));
    }
  }
  path.erase(object);
}

// What the bodies selected by a method's name need: the entity's schema,
// the identifier field <service>Id in the record for update, remove and
// get, and in the entity a field of the same type for every field a
// creation copies.
base::Status CheckPattern(const expr::RootExpr& root, const expr::ServiceExpr& service, const expr::MethodExpr& method) {
  codefiles::common::methodData d;
  d.LoadFrom(method, Upper(service.Name), "");
  if (!d.UsesRepository()) return base::Ok();
  const std::string methodName = "方法" + platform::gostr::Quote(method.Name);
  const expr::CustomType* schema = EntitySchema(root, service);
  if (schema == nullptr) return policy::Missing(methodName, "与服务同名的schema", service.Name);
  if (d.FindsOne()) {
    std::set<const expr::Object*> path;
    std::set<std::string> fields;
    RecordFields(ObjectOf(method.Payload), path, fields);
    if (!fields.count(Upper(service.Name) + "Id")) {
      return policy::Missing(methodName + "的payload", "字段", service.Name + "Id");
    }
  }
  if (!d.IsCreate || method.Type != "command") return base::Ok();
  const expr::Object* entity = ObjectOf(schema->Attribute());
  const expr::Object* payload = ObjectOf(method.Payload);
  if (entity == nullptr || payload == nullptr) return base::Ok();
  const std::string entityName = "实体" + platform::gostr::Quote(schema->Name());
  for (const expr::NamedAttributeExpr& child : *payload) {
    const expr::NamedAttributeExpr* field = nullptr;
    for (const expr::NamedAttributeExpr& e : *entity) {
      if (Upper(e.Name) == Upper(child.Name)) field = &e;
    }
    if (field == nullptr) return policy::Missing(entityName, methodName + "的payload字段", child.Name);
    if (TypeHash(field->Attribute) != TypeHash(child.Attribute)) {
      return policy::Refusal(methodName + "的payload字段", entityName + "的字段(类型不同)", child.Name);
    }
  }
  return base::Ok();
}

}  // namespace

base::Status Generator::Check(const std::vector<dsl::engine::Root*>& roots) const {
  const expr::RootExpr* root = settings::DesignRoot(roots);
  if (root == nullptr) return base::Ok();
  if (auto st = settings::CheckRepository(*root); !st) return st;
  const expr::ServiceExpr* service = root->Service(serviceName);
  if (service == nullptr) return base::Error{"没有找到应用服务: " + serviceName};
  // The parent module is the folder path below pkg/application that holds
  // the service's packages.
  if (auto st = policy::CheckGoImportPath("服务父模块名称", parentModuleName); !st) return st;
  if (auto st = settings::CheckGoFile("服务名称", service->Name); !st) return st;
  if (auto st = settings::CheckExported("服务名称", service->Name); !st) return st;
  std::vector<std::string> methodNames;
  for (const expr::MethodExpr* method : service->Methods) {
    if (auto st = settings::CheckExported("方法名称", method->Name); !st) return st;
    methodNames.push_back(method->Name);
  }
  // The methods are declared side by side, their records in one package.
  if (auto st = settings::CheckDistinctNames("方法名称", methodNames); !st) return st;
  for (const expr::MethodExpr* method : service->Methods) {
    if (auto st = settings::CheckMethodType(*method); !st) return st;
    auto* payload = method->Payload ? expr::TypeAs<expr::Object>(method->Payload->Type) : nullptr;
    // A command without an object payload is reported after the names.
    if (payload == nullptr) continue;
    if (auto st = settings::CheckGoFile("方法名称", method->Name); !st) return st;
    // The record's fields are the payload's innermost children.
    if (auto st = settings::CheckFlatFields(payload, true); !st) return st;
  }
  for (const expr::MethodExpr* method : service->Methods) {
    // The service method names a command record that would not exist.
    if (method->Type == "command" && !ObjectPayload(*method)) {
      return base::Error{"方法" + method->Name + "的payload不是对象, 无法生成Command"};
    }
  }
  for (const expr::MethodExpr* method : service->Methods) {
    if (auto st = CheckPattern(*root, *service, *method); !st) return st;
  }
  return base::Ok();
}

base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  if (auto st = Check(roots); !st) return st.error();
  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root == nullptr || root->ExprName() != "core-root") continue;
    // Check has found the service.
    expr::ServiceExpr* service = root->Service(serviceName);
    auto resolved = settings::Resolve();
    if (!resolved) return resolved.error();

    // The service data read the payloads' direct children before the
    // record data flatten them, which renames nested children in place.
    codefiles::common::ServiceData serviceData;
    serviceData.LoadFrom(*service, root->Project, parentModuleName);
    out.push_back(codefiles::common::ServiceFile(serviceData, *resolved));

    for (const expr::MethodExpr* method : service->Methods) {
      bool isCommand = method->Type == "command";
      if (!ObjectPayload(*method)) continue;
      if (isCommand) {
        codefiles::beego::CommandData data;
        if (auto st = data.LoadFrom(*method); !st) return st.error();
        out.push_back(codefiles::beego::CommandFile(data, parentModuleName));
      } else if (method->Type == "query") {
        codefiles::beego::QueryData data;
        if (auto st = data.LoadFrom(*method); !st) return st.error();
        out.push_back(codefiles::beego::QueryFile(data, parentModuleName));
      }
    }
  }
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::service
