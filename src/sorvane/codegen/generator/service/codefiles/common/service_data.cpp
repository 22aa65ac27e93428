#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/types.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/service/codefiles/common/common.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::common {

namespace expr = ::quorvel::dsl::expr;
namespace engine = ::quorvel::dsl::engine;
namespace tmpl = ::quorvel::platform::tmpl;
using ::quorvel::codegen::CamelCase;
using ::quorvel::platform::gostr::Format;
namespace policy = ::quorvel::codegen::policy;

namespace {

std::string Upper(const std::string& name) { return CamelCase(name, true, false); }

// The start of identifiers made from a design name (the name followed by a
// suffix).
std::string IdentifierBase(const std::string& name) { return policy::GoIdentifierStart(name); }

// A child that the record's flattening replaces by its own children: the
// command record has no field of this name to copy from.
bool Flattened(const expr::AttributeExpr* att) {
  if (att == nullptr || att->Type == nullptr) return false;
  engine::Kind k = att->Type->Kind();
  return k == engine::CustomTypeKind || k == engine::ObjectKind;
}

}  // namespace

void methodData::LoadFrom(const expr::MethodExpr& method, const std::string& serviceFirstUpperName) {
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
  if (t != "command" || method.Payload == nullptr) return;
  auto* object = dynamic_cast<expr::Object*>(method.Payload->Type);
  if (object == nullptr) return;
  for (const expr::NamedAttributeExpr& child : *object) {
    if (Flattened(child.Attribute)) continue;
    CreateFieldFirstUpperNames.push_back(Upper(child.Name));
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
    d.LoadFrom(*method, FirstUpperName);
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
  // The domain types are named through the parent module's package: the
  // last folder of the parent module, in the Go form of a package name.
  const size_t slash = ParentModuleName.rfind('/');
  m["DomainQualifier"] = policy::GoPackageName(
      slash == std::string::npos ? std::string_view(ParentModuleName) : std::string_view(ParentModuleName).substr(slash + 1));
  return tmpl::Value(std::move(m));
}

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::common
