// The order of HTTP services after the walk must match the reference stable
// sort exactly, also where the relation is not an order (unnamed services,
// chains, lists longer than one sorting block).
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "dsl/expr/http.h"
#include "fixture.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::dsl::expr {

namespace {

using testing::ModelTest;

struct Svc {
  std::string name, parent;
};

std::vector<std::vector<Svc>> MakeCases() {
  std::mt19937 rng(20240601);
  const std::vector<std::string> names = {"", "a", "b", "c", "d", "e", "f"};
  std::vector<std::vector<Svc>> cases;
  for (int n : {0, 1, 2, 3, 5, 8, 19, 20, 21, 25, 40, 41, 64, 100}) {
    for (int rep = 0; rep < 12; ++rep) {
      std::vector<Svc> c;
      for (int i = 0; i < n; ++i) {
        c.push_back({names[rng() % names.size()] + std::to_string(rng() % 3), ""});
      }
      for (auto& s : c) {
        // Parents drawn from the names present, sometimes empty or unknown.
        unsigned pick = rng() % 4;
        if (pick == 0 && !c.empty()) s.parent = c[rng() % c.size()].name;
        if (pick == 1) s.parent = "zz";
      }
      if (rep % 3 == 0 && n > 0) c[rng() % n].name = "";
      cases.push_back(c);
    }
  }
  return cases;
}

class ServiceOrderOracleTest : public ModelTest {};

TEST_F(ServiceOrderOracleTest, MatchesTheReferenceStableSort) {
  QUORVEL_NEED_ORACLE(reference, ::quorvel::testing::BuiltOracle("http_service_order"));
  const std::string& oracle = reference.path;
  auto cases = MakeCases();
  std::string inputPath = std::string(QUORVEL_BINARY_DIR) + "/service_order_input.txt";
  {
    std::ofstream in(inputPath);
    for (const auto& c : cases) {
      for (const auto& s : c) in << s.name << "\t" << s.parent << "\n";
      in << "\n";
    }
  }
  const ::quorvel::testing::ProcessResult run = ::quorvel::testing::RunShell(oracle + " < " + inputPath);
  ASSERT_NE(run.status, -1);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  std::istringstream lines(out);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i) + " of size " + std::to_string(cases[i].size()));
    std::string want;
    ASSERT_TRUE(std::getline(lines, want));
    Root().ResetRoot();
    for (const auto& s : cases[i]) {
      // Distinct records even for equal names: ServiceFor would merge them.
      auto* h = New<HTTPServiceExpr>();
      h->HttpServiceName = s.name;
      h->ParentName = s.parent;
      Root().API->HTTP->Services.push_back(h);
    }
    Root().WalkSets([](const engine::ExpressionSet&) {});
    std::string got;
    for (size_t k = 0; k < Root().API->HTTP->Services.size(); ++k) {
      if (k) got += "|";
      got += Root().API->HTTP->Services[k]->HttpServiceName;
    }
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace quorvel::dsl::expr
