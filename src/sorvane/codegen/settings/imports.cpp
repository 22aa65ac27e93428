/*
 * Turns a library or package of the generated Go code into the import spec or path to write for
 * it. Both LibraryImport overloads look the library up through Entry, while MorvathPath and
 * ProjectPath only join strings.
 */
#include "sorvane/codegen/settings/imports.h"

#include "platform/base/result.h"

namespace quorvel::sorvane::codegen::settings {

namespace section = ::quorvel::codegen::golang::section;

namespace {

constexpr LibraryEntry kLibraries[] = {
    {Library::Beego, "github.com/astaxie/beego", "beego"},
    {Library::BeegoOrm, "github.com/astaxie/beego/orm", "orm"},
    {Library::MySqlDriver, "github.com/go-sql-driver/mysql", "mysql"},
    {Library::GoPg, "github.com/go-pg/pg/v9", "pg"},
    {Library::GoPgOrm, "github.com/go-pg/pg/v9/orm", "orm"},
    {Library::Sarama, "github.com/Shopify/sarama", "sarama"},
};

std::string_view LastElement(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

const LibraryEntry& Entry(Library library) {
  for (const LibraryEntry& e : kLibraries) {
    if (e.library == library) return e;
  }
  // Reached when a Library value has no row in kLibraries, so a new enum value needs a row too.
  throw platform::base::InternalError("library without an import path");
}

section::ImportSpec LibraryImport(Library library) {
  const LibraryEntry& e = Entry(library);
  // GoPg's path ends in "v9" but its package is pg, so it gets a named import; Sarama's two names
  // agree and it goes unnamed.
  if (LastElement(e.path) != e.packageName) return section::NewImport(e.packageName, e.path);
  return section::SimpleImport(e.path);
}

section::ImportSpec LibraryImport(std::string_view name, Library library) {
  return section::NewImport(name, Entry(library).path);
}

std::string MorvathPath(const GoServiceSettings& s, std::string_view sub) {
  return s.morvathModule + "/" + std::string(sub);
}

std::string ProjectPath(std::string_view repository, std::string_view suffix) {
  // No slash is added here, unlike in MorvathPath, so suffix must bring its own.
  return std::string(repository) + std::string(suffix);
}

}  // namespace quorvel::sorvane::codegen::settings
