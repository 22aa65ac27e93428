#pragma once

#include "platform/tmpl/template.h"

namespace quorvel::codegen {

// The functions every section's templates may call.
platform::tmpl::FuncMap TemplateFuncs();

}  // namespace quorvel::codegen
