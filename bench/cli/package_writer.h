// A design package of any size, written the same way every time: schemas of
// 10 to 20 attributes (shared attribute files by ref, arrays, nested
// schemas, combines), a service with methods and an HTTP API for every
// fifth schema. The benchmarks read it with every sub-command.
#pragma once

#include <string>

namespace quorvel::bench {

struct PackageShape {
  int schemas = 50;
};

// Writes the package into folder (made when missing, emptied first).
// Returns "" or the reason it could not be written.
std::string WritePackage(const std::string& folder, const PackageShape& shape);

// Names in the package that sub-commands take as flags.
std::string SchemaName(int i);   // "Item0007"
std::string ServiceName(int k);  // the service of the k-th fifth schema
std::string ApiName(int k);      // its HTTP API file's entry name

}  // namespace quorvel::bench
