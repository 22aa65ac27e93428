// Go identifiers from design names, and the one list of the words Go and
// the generated code reserve: the language's keywords, the predeclared
// names the templates use, and the packages generated code imports. Naming
// (Goify) and the policy of what generated sources may hold
// (codegen/policy) both read these lists.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quorvel::codegen::golang {

// One of Go's 25 keywords.
bool IsGoKeyword(std::string_view s);

// One of the built-in functions generated code calls beside a local named
// after a design name (append, new): such a local is never named so
// (policy::GoIdentifier), though Goify returns the words bare.
bool IsCalledBuiltin(std::string_view s);

// Fills the set of words Goify never returns bare (Go's predeclared types,
// keywords, predeclared values and the package names generated code
// imports). The program entry calls it once at start-up; calling it again
// changes nothing. Goify throws InternalError when it has not run.
void InitReservedGo();

const std::set<std::string>& ReservedGo();

// A Go identifier for a design name. A name written attribute:element
// keeps its attribute part (a colon at the very start is kept). The name
// is camel-cased (CamelCase, no initialisms); a name that leaves nothing
// gives "Val" or "val", and a reserved word gets "_" appended ("type" ->
// "type_"; upper-case results never collide).
std::string Goify(std::string_view text, bool firstUpper);

}  // namespace quorvel::codegen::golang
