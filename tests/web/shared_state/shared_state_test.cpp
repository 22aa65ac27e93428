// The guard of the state that generations share: once the web service
// serves, the process ends when the design root, the generator registry or
// the OpenAPI definitions table is reached by a thread that does not hold
// the generation lock. Every build checks, the one the tests run included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "codegen/file.h"
#include "dsl/expr/root.h"
#include "pellion/codegen/openapi/builder.h"
#include "platform/base/shared_state.h"
#include "web/server.h"

namespace quorvel::web {
namespace {

struct Case {
  const char* what;  // as the message names it
  std::function<void()> reach;
};

const Case kCases[] = {
    {"the design root", [] { (void)dsl::expr::Root().API; }},
    {"the generator registry", [] { (void)codegen::RegisteredGeneratorCount(); }},
    {"the OpenAPI definitions table", [] { (void)pellion::codegen::openapi::Definitions(); }},
};

class SharedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pellion::codegen::openapi::InitDefinitions();
  }
  void TearDown() override { platform::base::GuardSharedState(nullptr); }
};

TEST_F(SharedStateTest, WithoutTheServiceNothingIsChecked) {
  // The command line: one generation, no lock.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.reach();
  }
}

TEST_F(SharedStateTest, UnderTheLockTheStateIsReached) {
  GuardSharedStateWithGenerationLock();
  GenerationLockHold hold;
  EXPECT_TRUE(HoldsGenerationLock());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.reach();
  }
}

TEST_F(SharedStateTest, TheHoldBelongsToItsThreadAndEndsWithIt) {
  {
    GenerationLockHold hold;
    bool elsewhere = true;
    std::thread([&] { elsewhere = HoldsGenerationLock(); }).join();
    EXPECT_FALSE(elsewhere);
  }
  EXPECT_FALSE(HoldsGenerationLock());
  EXPECT_TRUE(GenerationLock().try_lock());
  GenerationLock().unlock();
}

TEST_F(SharedStateTest, WithoutTheLockTheProcessEnds) {
  GuardSharedStateWithGenerationLock();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.reach(), std::string(c.what) + " reached without the generation lock");
  }
  // On another thread than the holder's, too.
  GenerationLockHold hold;
  EXPECT_DEATH(std::thread([] { (void)dsl::expr::Root().API; }).join(),
               "the design root reached without the generation lock");
}

}  // namespace
}  // namespace quorvel::web
