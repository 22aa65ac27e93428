// Lenient conversions of configuration values.
#pragma once

#include <string>

#include "platform/yaml/value.h"

namespace quorvel::platform::config {

// A value read as text: a text as it is, a number in its shortest decimal
// form (1.0 gives 1, 2.50 gives 2.5, never an exponent), a boolean true or
// false; absent (nullptr), null, a list or a map give the empty text.
std::string ToText(const yaml::Value* v);

// How Go's %v prints a generic value (used in decoding messages).
std::string GoValueText(const yaml::Value& v);

// The Go type name of a generic value ("string", "float64", "[]interface {}").
std::string GoTypeName(const yaml::Value& v);

// The Go kind name of a generic value ("string", "slice", "map").
std::string GoKindName(const yaml::Value& v);

// The text Go gives a system error number ("no such file or directory").
std::string ErrnoText(int err);

}  // namespace quorvel::platform::config
