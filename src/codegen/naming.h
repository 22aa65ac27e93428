// Turning design names into identifiers and file names of generated code,
// and descriptions into comment blocks.
//
// Design names arrive in any style (user_id, HTTPServer, create user,
// 用户Name); every generator derives its identifiers through these helpers
// so the same design name always yields the same generated name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::codegen {

// Fills the constant naming tables (the spelling overrides of SnakeCase and
// the initialism table of CamelCase). The program entry calls it once at
// start-up; calling it again changes nothing. The helpers below throw
// InternalError when it has not run.
void InitNamingTables();

// Spellings that SnakeCase writes as one lower-case word ("OAuth" -> "oauth").
const std::map<std::string, std::string>& SnakeCaseOverrides();

// Initialisms CamelCase could write in capitals. Every entry is off, so
// CamelCase never upper-cases a whole word, whatever its acronym argument;
// generated names stay stable when a word happens to be an initialism.
const std::map<std::string, bool>& CommonInitialisms();

// An identifier from a design name: characters that are neither letters nor
// digits are dropped, "_" and a change from a lower character (lower-case
// letter or digit) to any other character end a word, and a word written
// all in lower case gets its first letter upper-cased. The first word's
// first letter is upper-cased (firstUpper, only for an all-lower word) or
// lower-cased (otherwise); the rest of every word keeps its case.
//   CamelCase("user_id", true)    == "UserId"
//   CamelCase("HTTPServer", false) == "hTTPServer"
std::string CamelCase(std::string_view name, bool firstUpper, bool acronym = false);

// A snake-case name: a "_" goes before every upper-case letter that is
// followed by a lower-case letter (not before the first character), and
// every upper-case letter is lower-cased. Runs of capitals stay one word
// ("HTTPServer" -> "http_server", "UserID" -> "userid"). Works on code
// points: other characters, and bytes that are not valid UTF-8, are kept as
// they are.
std::string SnakeCase(std::string_view name);

// A "// " comment block of the given texts: all their lines, leading blanks
// and tabs removed, wrapped at 77 characters. Empty lines stay empty, and
// the block has no line end at its end.
std::string Comment(std::span<const std::string> elems);
std::string Comment(std::initializer_list<std::string_view> elems);

// Each line trimmed of white space and broken at white space so that pieces
// are at most maxChars characters long where a break point exists: at the
// last white space within the first maxChars characters (not at the very
// first character), otherwise at the first white space of the line. A
// word longer than maxChars stays whole.
std::string WrapText(std::string_view text, int maxChars);

// s with prefix before every line that is not empty.
std::string Indent(std::string_view s, std::string_view prefix);

// The text after "--cmd=" of the first program argument that starts with
// it, or a default command text. The program's arguments are read from the
// running process.
std::string CommandLine();
// The same over a given argument list (the program name first).
std::string CommandLineOf(std::span<const std::string> args);

}  // namespace quorvel::codegen
