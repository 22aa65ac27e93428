// The JSON text of replies: compact, object keys in byte order, and the
// characters that would let a reply be read as HTML ("<", ">", "&") written
// as unicode escapes, so a reply pasted into a page cannot open a tag.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvel::web::framework {

// The compact text of value. Strings are escaped as a Go JSON encoder with
// HTML escaping does: \" \\ \n \r \t, other control characters and < > &
// as \u00XX, U+2028 and U+2029 as \u2028 and \u2029, invalid UTF-8 bytes as
// \ufffd; all other characters are written as they are.
std::string EncodeJson(const nlohmann::json& value);

// One JSON string literal with the escaping above.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace quorvel::web::framework
