#include <set>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/types.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/service/codefiles/common/common.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::common {

namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;
using ::quorvel::codegen::CamelCase;
using ::quorvel::platform::gostr::Format;
namespace policy = ::quorvel::codegen::policy;

namespace {

std::string Upper(const std::string& name) { return CamelCase(name, true, false); }

// The start of identifiers made from a design name (the name followed by a
// suffix).
std::string IdentifierBase(const std::string& name) { return policy::GoIdentifierStart(name); }

// The value a new domain value's field takes from the command record named
// param: the record's field of the same name, or, for a child of a schema
// type, whose children the record holds flattened, a new value of the
// schema's domain type made from them. Returns false for a child that has
// no value there: an inline object, or a schema that contains itself, which
// the record's flattening reports. path holds the schemas' objects being
// made.
bool ValueOf(const expr::NamedAttributeExpr& child, const std::string& param, const std::string& qualifier,
             std::set<const expr::Object*>& path, std::string& out) {
  const expr::AttributeExpr* att = child.Attribute;
  if (att == nullptr || att->Type == nullptr) return false;
  if (expr::TypeAs<expr::Object>(att->Type) != nullptr) return false;
  auto* schema = expr::TypeAs<expr::CustomType>(att->Type);
  if (schema == nullptr) {
    out = param + "." + Upper(child.Name);
    return true;
  }
  auto* object = schema->Attribute() ? expr::TypeAs<expr::Object>(schema->Attribute()->Type) : nullptr;
  if (object == nullptr || path.count(object) || path.size() >= static_cast<size_t>(expr::kMaxWalkDepth)) {
    return false;
  }
  path.insert(object);
  std::string fields;
  bool ok = true;
  for (const expr::NamedAttributeExpr& inner : *object) {
    std::string value;
    if (!ValueOf(inner, param, qualifier, path, value)) {
      ok = false;
      break;
    }
    if (!fields.empty()) fields += ", ";
    fields += Upper(inner.Name) + ": " + value;
  }
  path.erase(object);
  out = "&" + qualifier + "." + ::quorvel::codegen::golang::Goify(schema->Name(), true) + "{" + fields + "}";
  return ok;
}

}  // namespace

void methodData::LoadFrom(const expr::MethodExpr& method, const std::string& serviceFirstUpperName,
                          const std::string& domainQualifier) {
  const std::string& m = method.Name;
  const std::string& t = method.Type;
  MethodFirstLowerName = m;
  MethodFirstUpperName = Upper(m);
  MethodTypeFirstUpperName = Upper(t);
  ParameterDef = Format("%s%s *%s.%s%s", IdentifierBase(m), Upper(t), policy::GoPackageName(t), Upper(m), Upper(t));
  ReturnDef = "interface{}, error";
  Description = method.Description;
  const std::string& s = serviceFirstUpperName;
  IsCreate = m == Format("create%s", s);
  IsUpdate = m == Format("update%s", s);
  IsRemove = m == Format("remove%s", s);
  IsGet = m == Format("get%s", s);
  IsList = m == Format("list%s", s);
  CreateFieldFirstUpperNames.clear();
  CreateFields.clear();
  if (t != "command" || method.Payload == nullptr) return;
  auto* object = expr::TypeAs<expr::Object>(method.Payload->Type);
  if (object == nullptr) return;
  const std::string param = ParameterName();
  for (const expr::NamedAttributeExpr& child : *object) {
    std::string value;
    std::set<const expr::Object*> path;
    if (!ValueOf(child, param, domainQualifier, path, value)) continue;
    CreateFieldFirstUpperNames.push_back(Upper(child.Name));
    CreateFields.push_back({Upper(child.Name), std::move(value)});
  }
}

std::string methodData::ParameterName() const { return IdentifierBase(MethodFirstLowerName) + MethodTypeFirstUpperName; }

bool methodData::FindsOne() const { return IsUpdate || IsRemove || IsGet; }

bool methodData::UsesRepository() const { return IsCreate || IsUpdate || IsRemove || IsGet || IsList; }

void ServiceData::LoadFrom(const expr::ServiceExpr& service, const expr::ProjectExpr* project,
                           const std::string& parentModuleName) {
  ParentModuleName = parentModuleName;
  SnakeCaseName = ::quorvel::codegen::SnakeCase(service.Name);
  ProjectRepository = project ? project->Repository : std::string();
  FirstLowerName = service.Name;
  FirstUpperName = Upper(service.Name);
  Description = service.Description;
  MethodDatas.clear();
  for (const expr::MethodExpr* method : service.Methods) {
    methodData d;
    d.LoadFrom(*method, FirstUpperName, DomainQualifier());
    MethodDatas.push_back(std::move(d));
  }
}

tmpl::Value ServiceData::ToValue() const {
  tmpl::Map m;
  m["ParentModuleName"] = ParentModuleName;
  m["SnakeCaseName"] = SnakeCaseName;
  m["ProjectRepository"] = ProjectRepository;
  m["FirstLowerName"] = IdentifierBase(FirstLowerName);
  m["LocalName"] = policy::GoIdentifier(FirstLowerName);
  // The key the repositories' FindOne reads: the name as written, then Id.
  m["IdKey"] = policy::GoStringLiteral(FirstLowerName + "Id");
  m["FirstUpperName"] = FirstUpperName;
  m["Description"] = Description;
  m["MethodDatas"] = tmpl::ValueOf(MethodDatas);
  m["DomainQualifier"] = DomainQualifier();
  return tmpl::Value(std::move(m));
}

std::string ServiceData::DomainQualifier() const {
  const size_t slash = ParentModuleName.rfind('/');
  return policy::GoPackageName(slash == std::string::npos ? std::string_view(ParentModuleName)
                                                          : std::string_view(ParentModuleName).substr(slash + 1));
}

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::common
