// A plain-text listing of a syntax tree, for comparing trees in tests: one
// line per node in walk order with its kind and start and end offsets, the
// offsets of attached doc and line comments, then the file's comment groups.
#pragma once

#include <string>
#include <string_view>

#include "platform/gosrc/ast.h"

namespace quorvel::platform::gosrc {

std::string_view KindName(Kind k);
std::string DumpTree(const File& file);

}  // namespace quorvel::platform::gosrc
