// The web service over real HTTP: filters, envelope forms, framework
// replies and the shared steps of generator endpoints.
#include <gtest/gtest.h>

#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::Client;
using testing::ParseJson;

// The values are compared as whole strings, so even a different order in the method list fails.
// Status and body are left to the caller, which lets one check cover filter replies, routed
// replies and errors.
void ExpectCors(const httplib::Result& r) {
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Methods"), "OPTIONS,DELETE,POST,GET,PUT,PATCH");
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Credentials"), "true");
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
}

// One of these paths has no route and another is a generator that takes POST, yet each gets the
// same 200 and body. If routing came first, "/no/such/path" would give the 404 that the next test
// expects for a GET.
TEST(Cors, OptionsOnAnyPathIsAnsweredBeforeRouting) {
  for (const char* path : {"/no/such/path", "/help/schemas", "/test/generate"}) {
    SCOPED_TRACE(path);
    auto r = Client().Options(path);
    ExpectCors(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "options support");
  }
}

// The headers must be there however the reply comes about: from a handler, from failed routing, or
// after the fake generator throws. A GET on the POST generator counts as not found, so it gives
// 404 and not 405.
TEST(Cors, FrameworkRepliesCarryTheHeaders) {
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    int status;
  };
  const Case cases[] = {
      {"help reply", "GET", "/help/deploy-ways", 200},
      {"unknown path", "GET", "/no/such/path", 404},
      {"route without that method", "GET", "/test/generate", 404},
      {"internal error", "POST", "/test/generate", 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cli = Client();
    // The method becomes a std::string first because == on two const char* would compare
    // addresses.
    httplib::Result r = std::string(c.method) == "GET"
                            ? cli.Get(c.path)
                            : cli.Post(c.path, R"({"name":"throw"})", "application/json");
    ExpectCors(r);
    EXPECT_EQ(r->status, c.status);
  }
}

// Failures come in two kinds. A reported error or a failed validation keeps HTTP status 200 and
// carries its code (500 or 501) in the envelope, without "data"; a thrown internal error gives
// HTTP status 500 and no envelope at all.
TEST(Generation, EnvelopeForms) {
  struct Case {
    const char* name;
    const char* path;
    const char* body;
    int status;
    const char* reply;  // exact body
  };
  const Case cases[] = {
      {"success", "/test/generate", R"({"name":"a"})", 200,
       R"({"code":0,"data":{"filePaths":["/code/demo/a","settings:/zints/|/code/|demo"]},"msg":"ok"})"},
      // It does not store codePath: the value of the request before stays.
      {"design-file endpoint writes into the package", "/test/dsl-generate", R"({"NAME":"a"})", 200,
       R"({"code":0,"data":{"filePaths":["/zints/demo/a","settings:/zints/|/code/|demo"]},"msg":"ok"})"},
      {"nothing written is an empty list", "/test/generate", R"({"name":"empty"})", 200,
       R"({"code":0,"data":{"filePaths":[]},"msg":"ok"})"},
      {"generation error, escaped", "/test/generate", R"({"name":"fail"})", 200,
       R"({"code":500,"msg":"生成失败 \u003ca\u0026b\u003e"})"},
      {"empty body fails validation", "/test/generate", "", 200,
       R"({"code":501,"msg":"Name.Required.  Name Can not be empty"})"},
      {"number for the required text", "/test/generate", R"({"name":7})", 200,
       R"({"code":501,"msg":"Name.Required.  Name Can not be empty"})"},
      {"internal error: status 500, empty body", "/test/generate", R"({"name":"throw"})", 500, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers h = {{"X-Zints-Path", "/zints/"}, {"X-Zint-Name", "demo"}, {"X-Code-Path", "/code/"}};
    auto r = Client().Post(c.path, h, c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.reply);
    // The 500 reply has an empty body, so its content type is not checked.
    if (c.status == 200) { EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8"); }
  }
}

// The folder is X-Code-Path followed directly by X-Zint-Name: "/tmp/out" + "demo" gives
// "/tmp/outdemo". A caller who wants a subfolder must end the header with a slash.
TEST(Generation, OutputFolderIsPlainConcatenation) {
  httplib::Headers h = {{"X-Zint-Name", "demo"}, {"X-Code-Path", "/tmp/out"}};
  auto r = Client().Post("/test/generate", h, R"({"name":"a"})", "application/json");
  ASSERT_TRUE(r);
  auto reply = ParseJson(r->body);
  EXPECT_EQ(reply["data"]["filePaths"][0], "/tmp/outdemo/a");
}

// The settings outlive a request. The second call replaces zintsPath and zintName, giving "/z2/"
// and "two", but its view still shows "/first/" from the first call. Both calls must stay in this
// order, as the first one sets the value that the second is checked against.
TEST(Generation, HeaderValuesStayInTheSettingsStore) {
  auto cli = Client();
  httplib::Headers first = {{"X-Zints-Path", "/z1/"}, {"X-Zint-Name", "one"}, {"X-Code-Path", "/first/"}};
  ASSERT_TRUE(cli.Post("/test/generate", first, R"({"name":"a"})", "application/json"));
  // The design-file endpoint neither reads nor stores X-Code-Path.
  httplib::Headers second = {{"X-Zints-Path", "/z2/"}, {"X-Zint-Name", "two"}, {"X-Code-Path", "/second/"}};
  auto r = cli.Post("/test/dsl-generate", second, R"({"name":"b"})", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"code":0,"data":{"filePaths":["/z2/two/b","settings:/z2/|/first/|two"]},"msg":"ok"})");
}

// A lock left held by the throwing call would leave the next request waiting until the client's 60
// second read timeout, and the good call would fail. Repeating the pair shows that recovery works
// more than once.
TEST(Generation, ServiceKeepsServingAfterAnInternalError) {
  auto cli = Client();
  for (int i = 0; i < 3; ++i) {
    auto bad = cli.Post("/test/generate", R"({"name":"throw"})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 500);
    // The lock was released: the next generation goes through.
    auto good = cli.Post("/test/generate", R"({"name":"ok"})", "application/json");
    ASSERT_TRUE(good);
    EXPECT_EQ(ParseJson(good->body)["code"], 0);
  }
}

// The JSON around the name adds 11 bytes, so the first body is 5,242,891 bytes and the second
// 4,194,215, which is 89 below 4 MiB. The refusal must still carry the CORS headers, so that a
// browser page can read it.
TEST(Generation, OversizedBodyIsRefusedWithAClearError) {
  std::string body = R"({"name":")" + std::string(5u << 20, 'x') + R"("})";
  auto r = Client().Post("/test/generate", body, "application/json");
  ExpectCors(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_NE(r->body.find("request body too large"), std::string::npos) << r->body;
  // Just under the limit is accepted.
  std::string fits = R"({"name":")" + std::string((4u << 20) - 100, 'y') + R"("})";
  auto ok = Client().Post("/test/generate", fits, "application/json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
}

}  // namespace
}  // namespace quorvel::web
