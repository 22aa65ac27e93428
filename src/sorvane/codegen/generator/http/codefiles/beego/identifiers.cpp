/*
 * Passes names on to the shared policy functions and keeps no rules or state of its own.
 */
#include "sorvane/codegen/generator/http/codefiles/beego/identifiers.h"

#include "codegen/policy/policy.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

namespace policy = ::quorvel::codegen::policy;

bool IsGoIdentifier(std::string_view s) { return policy::IsGoIdentifier(s); }

bool IsGoKeyword(std::string_view s) { return policy::IsGoKeyword(s); }

// The policy function has a different name here, GoIdentifierStart, which the integration test
// cases also call directly.
std::string GoIdentifier(std::string_view name) { return policy::GoIdentifierStart(name); }

std::string GoPackageName(std::string_view name) { return policy::GoPackageName(name); }

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
