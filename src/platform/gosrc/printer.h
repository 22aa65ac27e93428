// Printing a syntax tree back as Go source in the standard layout: tab
// indentation, elastic alignment of fields, values and trailing comments,
// comments placed where they stood, line breaks of the source kept (at most
// one blank line), expression spacing by operator precedence.
#pragma once

#include <string>

#include "platform/gosrc/parser.h"

namespace quorvel::platform::gosrc {

// The whole file in the standard layout, ending with one line end.
std::string PrintFile(const SourceFile& sf);

}  // namespace quorvel::platform::gosrc
