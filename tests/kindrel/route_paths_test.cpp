// Every request of a generated route test reaches a directive of the route
// it tests. The route's path matchers (its prefix and each endpoint's
// path(...) or pathEnd) are read from the generated route and turned into
// the patterns Akka HTTP matches with; each path the test requests must
// match the prefix followed by one of them, as a whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "kindrel/depot_design.h"
#include "support/files.h"
#include "support/process.h"

namespace quorvel::kindrel::testing {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::QuorvelBin;
using ::quorvel::testing::ReadFile;
using ::quorvel::testing::RunProcess;

// The pattern of one element of a path matcher: a string literal matches
// that segment, the named matchers what Akka HTTP lets them extract.
std::string ElementPattern(const std::string& element) {
  if (element.size() >= 2 && element.front() == '"' && element.back() == '"') {
    std::string text;
    for (size_t i = 1; i + 1 < element.size(); ++i) {
      if (element[i] == '\\' && i + 2 < element.size()) ++i;
      text += element[i];
    }
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  }
  if (element == "Segment") return "[^/]+";
  if (element == "IntNumber" || element == "LongNumber") return "[0-9]+";
  if (element == "DoubleNumber") return "[+-]?[0-9]+(\\.[0-9]+)?";
  if (element == "JavaUUID") return "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}";
  ADD_FAILURE() << "unknown path matcher " << element;
  return "\\0";
}

// The pattern of a matcher written a / b / ...: each element after a slash,
// as pathPrefix and path put one before the first.
std::string MatcherPattern(const std::string& matcher) {
  std::string out;
  size_t start = 0;
  while (start <= matcher.size()) {
    size_t end = matcher.find(" / ", start);
    if (end == std::string::npos) end = matcher.size();
    out += "/" + ElementPattern(matcher.substr(start, end - start));
    start = end + 3;
  }
  return out;
}

// The patterns of the whole paths that the route answers: its prefix
// (rawPathPrefix(Neutral) consumes nothing), then an endpoint's path(...)
// to the end, pathEnd (nothing more) or pathSingleSlash (one slash).
std::vector<std::string> RoutePatterns(const std::string& route) {
  std::smatch m;
  if (!std::regex_search(route, m, std::regex(R"(\n    (pathPrefix\((.*)\)|rawPathPrefix\(Neutral\)) \{( .* =>)?\n)"))) {
    ADD_FAILURE() << "no prefix directive in\n" << route;
    return {};
  }
  const std::string prefix = m[2].matched ? MatcherPattern(m[2].str()) : "";
  std::vector<std::string> out;
  const std::regex directive(R"(\n        (path\((.*)\)|pathEnd|pathSingleSlash) \{)");
  for (auto it = std::sregex_iterator(route.begin(), route.end(), directive); it != std::sregex_iterator(); ++it) {
    const std::string rest = (*it)[2].matched ? MatcherPattern((*it)[2].str()) : (*it)[1].str() == "pathEnd" ? "" : "/";
    out.push_back("^" + prefix + rest + "$");
  }
  return out;
}

// The paths the test requests: the first argument of a request builder, or
// the text of the Uri it requests. The test interpolates identifiers it
// makes (UUIDs) into them.
std::vector<std::string> RequestedPaths(const std::string& test) {
  std::vector<std::string> out;
  const std::regex request(R"re((Get|Post|Put|Delete|Patch)\(\s*s"([^"]*)"|Uri\(s"([^"]*)"\))re");
  const std::regex interpolated(R"(\$\{[^}]*\})");
  for (auto it = std::sregex_iterator(test.begin(), test.end(), request); it != std::sregex_iterator(); ++it) {
    out.push_back(std::regex_replace((*it)[2].matched ? (*it)[2].str() : (*it)[3].str(), interpolated,
                                     "123e4567-e89b-12d3-a456-426614174000"));
  }
  return out;
}

class RoutePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("quorvel-route-paths-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
  }
  void TearDown() override {
    if (std::getenv("QUORVEL_KEEP_OUTPUT") == nullptr) fs::remove_all(base);
  }
  fs::path base;
};

TEST_F(RoutePaths, EveryRequestOfTheTestReachesTheRoute) {
  WriteDepotDesign(base / "zints/depot");
  // Base paths of one segment, of two, with a wildcard, and the root.
  auto api = [&](const std::string& zint, const std::string& path) {
    WriteDesignFile(base / "zints" / zint / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: " + zint + "\n");
    WriteDesignFile(base / "zints" / zint / "schemas/box.yaml",
                    "version: v1\nkind: Schema\nmetadata:\n  name: box\n  attributes:\n"
                    "    - name: boxId\n      type:\n        primitive: string\n      required: true\n");
    WriteDesignFile(base / "zints" / zint / "services/box/service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: box\n");
    for (const std::string& m : {"createBox", "getBox", "listBox", "openBox"}) {
      WriteDesignFile(base / "zints" / zint / ("services/box/methods/" + m + ".yaml"),
                      "version: v1\nkind: Method\nmetadata:\n  name: " + m + "\n  type: " +
                          (m == "createBox" || m == "openBox" ? "command" : "query") +
                          "\n  description: d\n  payload:\n    - name: boxId\n      type:\n        primitive: string\n      required: true\n");
    }
    WriteDesignFile(base / "zints" / zint / "api/http/box.yaml",
                    "version: v1\nkind: HttpApi\nmetadata:\n  service: box\n  path: " + path +
                        "\n  endpoints:\n"
                        "    - method: createBox\n      route:\n        post: /\n"
                        "    - method: getBox\n      route:\n        get: /{boxId}\n"
                        "    - method: listBox\n      route:\n        get: /\n"
                        "    - method: openBox\n      route:\n        post: /{boxId}/open\n");
  };
  api("one", "/boxes");
  api("two", "/api/v1/boxes/");
  api("root", "/");
  api("nested", "/shelves/{shelfId}/boxes");
  struct Run {
    std::string zints, zint, route;
  };
  const std::string shop = std::string(QUORVEL_SOURCE_DIR) + "/examples/";
  const std::string zints = (base / "zints").string() + "/";
  const Run runs[] = {{shop, "shop", "customer"}, {shop, "shop", "order"}, {zints, "depot", "shelf"},
                      {zints, "one", "box"},       {zints, "two", "box"},   {zints, "root", "box"},
                      {zints, "nested", "box"}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.zint + " " + r.route);
    const fs::path code = base / "code" / r.zint;
    auto result = RunProcess(QuorvelBin(), {"gen", "-e", r.zints, "-c", code.string() + "/", "-n", r.zint, "akka-http",
                                            "--rn", r.route, "--sfn", "m"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string route, test;
    for (const auto& e : fs::recursive_directory_iterator(code)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 11 && name.compare(name.size() - 11, 11, "Route.scala") == 0) route = ReadFile(e.path());
      if (name.find("IntegrationTest.scala") != std::string::npos) test = ReadFile(e.path());
    }
    const std::vector<std::string> patterns = RoutePatterns(route);
    const std::vector<std::string> paths = RequestedPaths(test);
    EXPECT_GE(paths.size(), 4u) << test;
    for (const std::string& path : paths) {
      bool reached = false;
      for (const std::string& p : patterns) reached = reached || std::regex_match(path, std::regex(p));
      std::string shown;
      for (const std::string& p : patterns) shown += p + "\n";
      EXPECT_TRUE(reached) << path << " matches none of\n" << shown;
    }
  }
}

}  // namespace
}  // namespace quorvel::kindrel::testing
