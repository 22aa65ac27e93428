// The OpenAPI document file: its data record, its file builder and the
// template function that writes the document as YAML.
#pragma once

#include <memory>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "pellion/codegen/openapi/openapi.h"
#include "platform/base/result.h"
#include "platform/tmpl/template.h"

namespace quorvel::pellion::codegen::generator::openapi::codefiles::common {

struct V2YamlData {
  std::shared_ptr<::quorvel::pellion::codegen::openapi::V2> V2spec;

  // Builds the document of the design root. Nothing in it can fail as a
  // user error; a broken invariant throws InternalError.
  void LoadFrom(dsl::expr::RootExpr* root);
  // The record the template sees: the field V2spec.
  platform::tmpl::Value ToValue() const;
};

// document/openapi/swagger.yaml, left untouched when it exists.
::quorvel::codegen::File V2YamlFile(const V2YamlData& data);

// The template function "toYAML": the YAML text of a document (or of a
// plain template value). A writer failure is an InternalError
// "openapi: " + its text.
platform::base::Result<platform::tmpl::Value> toYAML(std::span<const platform::tmpl::Value> args);

}  // namespace quorvel::pellion::codegen::generator::openapi::codefiles::common
