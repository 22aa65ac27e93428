/*
 * Runs the request body filter over a table of methods and bodies and looks at what it leaves in
 * the context. Then it compares the encoded text of the success and failure envelopes with exact
 * strings.
 */
#include <gtest/gtest.h>

#include "morvath/web/beego/filters/request_body.h"
#include "morvath/web/beego/utils/response.h"
#include "web/framework/json_encode.h"

namespace quorvel::morvath::web::beego {
namespace {

namespace framework = quorvel::web::framework;

TEST(RequestBodyFilter, KeepsTheBodyOfPostAndPut) {
  struct Case {
    const char* method;
    const char* body;
    bool stored;
  };
  // An empty body is kept when the method is exactly POST or PUT, and the lowercase post does not
  // match. With GET a body is kept once it has text, as q=1 shows.
  const Case cases[] = {
      {"POST", R"({"a":1})", true}, {"POST", "", true},    {"PUT", "", true},
      {"GET", "", false},           {"GET", "q=1", true},  {"DELETE", "", false},
      {"post", "", false},
  };
  auto filter = filters::CreateRequestBodyFilter();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.body);
    framework::Request req;
    req.method = c.method;
    req.body = c.body;
    framework::Response res;
    framework::Context ctx(req, res);
    filter(ctx);
    const std::string* kept = ctx.FindData("requestBody");
    ASSERT_EQ(kept != nullptr, c.stored);
    if (kept) { EXPECT_EQ(*kept, c.body); }
    // Keeping the body must not start the response, which is left to the handlers that follow.
    EXPECT_FALSE(ctx.Written());
  }
}

TEST(ResponseEnvelope, Forms) {
  framework::Request req;
  framework::Response res;
  framework::Context ctx(req, res);
  nlohmann::json paths = {{"filePaths", nlohmann::json::array()}};
  EXPECT_EQ(framework::EncodeJson(utils::ResponseData(ctx, paths)),
            R"({"code":0,"data":{"filePaths":[]},"msg":"ok"})");
  EXPECT_EQ(framework::EncodeJson(utils::ResponseFailure(500, "a & b")), R"({"code":500,"msg":"a \u0026 b"})");
}

}  // namespace
}  // namespace quorvel::morvath::web::beego
