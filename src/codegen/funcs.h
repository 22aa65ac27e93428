// The template functions every section template gets.
#pragma once

#include "platform/tmpl/template.h"

namespace quorvel::codegen {

// "commandLine" (CommandLine) and "comment" (Comment of its string
// arguments). A section's own functions are added over these.
platform::tmpl::FuncMap TemplateFuncs();

}  // namespace quorvel::codegen
