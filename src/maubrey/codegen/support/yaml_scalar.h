// Option values go into design files as YAML scalars. A value that stands
// as a plain scalar and reads back as the same text is written as given, so
// ordinary names and descriptions appear verbatim; anything else (a line
// break, ": ", " #", a leading indicator, surrounding blanks, text a YAML 1.1
// reader would take for a boolean, number, null or date) is written as a
// double-quoted scalar, so no value can add keys or change the structure of
// the file it is written into.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::maubrey::codegen::support {

// True when text can be written as a plain scalar (a value or a block
// mapping key) and reads back as the same text. The empty text counts as
// plain: an empty option leaves its line ending in ": ".
bool IsPlainYamlScalar(std::string_view text);

// text as a YAML double-quoted scalar, escapes included.
std::string DoubleQuotedYaml(std::string_view text);

// text itself when it is plain, otherwise its double-quoted form.
std::string YamlScalar(std::string_view text);

// text as the key of a block mapping entry whose lines start with indent
// blanks: its scalar form; or, when that form is too long to be an implicit
// key (YAML allows 1024 characters between the start of a key and its ":"),
// an explicit key: "? ", the double-quoted text, a line break and indent
// blanks, so that the ": " that follows starts the value on its own line.
std::string YamlKey(std::string_view text, int indent);

}  // namespace quorvel::maubrey::codegen::support
