// The frame every design-file writer shares: one new file of one section,
// never written over an existing file of the same path.
#pragma once

#include <string>
#include <string_view>

#include "codegen/file.h"
#include "platform/tmpl/template.h"

namespace quorvel::maubrey::codegen::support {

// A file at relativePath (under the design folder) whose only section,
// named sectionName, runs the template source on data.
::quorvel::codegen::File DesignFile(std::string relativePath, std::string sectionName, std::string_view source,
                                    platform::tmpl::Map data);

}  // namespace quorvel::maubrey::codegen::support
