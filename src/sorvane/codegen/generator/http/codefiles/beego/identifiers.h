// Go identifiers from design names that the generated port uses as written:
// a name that is already an identifier stays as it is; any other name is
// given a Go form, so that the generated source still parses. The rules are
// those every Go generator follows (codegen/policy).
#pragma once

#include <string>
#include <string_view>

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

// ASCII letters, digits and "_", not starting with a digit.
bool IsGoIdentifier(std::string_view s);
bool IsGoKeyword(std::string_view s);

// The name itself when it is an identifier, else its Go form (Goify).
std::string GoIdentifier(std::string_view name);

// A package clause name for a folder name: the name where it is an
// identifier and no keyword; otherwise every other character becomes "_",
// a leading digit gets "_" before it, and a keyword "_" after it.
std::string GoPackageName(std::string_view name);

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
