// Where the Scala service files go and what they are called: the project and
// sub-project words, the main and test source roots, the package of a folder,
// and the naming forms of design names in generated Scala code.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codegen/file.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::layout {

// A file's path under the output folder and its Scala package.
struct Placement {
  std::string RelativePath;
  std::string PackName;
};

enum class SourceRoot { Main, Test };

// The placement of fileName in folder (below the root, "/"-separated, may be
// empty). Without a sub-project:
//   src/main/scala/com/tessivar/{P}/F/N, package com.tessivar.{P}.F
// with one: {PN}-{SN}/src/main/scala/com/tessivar/{P}/{S}/F/N, package
// com.tessivar.{P}.{S}.F ({P} and {S} are the names without "-"; a
// segment of F that is no plain identifier backquoted). A name
// that would climb out of the output folder ("..", or an absolute path) is
// refused.
platform::base::Result<Placement> Place(std::string_view projectName, std::string_view subProjectName,
                              std::string_view folder, std::string_view fileName,
                              SourceRoot root = SourceRoot::Main);

// The package of folder (below the root; may be empty).
platform::base::Result<std::string> PackageOf(std::string_view projectName, std::string_view subProjectName,
                                              std::string_view folder);

// The imports by which generated files find what other generated files
// declare. The behaviours, the entity and the read model find the domain
// model of the entity named upper (all its value objects and events) in
// domain/, as akka-domain writes it without a parent path; files that name
// the entity behaviour find it in actor/behaviors/domain/{module}.
platform::base::Result<std::string> DomainImport(std::string_view projectName, std::string_view subProjectName,
                                                 std::string_view upper);
platform::base::Result<std::string> EntityBehaviorImport(std::string_view projectName,
                                                         std::string_view subProjectName, std::string_view module,
                                                         std::string_view upper);

// A generated Scala source as every Scala generator writes one: skipped
// where it exists, the source header with the imports (path only), then one
// body section over the data with the Scala template functions.
::quorvel::codegen::File ScalaFile(const std::string& relativePath, const std::string& pkg,
                                   const std::vector<std::string>& imports, const std::string& sectionName,
                                   std::string_view source, platform::tmpl::Value data);

// folder, followed by "/" and sub when sub is not empty.
std::string SubFolder(std::string_view folder, std::string_view sub);

// CamelCase with the first letter upper and no initialisms.
std::string FirstUpper(std::string_view name);
// SnakeCase with every "_" turned into "-".
std::string Kebab(std::string_view name);

// The checks every generator makes before it builds its first file, so that
// a name or option that cannot form the Scala it must form is refused with
// a message naming it, and nothing is written.

// The project word and the sub-project word are package names, and the
// sub-project folder ({PN}-{SN}) a folder name.
platform::base::Status CheckProject(const dsl::expr::ProjectExpr* project, std::string_view subProjectName);
// An option that becomes folders and package names below a fixed folder
// ("a/b" gives the folder a/b and the package a.b; a segment that is no
// plain identifier, such as a keyword, is backquoted in the package);
// empty is allowed.
platform::base::Status CheckModulePath(std::string_view what, std::string_view path);
// A design name whose first-upper form names Scala classes and objects and
// which is written as a value or field (backquoted where it must be).
platform::base::Status CheckDesignName(std::string_view what, std::string_view name);
// A design name whose first-upper form names the entity and its domain
// object, which files see unqualified beside the names they use: written as
// a value too, and no Scala, Java or library name those files use.
platform::base::Status CheckEntityName(std::string_view what, std::string_view name);
// The fields of an object: each name a Scala field, each design type the
// fields refer to (also inside lists and maps, and in nested objects) a
// Scala class name that shadows no name in use (it becomes a value object).
platform::base::Status CheckFields(std::string_view what, const dsl::expr::Object* object);

// The methods that have a role by their names are served as their role
// needs: the create, update and remove methods as commands (the entity
// persists their events), the get method as a query (it answers with the
// entity's data). A service that types them otherwise is refused, since
// its behaviours, events and route would not agree on them.
platform::base::Status CheckMethodRoles(const dsl::expr::ServiceExpr& service);

// The design root among the roots a generator receives, or null.
dsl::expr::RootExpr* DesignRoot(const std::vector<dsl::engine::Root*>& roots);

// The text value of an option key; empty when absent or not text.
template <typename Options>
std::string OptionText(const Options& options, const std::string& key) {
  auto it = options.find(key);
  if (it == options.end()) return "";
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return "";
}

}  // namespace quorvel::kindrel::codegen::layout
