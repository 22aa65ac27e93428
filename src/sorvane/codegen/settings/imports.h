// Import paths of the generated Go sources: the outside libraries in one
// table, the support library under its configured module path, and the
// generated project's own packages under its repository path.
#pragma once

#include <string>
#include <string_view>

#include "codegen/golang/section/source_header.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::settings {

enum class Library { Beego, BeegoOrm, MySqlDriver, GoPg, GoPgOrm, Sarama };

struct LibraryEntry {
  Library library;
  const char* path;
  // The name the package declares; the identifier the generated code uses.
  const char* packageName;
};

const LibraryEntry& Entry(Library library);

// The import of an outside library. Where the package's name differs from
// the last element of its path (a major-version suffix, say), the import
// names the package explicitly: the finishing of Go sources takes an
// unnamed import's name from its path, and would otherwise delete an import
// that the file does use.
::quorvel::codegen::golang::section::ImportSpec LibraryImport(Library library);

// The same library under an explicit import name ("_" for a driver).
::quorvel::codegen::golang::section::ImportSpec LibraryImport(std::string_view name, Library library);

// The sub-package sub of the support library, "log/logrus" for example.
std::string MorvathPath(const GoServiceSettings& s, std::string_view sub);

// One of the generated project's packages: the repository followed by
// suffix ("/pkg/constant").
std::string ProjectPath(std::string_view repository, std::string_view suffix);

}  // namespace quorvel::sorvane::codegen::settings
