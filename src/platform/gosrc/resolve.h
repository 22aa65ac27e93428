// File-level name resolution: binds each identifier to the declaration of
// the file that it names (top-level or local: variables, constants, types,
// functions, parameters, results, receivers, type parameters), following
// Go's scoping rules. Identifiers left unbound name imports, predeclared
// names, fields, methods or labels.
#pragma once

#include "platform/gosrc/ast.h"

namespace quorvel::platform::gosrc {

// Sets Ident::decl throughout the file; idempotent.
void Resolve(File& file);

}  // namespace quorvel::platform::gosrc
