#include "sorvane/codegen/settings/go_names.h"

#include <map>
#include <set>
#include <string>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/service.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::settings {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace policy = ::quorvel::codegen::policy;

namespace {

// Levels of the walks below under way on this thread.
thread_local int walkDepth = 0;

// The object a child's fields come from when it is flattened: a schema's or
// an inline object's; null for anything else.
expr::Object* NestedObject(const expr::AttributeExpr* att) {
  expr::DataType* t = att ? att->Type : nullptr;
  if (auto* user = expr::TypeAs<expr::CustomType>(t)) {
    return user->Attribute() ? expr::TypeAs<expr::Object>(user->Attribute()->Type) : nullptr;
  }
  return expr::TypeAs<expr::Object>(t);
}

base::Status StructFields(expr::Object* object, std::set<expr::Object*>& path);

// The Go type written for an attribute: inline objects are structs of their
// own fields, schemas are named by their Go type names.
base::Status StructType(const expr::AttributeExpr* att, std::set<expr::Object*>& path) {
  expr::DataType* t = att ? att->Type : nullptr;
  if (auto* object = expr::TypeAs<expr::Object>(t)) return StructFields(object, path);
  if (auto* array = expr::TypeAs<expr::Array>(t)) return StructType(array->ElemType, path);
  if (auto* map = expr::TypeAs<expr::Map>(t)) {
    if (auto st = StructType(map->KeyType, path); !st) return st;
    return StructType(map->ElemType, path);
  }
  if (auto* user = expr::TypeAs<expr::CustomType>(t)) return CheckExported("schema名称", user->Name());
  return base::Ok();
}

// A cycle or a nesting too deep to walk is not reported here: the type
// naming and the flattening of the same object report it in their words.
base::Status StructFields(expr::Object* object, std::set<expr::Object*>& path) {
  if (object == nullptr || path.count(object) || walkDepth >= expr::kMaxWalkDepth) return base::Ok();
  path.insert(object);
  ++walkDepth;
  base::Status result = base::Ok();
  // Two names of one Go form ("id" and "Id") would declare one field twice.
  std::set<std::string> forms;
  for (const expr::NamedAttributeExpr& child : *object) {
    result = CheckExported("字段名称", child.Name);
    if (result && !forms.insert(::quorvel::codegen::CamelCase(child.Name, true, false)).second) {
      result = policy::Refusal("字段名称", "Go标识符", child.Name);
    }
    if (result) result = StructType(child.Attribute, path);
    if (!result) break;
  }
  --walkDepth;
  path.erase(object);
  return result;
}

// leaves, when given, maps the Go form of every leaf name met so far to
// the name: the record a flattening makes takes one field per leaf name.
base::Status FlatFields(expr::Object* object, bool leavesOnly, std::set<expr::Object*>& path,
                        std::map<std::string, std::string>* leaves) {
  if (object == nullptr || path.count(object) || walkDepth >= expr::kMaxWalkDepth) return base::Ok();
  path.insert(object);
  ++walkDepth;
  base::Status result = base::Ok();
  for (const expr::NamedAttributeExpr& child : *object) {
    expr::Object* nested = NestedObject(child.Attribute);
    // Flattened names are paths joined with "."; a name holding one would
    // be read as two steps.
    if (child.Name.find('.') != std::string::npos) result = policy::Refusal("字段名称", "Go标识符", child.Name);
    if (result && (nested == nullptr || !leavesOnly)) result = CheckExported("字段名称", child.Name);
    if (result && nested == nullptr && leaves != nullptr) {
      // A later leaf of the same name takes the earlier one's place; one of
      // another name but the same Go form would be a second field of it.
      auto [at, fresh] = leaves->emplace(::quorvel::codegen::CamelCase(child.Name, true, false), child.Name);
      if (!fresh && at->second != child.Name) result = policy::Refusal("字段名称", "Go标识符", child.Name);
    }
    if (result) result = nested ? FlatFields(nested, leavesOnly, path, leaves) : StructType(child.Attribute, path);
    if (!result) break;
  }
  --walkDepth;
  path.erase(object);
  return result;
}

base::Status LeafKeys(expr::Object* object, std::set<expr::Object*>& path, std::map<std::string, std::string>& keys) {
  if (object == nullptr || path.count(object) || walkDepth >= expr::kMaxWalkDepth) return base::Ok();
  path.insert(object);
  ++walkDepth;
  base::Status result = base::Ok();
  for (const expr::NamedAttributeExpr& child : *object) {
    if (expr::Object* nested = NestedObject(child.Attribute)) {
      result = LeafKeys(nested, path, keys);
    } else {
      // A flattened name's last segment is the leaf's own name.
      const size_t dot = child.Name.rfind('.');
      const std::string leaf = dot == std::string::npos ? child.Name : child.Name.substr(dot + 1);
      auto [at, fresh] = keys.emplace(::quorvel::codegen::CamelCase(leaf, false, false), leaf);
      if (!fresh && at->second != leaf) result = policy::Refusal("字段名称", "Go标识符", leaf);
    }
    if (!result) break;
  }
  --walkDepth;
  path.erase(object);
  return result;
}

}  // namespace

const expr::RootExpr* DesignRoot(const std::vector<dsl::engine::Root*>& roots) {
  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<expr::RootExpr*>(r);
    if (root != nullptr && root->ExprName() == "core-root") return root;
  }
  return nullptr;
}

base::Status CheckRepository(const expr::RootExpr& root) {
  return policy::CheckGoModulePath("项目仓库路径", ProjectRepository(root));
}

base::Status CheckProject(const expr::RootExpr& root) {
  const std::string& name = ProjectName(root);
  // The longest file named after the project is "<name>.yaml".
  if (!policy::IsFileName(name + ".yaml")) return policy::Refusal("项目名称", "文件名", name);
  if (auto st = policy::CheckScriptWord("项目名称", name); !st) return st;
  // The contact is the Dockerfile's maintainer, the rest of one line.
  if (const expr::ContactExpr* contact = root.Project ? root.Project->Contact : nullptr) {
    if (auto st = policy::CheckLineText("项目联系人名称", contact->Name); !st) return st;
    return policy::CheckLineText("项目联系人邮箱", contact->Email);
  }
  return base::Ok();
}

base::Status CheckExported(std::string_view what, std::string_view name) {
  const std::string form = ::quorvel::codegen::CamelCase(name, true, false);
  // Struct fields and type names are written with Goify, their uses in
  // other files with CamelCase: a colon, which Goify cuts at, would make
  // the two differ.
  if (!policy::IsGoExportedName(form) || ::quorvel::codegen::golang::Goify(name, true) != form) {
    return policy::Refusal(what, "Go标识符", name);
  }
  return base::Ok();
}

base::Status CheckGoFile(std::string_view what, std::string_view name) {
  return policy::CheckGoFileName(what, name, ::quorvel::codegen::SnakeCase(name));
}

base::Status CheckMethodType(const expr::MethodExpr& method) {
  if (method.Type == "command" || method.Type == "query") return base::Ok();
  return policy::Refusal("方法" + platform::gostr::Quote(method.Name) + "的类型", "方法类型(command或query)",
                         method.Type);
}

base::Status CheckDistinctNames(std::string_view what, const std::vector<std::string>& names) {
  std::map<std::string, const std::string*> goNames, fileNames;
  auto clash = [&](const std::string& earlier, const std::string& later, std::string_view kind,
                   const std::string& form) {
    return policy::Refusal(std::string(what) + platform::gostr::Quote(earlier) + "和" + platform::gostr::Quote(later),
                           kind, form);
  };
  for (const std::string& name : names) {
    const std::string goName = ::quorvel::codegen::CamelCase(name, true, false);
    if (auto [at, fresh] = goNames.emplace(goName, &name); !fresh && *at->second != name) {
      return clash(*at->second, name, "同一个Go标识符", goName);
    }
    const std::string fileName = ::quorvel::codegen::SnakeCase(name);
    if (auto [at, fresh] = fileNames.emplace(fileName, &name); !fresh && *at->second != name) {
      return clash(*at->second, name, "同一个文件名", fileName);
    }
  }
  return base::Ok();
}

base::Status CheckStructFields(expr::Object* object) {
  std::set<expr::Object*> path;
  return StructFields(object, path);
}

base::Status CheckFlatFields(expr::Object* object, bool leavesOnly) {
  std::set<expr::Object*> path;
  std::map<std::string, std::string> leaves;
  return FlatFields(object, leavesOnly, path, leavesOnly ? &leaves : nullptr);
}

base::Status CheckLeafKeys(expr::Object* object) {
  std::set<expr::Object*> path;
  std::map<std::string, std::string> keys;
  return LeafKeys(object, path, keys);
}

base::Status CheckSqlNames(const expr::CustomType& schema) {
  const std::string& name = schema.Name();
  if (auto st = policy::CheckSqlIdentifier("schema名称", name, ::quorvel::codegen::SnakeCase(name)); !st) return st;
  const expr::Object* object = schema.Attribute() ? expr::TypeAs<expr::Object>(schema.Attribute()->Type) : nullptr;
  if (object == nullptr) return base::Ok();
  for (const expr::NamedAttributeExpr& child : *object) {
    if (auto st = policy::CheckSqlIdentifier("字段名称", child.Name, ::quorvel::codegen::SnakeCase(child.Name)); !st) {
      return st;
    }
  }
  return base::Ok();
}

}  // namespace quorvel::sorvane::codegen::settings
