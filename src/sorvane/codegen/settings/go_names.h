// The checks the module's generators make on the design names they write
// into Go sources, before any file of a request is written: the policy's
// rules (codegen/policy) applied to the roads each kind of name takes.
#pragma once

#include <string_view>
#include <vector>

#include "dsl/expr/root.h"
#include "dsl/expr/service.h"
#include "dsl/expr/types.h"
#include "platform/base/result.h"

namespace quorvel::sorvane::codegen::settings {

// The design root among the evaluation context's roots, or null.
const dsl::expr::RootExpr* DesignRoot(const std::vector<dsl::engine::Root*>& roots);

// The project's repository starts every import path of the generated
// project: a Go module path.
platform::base::Status CheckRepository(const dsl::expr::RootExpr& root);

// The project's name names the deployment file and is a word of the
// Dockerfile, the Kubernetes declaration and the install script: a file
// name and a plain word. Its contact, the Dockerfile's maintainer, is text
// on one line.
platform::base::Status CheckProject(const dsl::expr::RootExpr& root);

// A design name whose upper camel-case form names a struct field, a type
// or a method that other files refer to.
platform::base::Status CheckExported(std::string_view what, std::string_view name);

// A design name whose snake-case form names a Go source file.
platform::base::Status CheckGoFile(std::string_view what, std::string_view name);

// The fields of a struct written for an object (GoTypeDef): every child's
// name as an exported field, no two of one Go name, the fields of inline
// objects inside it, and the Go names of the schemas its fields refer to.
platform::base::Status CheckStructFields(dsl::expr::Object* object);

// The fields an object flattens into (FlatObject): every child's name, and
// inside every child of a schema or inline-object type the same again,
// since each name is one step of a field path ("Address.City") or part of
// a flattened field's name. With leavesOnly, only the names of the children
// that are not flattened further, which a record takes as its fields, no
// two of one Go name. A name holding the "." that joins the steps is
// refused at every level.
platform::base::Status CheckFlatFields(dsl::expr::Object* object, bool leavesOnly);

// A method's type names the package of its record and the record itself
// (command or query): any other type names a record no generator writes.
platform::base::Status CheckMethodType(const dsl::expr::MethodExpr& method);

// The names of one kind within one file or folder (a service's methods, an
// HTTP API's endpoints): no two may give one upper camel-case Go name or
// one snake-case file name, which would declare a name twice or leave one
// file unwritten. what is the kind ("方法名称").
platform::base::Status CheckDistinctNames(std::string_view what, const std::vector<std::string>& names);

// The keys a body map of the integration tests takes from an object: the
// json forms of the names its flattening leaves, no two of one form but
// for a later leaf of the same name, which takes the earlier one's place.
platform::base::Status CheckLeafKeys(dsl::expr::Object* object);

// The table and columns the pg repository and the integration tests write
// into SQL statements: the snake-case schema name (with "s", and alone as
// the table's alias) and every top-level child's snake-case name.
platform::base::Status CheckSqlNames(const dsl::expr::CustomType& schema);

}  // namespace quorvel::sorvane::codegen::settings
