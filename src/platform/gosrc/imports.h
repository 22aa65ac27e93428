// Queries and edits on the imports of a parsed file: groups, use of an
// import by a selector qualifier, deletion, sorting and de-duplication.
// Edits keep the tree printable: positions of moved imports are
// reassigned and lines left empty by a removal are merged away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gosrc/ast.h"
#include "platform/gosrc/parser.h"

namespace quorvel::platform::gosrc {

// The import path without its quotes ("a/b" for "\"a/b\"").
std::string ImportPath(const ImportSpec* spec);

// The name an import binds: the explicit name ("_" and "." included), else
// the last element of the path.
std::string ImportName(const ImportSpec* spec);

// The imports of each import declaration, split into groups at blank lines
// (or comment lines) between them, in file order.
std::vector<std::vector<ImportSpec*>> ImportGroups(const SourceFile& sf);

// Whether some selector x.Sel of the file has the qualifier x == name and x
// bound to no declaration of the file. The file must have been resolved.
bool UsesImport(const File& file, std::string_view name);

// Whether the file needs the import: its name is used as a qualifier (see
// UsesImport), or it is a blank ("_") or dot (".") import.
bool ImportUsed(const File& file, const ImportSpec* spec);

// Deletes the imports with this path and explicit name (name empty: those
// without a name), together with their comments; drops a declaration left
// empty (keeping its doc comment) and closes the line the import leaves; a
// parenthesized declaration stays parenthesized. Returns whether one was deleted.
bool DeleteImport(SourceFile& sf, std::string_view name, std::string_view path);

// Sorts each run of imports on consecutive lines by path (then name, then
// line comment) and removes a duplicate when nothing is lost by that (same
// path and name, no comment of its own).
void SortImports(SourceFile& sf);

}  // namespace quorvel::platform::gosrc
