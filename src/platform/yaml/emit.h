// Writing generic values as YAML text.
#pragma once

#include <string>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {

// Writes v as one block-style YAML document: two-space indentation, list
// items at the indentation of their key, records in field order, maps in
// natural key order; text that would read back as another kind of value,
// or cannot stand plain, double-quoted; multi-line text as a literal block;
// long plain text folded at a width of 80; non-ASCII text as it is; text
// that is not valid UTF-8 as !!binary. A Marshaler is asked for the value to
// write in its place; its error is returned. The text is what libyaml's
// emitter writes for the same value, byte for byte; the writer makes it
// directly into the returned text.
base::Result<std::string> Marshal(const Value& v);

}  // namespace quorvel::platform::yaml
