// The command and query records of an application service: one flat Go
// struct per method, validated by the web framework's validation package.
#pragma once

#include <string>

#include "codegen/file.h"
#include "dsl/expr/service.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::beego {

// The record of one method; the command and query records differ only in
// the suffix of their names.
struct recordData {
  std::string SnakeCaseName;   // SnakeCase(m)
  std::string FirstLowerName;  // m as written, then the suffix
  std::string FirstUpperName;  // CamelCase(m), then the suffix
  std::string Def;             // the Go struct type

  // Flattens the payload into one level of fields named after the innermost
  // design names and writes their struct tags into the design model's
  // attributes. Fails when the payload is not an object or cannot be
  // flattened (a schema that contains itself).
  platform::base::Status LoadFrom(const ::quorvel::dsl::expr::MethodExpr& method, const std::string& suffix);

  static constexpr auto kTemplateFields = platform::tmpl::MapFields(
      platform::tmpl::Field("SnakeCaseName", &recordData::SnakeCaseName),
      platform::tmpl::Field("FirstLowerName", &recordData::FirstLowerName),
      platform::tmpl::Field("FirstUpperName", &recordData::FirstUpperName),
      platform::tmpl::Field("Def", &recordData::Def));
};

struct CommandData : recordData {
  platform::base::Status LoadFrom(const ::quorvel::dsl::expr::MethodExpr& method) {
    return recordData::LoadFrom(method, "Command");
  }
};

struct QueryData : recordData {
  platform::base::Status LoadFrom(const ::quorvel::dsl::expr::MethodExpr& method) {
    return recordData::LoadFrom(method, "Query");
  }
};

// "pkg/application/<P>/command/<snake>.go", skipped when it exists.
::quorvel::codegen::File CommandFile(const CommandData& data, const std::string& parentModuleName);

// "pkg/application/<P>/query/<snake>.go", skipped when it exists.
::quorvel::codegen::File QueryFile(const QueryData& data, const std::string& parentModuleName);

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::beego
