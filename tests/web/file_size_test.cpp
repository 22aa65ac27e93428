// A file-size limit (`ulimit -f`) that a generation's file passes: the
// write fails with the system's error, reported like any failed write, the
// staging file goes, and the web service serves on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "web/service_process.h"
#include "web/test_server.h"

namespace quorvel::web {
namespace {

namespace fs = std::filesystem;
using testing::Program;
using testing::ServiceProcess;
using testing::TempDir;

// The bundled example's OpenAPI document is some 14 KB; the design files of
// one schema are well below this.
constexpr long kLimit = 8192;

// The files under folder whose names mark them as staging files.
std::vector<std::string> StagingFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename().string().rfind(".quorvel-tmp-", 0) == 0) found.push_back(it->path().string());
  }
  return found;
}

TEST(FileSizeLimit, TheCommandLineSaysWhyAndExitsWithOne) {
  TempDir dir;
  const std::string code = dir.path() + "/out/";
  Program cli({testing::QuorvelBin(), "gen", "-e", QUORVEL_SOURCE_DIR "/examples/", "-c", code, "-n", "shop", "openapi"},
              dir.path() + "/stderr", {}, kLimit);
  EXPECT_EQ(cli.Wait(std::chrono::seconds(60)), 1);
  const std::string swagger = code + "shop/document/openapi/swagger.yaml";
  EXPECT_EQ(testing::ReadFile(dir.path() + "/stderr"), "write " + swagger + ": File too large");
  EXPECT_FALSE(fs::exists(swagger));
  EXPECT_EQ(StagingFiles(code), std::vector<std::string>{});
}

TEST(FileSizeLimit, TheWebServiceAnswersFiveHundredAndServesOn) {
  TempDir dir;
  ServiceProcess service(dir.path() + "/stderr", {}, kLimit);
  ASSERT_TRUE(service.up()) << service.Stderr();
  auto client = service.Client();
  const std::string code = dir.path() + "/out/";
  const std::string swagger = code + "shop/document/openapi/swagger.yaml";
  httplib::Headers h = {{"X-Zints-Path", QUORVEL_SOURCE_DIR "/examples/"}, {"X-Zint-Name", "shop"}, {"X-Code-Path", code}};
  auto big = client.Post("/pellion/openapi", h, R"({"version":"v2"})", "application/json");
  ASSERT_TRUE(big) << httplib::to_string(big.error());
  EXPECT_EQ(big->body, R"({"code":500,"msg":"write )" + swagger + R"(: File too large"})");
  EXPECT_FALSE(fs::exists(swagger));
  EXPECT_EQ(StagingFiles(code), std::vector<std::string>{});
  // The next generation, of small files, is served.
  httplib::Headers pkg = {{"X-Zints-Path", dir.path() + "/"}, {"X-Zint-Name", "pkg"}};
  auto small = client.Post("/zint-dsl/schema", pkg, R"({"schemaName":"user"})", "application/json");
  ASSERT_TRUE(small) << httplib::to_string(small.error());
  EXPECT_EQ(small->body.rfind(R"({"code":0,)", 0), 0u) << small->body;
  EXPECT_TRUE(service.program().Running());
}

}  // namespace
}  // namespace quorvel::web
