/*
 * Turns project, subproject and folder names into output paths with matching Scala packages, and
 * checks design names before they are written into source. Place is the centre: PackageOf,
 * DomainImport and EntityBehaviorImport take their packages from it, so an import agrees with the
 * place where a file is put. The Check functions return a status with the first refusal they meet.
 * Place itself only keeps paths from leaving the output folder, so callers run the name checks
 * first. No state is kept between calls.
 */
#include "kindrel/codegen/layout/layout.h"

#include <algorithm>
#include <set>

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "platform/gostr/gostr.h"

namespace quorvel::kindrel::codegen::layout {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;

namespace policy = ::quorvel::codegen::policy;

namespace {

// Package names cannot hold a plain hyphen: "my-shop" becomes "myshop".
std::string WithoutHyphens(std::string_view s) {
  std::string out(s);
  out.erase(std::remove(out.begin(), out.end(), '-'), out.end());
  return out;
}

// Generated files must stay below the output folder whatever the names say.
bool ClimbsOut(std::string_view part) {
  // A leading separator would make the path absolute.
  if (!part.empty() && (part.front() == '/' || part.front() == '\\')) return true;
  size_t start = 0;
  // The bound includes the size itself, so a part after the last separator is tested too; start
  // then moves past the end and the loop stops.
  while (start <= part.size()) {
    size_t end = part.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = part.size();
    // Only a whole ".." segment counts: "a/../b" is refused while "a..b" passes.
    if (part.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

::quorvel::codegen::File ScalaFile(const std::string& relativePath, const std::string& pkg,
                                   const std::vector<std::string>& imports, const std::string& sectionName,
                                   std::string_view source, platform::tmpl::Value data) {
  namespace section = ::quorvel::codegen::scala::section;
  std::vector<section::ImportSpec> specs;
  specs.reserve(imports.size());
  for (const auto& path : imports) specs.push_back(section::SimpleImport(path));
  ::quorvel::codegen::File f;
  f.RelativePath = relativePath;
  f.SkipExist = true;
  // The header goes first because the package clause and imports must stand before the code that
  // uses them.
  f.SectionTemplates.push_back(section::Header("", pkg, specs));
  // The template text is copied into a string, so the file does not depend on the caller's view
  // staying alive.
  f.SectionTemplates.push_back({sectionName, std::string(source), policy::ScalaTemplateFuncs(), std::move(data)});
  return f;
}

// With an empty sub the folder gets no trailing slash, which Place would read as one more, empty
// package segment.
std::string SubFolder(std::string_view folder, std::string_view sub) {
  std::string out(folder);
  if (!sub.empty()) {
    out += "/";
    out += sub;
  }
  return out;
}

// Builds path and package side by side. Project "my-shop", subproject "order" and folder "domain"
// give a path that starts with "my-shop-order/src/main/scala" and ends with
// "myshop/order/domain/", and a package that ends with "myshop.order.domain".
base::Result<Placement> Place(std::string_view projectName, std::string_view subProjectName,
                              std::string_view folder, std::string_view fileName, SourceRoot root) {
  // Every part is tested before anything is joined, so one bad part yields an error and no
  // placement.
  for (std::string_view part : {projectName, subProjectName, folder, fileName}) {
    if (ClimbsOut(part)) return base::Error{"名称不能指向输出目录之外: " + std::string(part)};
  }
  const std::string p = WithoutHyphens(projectName);
  const std::string rootDir = root == SourceRoot::Main ? "src/main/scala" : "src/test/scala";
  std::string dir;
  std::string pkg = "com.tessivar." + p;
  if (subProjectName.empty()) {
    dir = rootDir + "/com/tessivar/" + p;
  } else {
    const std::string s = WithoutHyphens(subProjectName);
    // The module folder keeps its hyphens, while the folders that mirror the package lose them.
    dir = std::string(projectName) + "-" + std::string(subProjectName) + "/" + rootDir + "/com/tessivar/" + p +
          "/" + s;
    pkg += "." + s;
  }
  if (!folder.empty()) {
    dir += "/" + std::string(folder);
    // A folder named by an option may be no plain identifier (a keyword, a
    // hyphen, a leading digit): its package segment is backquoted.
    size_t start = 0;
    // The package gets the escaped segment, but the directory above keeps the folder as given, so
    // backquotes never reach the file system.
    while (start <= folder.size()) {
      size_t slash = folder.find('/', start);
      if (slash == std::string_view::npos) slash = folder.size();
      pkg += "." + policy::ScalaIdentifier(folder.substr(start, slash - start));
      start = slash + 1;
    }
  }
  // An empty file name leaves a path that ends in a slash; such calls are made for the package
  // alone.
  return Placement{dir + "/" + std::string(fileName), pkg};
}

base::Result<std::string> PackageOf(std::string_view projectName, std::string_view subProjectName,
                                    std::string_view folder) {
  auto placed = Place(projectName, subProjectName, folder, "");
  if (!placed) return placed.error();
  return placed->PackName;
}

base::Result<std::string> DomainImport(std::string_view projectName, std::string_view subProjectName,
                                       std::string_view upper) {
  auto pkg = PackageOf(projectName, subProjectName, "domain");
  if (!pkg) return pkg.error();
  return *pkg + "." + std::string(upper) + "._";
}

// The module may be empty, and the behaviour is then sought directly in the domain folder. Module
// "user" and upper "User" end in "actor.behaviors.domain.user.UserEntityBehavior".
base::Result<std::string> EntityBehaviorImport(std::string_view projectName, std::string_view subProjectName,
                                               std::string_view module, std::string_view upper) {
  auto pkg = PackageOf(projectName, subProjectName, SubFolder("actor/behaviors/domain", module));
  if (!pkg) return pkg.error();
  return *pkg + "." + std::string(upper) + "EntityBehavior";
}

base::Status CheckProject(const expr::ProjectExpr* project, std::string_view subProjectName) {
  // A null project is checked as an empty name instead of being dereferenced.
  const std::string name = project != nullptr ? project->Name : "";
  const std::string word = WithoutHyphens(name);
  // The word without hyphens serves as both package segment and folder, so it has to pass both
  // tests.
  if (!policy::IsScalaPlainIdentifier(word) || !policy::IsFileName(word)) {
    return policy::Refusal("项目名称", "Scala包名", name);
  }
  if (subProjectName.empty()) return base::Ok();
  const std::string subWord = WithoutHyphens(subProjectName);
  if (!policy::IsScalaPlainIdentifier(subWord) || !policy::IsFileName(subWord)) {
    return policy::Refusal("子模块名称(--spn)", "Scala包名", subProjectName);
  }
  // The joined name is a folder of its own, so it is tested whole, hyphens included.
  if (!policy::IsFileName(name + "-" + std::string(subProjectName))) {
    return policy::Refusal("子模块名称(--spn)", "文件夹名", subProjectName);
  }
  return base::Ok();
}

// An empty path means no module and passes. Otherwise each segment is tested, and a doubled slash
// such as "a//b" puts an empty segment to the test.
base::Status CheckModulePath(std::string_view what, std::string_view path) {
  if (path.empty()) return base::Ok();
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view segment = path.substr(start, slash - start);
    // Backquotable is enough here, unlike for project names, because Place escapes each folder
    // segment.
    if (!policy::IsScalaBackquotable(segment) || !policy::IsFileName(segment)) {
      return policy::Refusal(what, "Scala包名", path);
    }
    start = slash + 1;
  }
  return base::Ok();
}

// Both spellings are checked, since the name is written as given for values and with a capital for
// types. CheckEntityName differs only in the rule for the capitalised form.
base::Status CheckDesignName(std::string_view what, std::string_view name) {
  if (auto st = policy::CheckScalaName(what, name); !st) return st;
  return policy::CheckScalaTypeName(what, name, FirstUpper(name));
}

base::Status CheckEntityName(std::string_view what, std::string_view name) {
  if (auto st = policy::CheckScalaName(what, name); !st) return st;
  return policy::CheckScalaDesignTypeName(what, name, FirstUpper(name));
}

base::Status CheckFields(std::string_view what, const expr::Object* object) {
  // Walked with a list of pending attributes rather than by recursion, so
  // that deeply nested designs cannot exhaust the stack; each design type is
  // entered once, which also ends the walk for types that refer to
  // themselves.
  std::vector<const expr::AttributeExpr*> pending;
  std::set<const expr::CustomType*> entered;
  // Names are checked as the fields are queued, whereas their types wait until they are taken from
  // the list.
  auto fieldsOf = [&](const expr::Object* o) -> base::Status {
    for (const expr::NamedAttributeExpr& child : *o) {
      if (auto st = policy::CheckScalaName(what, child.Name); !st) return st;
      pending.push_back(child.Attribute);
    }
    return base::Ok();
  };
  if (object != nullptr) {
    if (auto st = fieldsOf(object); !st) return st;
  }
  while (!pending.empty()) {
    const expr::AttributeExpr* att = pending.back();
    pending.pop_back();
    const expr::DataType* t = att != nullptr ? att->Type : nullptr;
    if (const auto* array = expr::TypeAs<expr::Array>(t)) {
      pending.push_back(array->ElemType);
    } else if (const auto* map = expr::TypeAs<expr::Map>(t)) {
      // Keys are followed as well as values, as either may hold a design type.
      pending.push_back(map->KeyType);
      pending.push_back(map->ElemType);
    } else if (const auto* inner = expr::TypeAs<expr::Object>(t)) {
      if (auto st = fieldsOf(inner); !st) return st;
    } else if (const auto* user = expr::TypeAs<expr::CustomType>(t)) {
      // The type name is checked at every meeting, but its attribute is queued only the first
      // time.
      if (auto st = policy::CheckScalaDesignTypeName("schema名称", user->Name(), FirstUpper(user->Name())); !st) return st;
      // Flattening writes the design type's own fields in its place.
      if (entered.insert(user).second) pending.push_back(user->Attribute());
    }
  }
  return base::Ok();
}

// For a service "order", createOrder, updateOrder and removeOrder must be commands and getOrder
// must not be one. Methods with other names may have either type.
base::Status CheckMethodRoles(const expr::ServiceExpr& service) {
  const std::string U = FirstUpper(service.Name);
  for (const expr::MethodExpr* method : service.Methods) {
    const bool command = method->Type == "command";
    for (const char* role : {"create", "update", "remove"}) {
      if (method->Name == role + U && !command) {
        return base::Error{"方法" + method->Name + "的类型须为command: " + ::quorvel::platform::gostr::Quote(method->Type)};
      }
    }
    if (method->Name == "get" + U && command) return base::Error{"方法" + method->Name + "的类型不能是command"};
  }
  return base::Ok();
}

std::string FirstUpper(std::string_view name) { return ::quorvel::codegen::CamelCase(name, true, false); }

// The underscores of the snake form become hyphens: "order_item" turns into "order-item".
std::string Kebab(std::string_view name) {
  std::string s = ::quorvel::codegen::SnakeCase(name);
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

// Returns the first root that has both the expected name and the expected class, passing over null
// entries. Without one it returns null, which the read-model generator answers with an empty file
// list, not an error.
expr::RootExpr* DesignRoot(const std::vector<dsl::engine::Root*>& roots) {
  for (auto* r : roots) {
    if (r != nullptr && r->ExprName() == "core-root") {
      if (auto* root = dynamic_cast<expr::RootExpr*>(r)) return root;
    }
  }
  return nullptr;
}

}  // namespace quorvel::kindrel::codegen::layout
