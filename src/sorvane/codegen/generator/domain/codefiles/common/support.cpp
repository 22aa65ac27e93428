#include <fstream>
#include <sstream>
#include <utility>

#include "codegen/golang/goify.h"
#include "codegen/golang/name_scope.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "platform/gosrc/parser.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace engine = ::quorvel::dsl::engine;
namespace golang = ::quorvel::codegen::golang;
namespace gosrc = ::quorvel::platform::gosrc;

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

namespace {

// What the functions of the domain files declare or import beside the
// receiver, parameter or local named after the model: the entity's Update
// takes data and declares ok, the repositories have their receiver
// repository and declare tx, ormer, qs, err and id, and they call into the
// packages pg, models, beegoPersistent and strconv.
constexpr std::string_view kDomainFileNames[] = {"beegoPersistent", "data", "err",  "id", "models",    "ok",
                                                 "ormer",           "pg",   "qs",   "repository", "strconv", "tx"};

}  // namespace

void NamingFields::LoadFrom(std::string_view name) {
  SnakeCaseName = core::SnakeCase(name);
  // The receivers, parameters and locals named after the design name need a
  // Go identifier: a name that is none gets its Go form, as the HTTP port's
  // identifiers do, and one the files use for something else gets "_".
  FirstLowerName = ::quorvel::codegen::policy::GoIdentifier(name);
  for (std::string_view taken : kDomainFileNames) {
    if (FirstLowerName == taken) FirstLowerName += "_";
  }
  FirstUpperName = core::CamelCase(name, true, false);
}

std::string GoFieldType(expr::AttributeExpr* att) {
  golang::NameScope scope = golang::NewNameScope();
  bool pointer = att != nullptr && expr::AsObject(att->Type) != nullptr;
  return (pointer ? "*" : "") + scope.GoTypeDef(att, false, true);
}

IdentityField IdentityField::Of(expr::Object* object) {
  IdentityField f;
  if (object == nullptr) return f;
  for (const expr::NamedAttributeExpr& child : *object) {
    if (golang::GoifyAtt(child.Attribute, child.Name, true) != "Id") continue;
    expr::AttributeExpr* att = child.Attribute;
    if (att == nullptr || att->Type == nullptr) return f;
    f.GoType = GoFieldType(att);
    switch (att->Type->Kind()) {
      case engine::IntKind:
      case engine::Int32Kind:
      case engine::UIntKind:
      case engine::UInt32Kind:
      case engine::UInt64Kind:
      case engine::Float32Kind:
      case engine::Float64Kind:
        f.FromInt64 = f.GoType + "(id)";
        break;
      case engine::Int64Kind:
        break;
      case engine::StringKind:
        f.ZeroTest = " == \"\"";
        f.FromInt64 = "strconv.FormatInt(id, 10)";
        break;
      case engine::BooleanKind:
        f.ZeroTest = " == false";
        break;
      case engine::TimeKind:
        f.ZeroTest = ".IsZero()";
        break;
      default:
        // Slices, maps, pointers and interface values are unset when nil.
        f.ZeroTest = " == nil";
        break;
    }
    return f;
  }
  return f;
}

base::Result<expr::Object*> SchemaObject(const expr::CustomType* schema) {
  expr::AttributeExpr* att = schema->Attribute();
  expr::Object* object = att ? expr::TypeAs<expr::Object>(att->Type) : nullptr;
  if (object == nullptr) return base::Error{"schema " + schema->Name() + " 不是对象类型，无法生成領域模型"};
  return object;
}

std::string LocalName(std::string_view name) {
  bool ident = !name.empty();
  // An ASCII check keeps the usual names as written; anything else goes
  // through Goify, which yields a valid identifier.
  for (size_t i = 0; i < name.size() && ident; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    ident = letter || (digit && i > 0);
  }
  // A keyword cannot be a variable, and a predeclared type or an imported
  // package's name would be shadowed where the code still needs it.
  std::string local = ident && golang::ReservedGo().count(std::string(name)) == 0 ? std::string(name)
                                                                                   : golang::Goify(name, false);
  // "ok" is the other variable of the same short declaration.
  if (local == "ok") local += "_";
  return local;
}

bool UsesTime(std::string_view goText) {
  for (size_t at = goText.find("time."); at != std::string_view::npos; at = goText.find("time.", at + 1)) {
    if (at == 0) return true;
    unsigned char c = static_cast<unsigned char>(goText[at - 1]);
    bool identChar = c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!identChar) return true;
  }
  return false;
}

std::string DomainPackage(std::string_view parentPath) {
  if (parentPath.empty()) return "domain";
  size_t slash = parentPath.rfind('/');
  std::string_view last = slash == std::string_view::npos ? parentPath : parentPath.substr(slash + 1);
  // An empty last folder (a trailing "/") stays an empty name, which Go
  // finishing then reports.
  return last.empty() ? std::string() : ::quorvel::codegen::policy::GoPackageName(last);
}

void SetOnlyTag(expr::AttributeExpr* att, const std::string& tag, std::vector<std::string> values) {
  if (att == nullptr) return;
  att->Meta = expr::New<expr::MetaExpr>();
  (*att->Meta)["struct:tag:" + tag] = std::move(values);
}

void SetTag(expr::AttributeExpr* att, const std::string& tag, std::vector<std::string> values) {
  if (att == nullptr) return;
  if (att->Meta == nullptr) att->Meta = expr::New<expr::MetaExpr>();
  (*att->Meta)["struct:tag:" + tag] = std::move(values);
}

bool DefinesFunction(const std::string& path, std::string_view name) {
  std::string src = ReadWholeFile(path);
  if (src.empty()) return false;
  auto parsed = gosrc::ParseFile(path, std::move(src));
  if (parsed == nullptr || parsed->file() == nullptr) return false;
  for (gosrc::Decl* d : parsed->file()->decls) {
    const auto* fn = gosrc::As<gosrc::FuncDecl>(d);
    if (fn != nullptr && fn->recv == nullptr && fn->name != nullptr && fn->name->name == name) return true;
  }
  return false;
}

core::File AppendedFunctionFile(std::string relativePath, std::string funcName, core::SectionTemplate section) {
  core::File f;
  f.RelativePath = std::move(relativePath);
  f.SectionTemplates.push_back(std::move(section));
  f.SkipFunc = [funcName = std::move(funcName)](const std::string& path) { return DefinesFunction(path, funcName); };
  return f;
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::common
