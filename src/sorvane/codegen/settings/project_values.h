// What the project skeleton reads of the design: the project's name N and
// repository R, exactly as written, and the forms of N that generated files
// need.
#pragma once

#include <string>
#include <string_view>

#include "dsl/expr/root.h"
#include "platform/base/result.h"

namespace quorvel::sorvane::codegen::settings {

const std::string& ProjectName(const ::quorvel::dsl::expr::RootExpr& root);
const std::string& ProjectRepository(const ::quorvel::dsl::expr::RootExpr& root);

// text as a Go interpreted string literal: ordinary text comes out between
// double quotes unchanged; a quote, backslash, line break or other control
// character is escaped, so the generated source still parses.
std::string GoStringLiteral(const std::string& text);

// Whether text holds a character that would end or escape a Go string
// literal (a quote, backslash or backquote) or a control character.
bool HasImportUnsafeCharacter(std::string_view text);

// Refuses a repository that cannot start the import paths of the generated
// sources.
platform::base::Status CheckRepository(const std::string& repository);

// Refuses a project that cannot be laid out safely: a name that would lead
// a file path out of the output folder, or a repository that cannot be an
// import path of the generated sources.
platform::base::Status CheckProject(const ::quorvel::dsl::expr::RootExpr& root);

}  // namespace quorvel::sorvane::codegen::settings
