// Design packages that fail to read, each with the exact text of the error:
// one row for every reader message a design file can reach.
#pragma once

#include <string>
#include <vector>

#include "package_fixture.h"

namespace quorvel::dsl::parser::testing {

struct FailingPackage {
  const char* name;
  Files files;  // written over a package that reads, unless bare
  std::string want;  // "{D}" stands for the absolute package folder
  bool bare = false;

  // The files to write.
  Files Package() const;
};

const std::vector<FailingPackage>& FailingPackages();

// Schemas T0 ... T<n-1> (files schemas/T<i>.yaml), each with a child c of
// the next one's type, or, with combines, combining the next one.
Files SchemaChain(int n, bool combines);

}  // namespace quorvel::dsl::parser::testing
