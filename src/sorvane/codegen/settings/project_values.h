// What the project skeleton reads of the design: the project's name N and
// repository R, exactly as written, and the forms of N that generated files
// need.
#pragma once

#include <string>

#include "dsl/expr/root.h"

namespace quorvel::sorvane::codegen::settings {

const std::string& ProjectName(const ::quorvel::dsl::expr::RootExpr& root);
const std::string& ProjectRepository(const ::quorvel::dsl::expr::RootExpr& root);

// text as a Go interpreted string literal: ordinary text comes out between
// double quotes unchanged; a quote, backslash, line break or other control
// character is escaped, so the generated source still parses.
std::string GoStringLiteral(const std::string& text);

}  // namespace quorvel::sorvane::codegen::settings
