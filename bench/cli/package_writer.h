// A design package of any size, written the same way every time, in one of
// two shapes. The benchmarks read it with every sub-command.
//
// Narrow: schemas of 10 to 20 attributes (shared attribute files by ref,
// arrays, a nested schema, combines), a service with three methods and an
// HTTP API for every fifth schema.
//
// Wide: schemas of 24 to 40 attributes in chains of four that nest three
// deep (each by a field and by an array, the head also combining the
// tail), more shared attribute files in two sub-folders, and a service with
// six methods and an HTTP API with six endpoints for every third schema.
#pragma once

#include <string>

namespace quorvel::bench {

enum class Layout { Narrow, Wide };

struct PackageShape {
  int schemas = 50;
  Layout layout = Layout::Narrow;
};

// "narrow" or "wide".
const char* LayoutName(Layout layout);

// Writes the package into folder (made when missing, emptied first).
// Returns "" or the reason it could not be written.
std::string WritePackage(const std::string& folder, const PackageShape& shape);

// Names in the package that sub-commands take as flags; the first service
// (k = 0) and its API are named alike in both shapes.
std::string SchemaName(int i);                                 // "Item0007"
std::string ServiceName(int k, Layout layout = Layout::Narrow);  // the k-th service
std::string ApiName(int k, Layout layout = Layout::Narrow);      // its HTTP API file's entry name

}  // namespace quorvel::bench
