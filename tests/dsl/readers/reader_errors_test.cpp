// Design packages that fail to read, each against the exact text RunDSL
// returns.
#include <gtest/gtest.h>

#include "dsl/engine/engine.h"
#include "failing_packages.h"

namespace quorvel::dsl::parser::testing {
namespace {

TEST(ReaderErrors, RunDSLReturnsTheReaderMessage) {
  for (const FailingPackage& c : FailingPackages()) {
    SCOPED_TRACE(c.name);
    TempPackage pkg(c.Package());
    SetUpEngine();
    pkg.Use();
    const platform::base::Status st = engine::RunDSL();
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message, WithFolder(c.want, pkg.Folder()));
  }
}

}  // namespace
}  // namespace quorvel::dsl::parser::testing
