#include "web/framework/application.h"

#include <gtest/gtest.h>

#include <thread>

namespace quorvel::web::framework {
namespace {

TEST(PatternMatches, Patterns) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  };
  const Case cases[] = {
      {"*", "/anything/at/all", true},    {"/*", "/", true},
      {"/*", "/help/schemas", true},      {"/help/*", "/help/schemas", true},
      {"/help/*", "/helpers", false},     {"/help/schemas", "/help/schemas", true},
      {"/help/schemas", "/help/schemas/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.path);
    EXPECT_EQ(PatternMatches(c.pattern, c.path), c.match);
  }
}

// An application of its own, serving on a thread until the test ends.
class Served {
 public:
  explicit Served(Application& app, const std::string& host) : app_(app) {
    auto port = app.Bind(host, 0);
    if (!port.ok()) {
      error_ = port.error().message;
      return;
    }
    port_ = *port;
    thread_ = std::thread([this] { (void)app_.Serve(); });
    httplib::Client c("127.0.0.1", port_);
    for (int i = 0; i < 500 && !c.Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Served() {
    if (thread_.joinable()) {
      app_.Stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  Application& app_;
  int port_ = 0;
  std::string error_;
  std::thread thread_;
};

TEST(Application, AllInterfacesOfIPv6TakeIPv4Too) {
  Application app;
  app.Get("/", [](Context& ctx) { ctx.Reply(200, "hi", "text/plain"); });
  Served served(app, "::");
  ASSERT_EQ(served.error(), "");
  for (const char* host : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(host);
    httplib::Client c(host, served.port());
    auto r = c.Get("/");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->body, "hi");
  }
}

TEST(Application, TakenPortIsRefused) {
  Application first;
  Served served(first, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  Application second;
  auto again = second.Bind("127.0.0.1", served.port());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "listen tcp 127.0.0.1:" + std::to_string(served.port()) + ": address already in use");
}

TEST(Application, FiltersRunInOrderAndAFilterThatRepliesEndsTheRequest) {
  Application app;
  std::vector<std::string> trace;
  std::mutex traceMutex;
  auto note = [&](const std::string& s) {
    std::lock_guard<std::mutex> lock(traceMutex);
    trace.push_back(s);
  };
  app.Get("/a", [&](Context& ctx) {
    note(std::string("handler:") + (ctx.FindData("k") ? *ctx.FindData("k") : "-"));
    ctx.Reply(200, "a", "text/plain");
  });
  app.InsertFilter("/*", FilterPosition::kBeforeExec, [&](Context& ctx) {
    note("exec");
    ctx.SetData("k", "v");
  });
  app.InsertFilter("*", FilterPosition::kBeforeRouter, [&](Context& ctx) {
    note("router:" + ctx.Path());
    if (ctx.Path() == "/stop") ctx.Reply(299, "stopped", "text/plain");
  });
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  {
    std::lock_guard<std::mutex> lock(traceMutex);
    trace.clear();
  }
  httplib::Client c("127.0.0.1", served.port());
  auto a = c.Get("/a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->body, "a");
  auto stop = c.Get("/stop");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 299);
  auto missing = c.Get("/missing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  std::lock_guard<std::mutex> lock(traceMutex);
  EXPECT_EQ(trace, (std::vector<std::string>{"router:/a", "exec", "handler:v", "router:/stop", "router:/missing"}));
}

TEST(Application, RoutesAreExactPaths) {
  Application app;
  app.Get("/a.b", [](Context& ctx) { ctx.Reply(200, "dot", "text/plain"); });
  Served served(app, "127.0.0.1");
  httplib::Client c("127.0.0.1", served.port());
  EXPECT_EQ(c.Get("/a.b")->status, 200);
  EXPECT_EQ(c.Get("/aXb")->status, 404);
}

TEST(Application, RegisteringARouteTwiceIsAProgrammingError) {
  Application app;
  app.Post("/x", [](Context&) {});
  EXPECT_THROW(app.Post("/x", [](Context&) {}), base::InternalError);
  EXPECT_NO_THROW(app.Get("/x", [](Context&) {}));
}

TEST(Application, RegisteringAfterServingStartedIsAProgrammingError) {
  Application app;
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  EXPECT_THROW(app.Get("/late", [](Context&) {}), base::InternalError);
  EXPECT_THROW(app.InsertFilter("*", FilterPosition::kBeforeRouter, [](Context&) {}), base::InternalError);
}

}  // namespace
}  // namespace quorvel::web::framework
