/*
 * Supplies an empty function map, so sections add their own.
 */
#include "codegen/funcs.h"

namespace quorvel::codegen {

platform::tmpl::FuncMap TemplateFuncs() { return {}; }

}  // namespace quorvel::codegen
