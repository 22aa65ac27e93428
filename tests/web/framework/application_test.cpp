/*
 * Drives a web application over real sockets: routes, filters, request framing, limits and
 * timeouts. A test registers its routes, filters and limits first, then hands the application to a
 * Served, which binds a free port and serves on a thread until the test ends. Registration has to
 * come before that, as it throws once serving has started. Requests go through the httplib client
 * where an ordinary one will do, and as raw bytes where their framing or the state of the
 * connection matters.
 */
#include "web/framework/application.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <httplib.h>

#include "web/raw_http.h"

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;

namespace {

using web::testing::BodyOf;
using web::testing::Connect;
using web::testing::HeaderOf;
using web::testing::HeadOfSize;
using web::testing::RawExchange;
using web::testing::ReceiveUntil;
using web::testing::ReceiveUntilClosed;
using web::testing::SendAll;
using web::testing::StatusOf;
using namespace std::chrono_literals;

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
  // Port 0 lets the system pick a free port, which Bind returns. If Bind fails, its message is
  // kept and no thread starts, so a test checks error() before it sends anything.
  explicit Served(Application& app, const std::string& host) : app_(app) {
    auto port = app.Bind(host, 0);
    if (!port.ok()) {
      error_ = port.error().message;
      return;
    }
    port_ = *port;
    thread_ = std::thread([this] { (void)app_.Serve(); });
    httplib::Client c("127.0.0.1", port_);
    // Polls for up to 500 rounds with 10 ms pauses, until a reply arrives. A 404 will do, as an
    // httplib result is true once there is a response, so the application needs no route for "/".
    // These probes pass through the application's filters like other requests.
    for (int i = 0; i < 500 && !c.Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Served() {
    // The thread is not joinable when Bind failed. Otherwise Stop has to come first, since join
    // waits for Serve to return.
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

TEST(Application, AllInterfacesOfIpv6TakeIpv4Too) {
  Application app;
  app.Get("/", [](Context& ctx) { ctx.Reply(200, "hi", "text/plain"); });
  // Declared after the application and so destroyed before it: the serving thread has ended by the
  // time the application goes. The other tests keep this order too.
  Served served(app, "::");
  ASSERT_EQ(served.error(), "");
  // An IPv4 client reaches a socket bound to "::" only if that socket is not restricted to IPv6,
  // so the first host is the one that tests the setting.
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
  // The first application still listens while the second tries the same address and port, so the
  // refusal comes from Bind, before any call to Serve.
  Application second;
  auto again = second.Bind("127.0.0.1", served.port());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "listen tcp 127.0.0.1:" + std::to_string(served.port()) + ": address already in use");
}

TEST(Application, FiltersRunInOrderAndAFilterThatRepliesEndsTheRequest) {
  Application app;
  std::vector<std::string> trace;
  // The filters and the handler run on the server's threads while the test clears and reads the
  // trace on its own.
  std::mutex traceMutex;
  auto note = [&](const std::string& s) {
    std::lock_guard<std::mutex> lock(traceMutex);
    trace.push_back(s);
  };
  app.Get("/a", [&](Context& ctx) {
    note(std::string("handler:") + (ctx.FindData("k") ? *ctx.FindData("k") : "-"));
    ctx.Reply(200, "a", "text/plain");
  });
  // Inserted before the kBeforeRouter filter below, yet expected to run after it: the position
  // decides, not the order of insertion. The value it sets under "k" must reach the handler, which
  // notes "-" if it finds none.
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
    // The probes for "/" that Served sent have already left "router:/" entries, which would spoil
    // the comparison at the end.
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
  // "/stop" is answered by its first filter, so no "exec" follows it. "/missing" has no route, so
  // it gets its 404 without reaching the kBeforeExec filter.
  EXPECT_EQ(trace, (std::vector<std::string>{"router:/a", "exec", "handler:v", "router:/stop", "router:/missing"}));
}

TEST(Application, RoutesAreExactPaths) {
  Application app;
  app.Get("/a.b", [](Context& ctx) { ctx.Reply(200, "dot", "text/plain"); });
  Served served(app, "127.0.0.1");
  httplib::Client c("127.0.0.1", served.port());
  // Were the path read as a regular expression, its dot would match any character and "/aXb" would
  // find the route as well.
  EXPECT_EQ(c.Get("/a.b")->status, 200);
  EXPECT_EQ(c.Get("/aXb")->status, 404);
}

TEST(Application, RegisteringARouteTwiceIsAProgrammingError) {
  Application app;
  app.Post("/x", [](Context&) {});
  EXPECT_THROW(app.Post("/x", [](Context&) {}), base::InternalError);
  // A route is a method together with a path, so GET may use the path that POST has taken.
  EXPECT_NO_THROW(app.Get("/x", [](Context&) {}));
}

TEST(Application, RegisteringAfterServingStartedIsAProgrammingError) {
  Application app;
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  EXPECT_THROW(app.Get("/late", [](Context&) {}), base::InternalError);
  EXPECT_THROW(app.InsertFilter("*", FilterPosition::kBeforeRouter, [](Context&) {}), base::InternalError);
}

// Replies "<size>:<body>" for POST /echo.
void AddEcho(Application& app) {
  app.Post("/echo", [](Context& ctx) {
    // The size in front tells an empty body, "0:", from a reply that has lost its body, and shows
    // bytes cut off or added.
    ctx.Reply(200, std::to_string(ctx.Body().size()) + ":" + ctx.Body(), "text/plain");
  });
}

TEST(Application, BodiesAreReadWholeWhateverTheirFraming) {
  Application app;
  AddEcho(app);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  // 2 + 100 * 1024 = 102402 bytes, well past 8 KiB and well within the application's own body
  // limit.
  const std::string form = "a=" + std::string(100u << 10, 'x');
  struct Case {
    const char* name;
    std::string request;
    std::string body;  // as echoed
  };
  const Case cases[] = {
      {"length", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n{\"a\"", "4:{\"a\""},
      {"no length: an empty body", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n\r\n", "0:"},
      {"chunks", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
       "5:abcde"},
      {"a form over the library's 8 KiB form limit",
       "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(form.size()) + "\r\n\r\n" + form,
       std::to_string(form.size()) + ":" + form},
      {"multipart, not taken apart",
       "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 9\r\n\r\n--b\r\nxy--",
       "9:--b\r\nxy--"},
      {"an encoded body stays as sent", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n\x1f\x8b!",
       "3:\x1f\x8b!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string request = c.request;
    // The first line end closes the request line, and 2 steps past it, so the new line becomes the
    // first header and leaves the body and its length alone. It asks the server to close the
    // connection after its reply.
    request.insert(request.find("\r\n") + 2, "Connection: close\r\n");
    const std::string reply = RawExchange("127.0.0.1", served.port(), request, 10s);
    EXPECT_EQ(StatusOf(reply), 200) << reply.substr(0, 200);
    EXPECT_EQ(BodyOf(reply), c.body);
  }
}

TEST(Application, ExpectContinueIsAnsweredBeforeTheBodyIsSent) {
  Application app;
  AddEcho(app);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  int fd = Connect("127.0.0.1", served.port());
  ASSERT_GE(fd, 0);
  // Only the head goes out, with two bytes of body announced. A server that waited for them before
  // answering would leave both sides waiting.
  SendAll(fd, "POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nConnection: close\r\nContent-Length: 2\r\n\r\n");
  // The comparison is with the whole text received, so a final reply sent at this point would fail
  // too.
  EXPECT_EQ(ReceiveUntil(fd, "\r\n\r\n", 5s), "HTTP/1.1 100 Continue\r\n\r\n");
  SendAll(fd, "ok");
  const std::string reply = ReceiveUntilClosed(fd, 5s);
  close(fd);
  EXPECT_EQ(StatusOf(reply), 200);
  EXPECT_EQ(BodyOf(reply), "2:ok");
  EXPECT_EQ(reply.find("100 Continue"), std::string::npos) << "a second interim reply: " << reply;
}

TEST(Application, PipelinedRequestsAreAnsweredInOrder) {
  Application app;
  AddEcho(app);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  // All three requests go out together. The second declares no length, so its body is empty and
  // the bytes after its head must be read as the third request. Only the last one asks to close,
  // so the connection has to outlive the first two replies.
  const std::string reply = RawExchange("127.0.0.1", served.port(),
                                        "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nA"
                                        "POST /echo HTTP/1.1\r\nHost: x\r\n\r\n"
                                        "POST /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 1\r\n\r\nC",
                                        10s);
  size_t a = reply.find("1:A"), b = reply.find("0:"), c = reply.find("1:C");
  ASSERT_NE(a, std::string::npos) << reply;
  ASSERT_NE(b, std::string::npos) << reply;
  ASSERT_NE(c, std::string::npos) << reply;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST(Application, RequestsAreTakenAsSent) {
  Application app;
  app.Get("/h", [](Context& ctx) { ctx.Reply(200, "[" + ctx.Header("X-Folder") + "]", "text/plain"); });
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  // If the range were honoured, the reply would be a 206 with just the first two bytes of the
  // body, "[/".
  const std::string reply =
      RawExchange("127.0.0.1", served.port(),
                  "GET /h HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: bytes=0-1\r\nX-Folder: /a%2e%2e/b%20c\r\n\r\n", 10s);
  // No percent-decoding of header values, and no part replies.
  EXPECT_EQ(StatusOf(reply), 200) << reply;
  EXPECT_EQ(BodyOf(reply), "[/a%2e%2e/b%20c]");
}

TEST(Application, FrameworkRepliesStartWithTheReplyHeaders) {
  Application app;
  AddEcho(app);
  app.SetReplyHeaders({{"X-Every", "1"}});
  // This filter sets a header but does not reply, so the request goes on to the 404 for an unknown
  // path, and that reply must carry the new value.
  app.InsertFilter("/replaced", FilterPosition::kBeforeRouter, [](Context& ctx) { ctx.SetHeader("X-Every", "2"); });
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* every;
  };
  // No case expects a 200, so none of these replies is the echo handler's: they show that the
  // headers also reach replies made without a handler.
  const Case cases[] = {
      {"method the library does not know", "PROPFIND /echo HTTP/1.1\r\nHost: x\r\n\r\n", 400, "1"},
      {"request line too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, "1"},
      {"header line too long", "GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(9000, 'a') + "\r\n\r\n", 400, "1"},
      {"body over the limit", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n", 413, "1"},
      {"unknown path", "GET /none HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404, "1"},
      {"a filter replaces, not adds", "GET /replaced HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = RawExchange("127.0.0.1", served.port(), c.request, 10s);
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 300);
    EXPECT_EQ(HeaderOf(reply, "X-Every"), c.every);
    // The search resumes one character after the first find, so it reports a second occurrence if
    // there is one. A filter that added its value next to the default would be caught here.
    EXPECT_EQ(reply.find("X-Every", reply.find("X-Every") + 1), std::string::npos) << "twice: " << reply;
  }
  // Only the head is sent. The refusal has to rest on the declared length, as the 99999999 bytes
  // never come.
  const std::string tooLarge =
      RawExchange("127.0.0.1", served.port(), "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n", 10s);
  EXPECT_EQ(BodyOf(tooLarge), "request body too large: the limit is 4194304 bytes\n");
}

// The service's limits of a request, exactly, with the limits it serves
// with: a body or a head at its limit is read and answered, one byte more
// is refused. Bodies count as decoded, so chunks add up.
TEST(Application, RequestLimitsHoldExactly) {
  Application app;
  app.Post("/size", [](Context& ctx) { ctx.Reply(200, std::to_string(ctx.Body().size()), "text/plain"); });
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  // Default values, as this test sets no limits of its own. The two checks below pin them, because
  // the expected messages spell them out: 4 << 20 is 4194304 and 64 << 10 is 65536.
  const RequestLimits limits;
  ASSERT_EQ(limits.maxBody, 4u << 20);
  ASSERT_EQ(limits.maxHead, 64u << 10);
  const std::string post = "POST /size HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
  // Past a limit the request is refused on its head: its body need not come.
  const auto byLength = [&](size_t n, bool withData) {
    return post + "Content-Length: " + std::to_string(n) + "\r\n\r\n" + (withData ? std::string(n, 'b') : "");
  };
  const auto hex = [](size_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%zx", n);
    return std::string(buf);
  };
  // A chunk of one byte, then one of n - 1 bytes, refused past the limit on
  // the second chunk's size line.
  const auto inChunks = [&](size_t n, bool withData) {
    return post + "Transfer-Encoding: chunked\r\n\r\n1\r\nb\r\n" + hex(n - 1) + "\r\n" +
           (withData ? std::string(n - 1, 'b') + "\r\n0\r\n\r\n" : "");
  };
  const std::string headLine = "POST /size HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n";
  // With 8000 as the bound for a header line, the lines stay below the 9000 bytes refused above as
  // too long, so the size of the whole head decides the result. The check below confirms that the
  // helper hits the size exactly.
  const auto head = [&](size_t n) { return HeadOfSize(headLine, n, 8000); };
  ASSERT_EQ(head(limits.maxHead).size(), limits.maxHead);
  struct Case {
    const char* name;
    std::string request;
    int status;
    std::string body;
  };
  const std::string tooLarge = "request body too large: the limit is 4194304 bytes\n";
  const Case cases[] = {
      {"a body at the limit", byLength(limits.maxBody, true), 200, std::to_string(limits.maxBody)},
      {"a body one byte over", byLength(limits.maxBody + 1, false), 413, tooLarge},
      {"chunks adding up to the limit", inChunks(limits.maxBody, true), 200, std::to_string(limits.maxBody)},
      {"chunks adding up to one byte over", inChunks(limits.maxBody + 1, false), 413, tooLarge},
      {"a head at the limit", head(limits.maxHead), 200, "0"},
      {"a head one byte over", head(limits.maxHead + 1), 431,
       "request header fields too large: the limit is 65536 bytes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = RawExchange("127.0.0.1", served.port(), c.request, 30s);
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 300);
    EXPECT_EQ(BodyOf(reply), c.body);
  }
}

TEST(Application, SlowClientsHoldNoWorkerAndAreCutOff) {
  Application app;
  app.Get("/a", [](Context& ctx) { ctx.Reply(200, "a", "text/plain"); });
  ServerLimits limits;
  // With a single worker, one stalled client that held it would be enough to block the good
  // request below.
  limits.maxWorkers = 1;
  limits.timeouts.requestLine = 600ms;
  limits.timeouts.headers = 600ms;
  limits.timeouts.body = 600ms;
  app.SetLimits(limits);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  // Each stalls in another part of its request; none is whole.
  const std::string partial[] = {"GET /a HT", "GET /a HTTP/1.1\r\nHost: x\r\nX-Slow: a", "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\nabc"};
  std::vector<int> slow;
  // Taking i % 3 gives twenty clients of each kind. Held one after another for 600 ms each, they
  // would keep the worker for 36 s, against the 5 s that the good request waits.
  for (int i = 0; i < 60; ++i) {
    int fd = Connect("127.0.0.1", served.port());
    ASSERT_GE(fd, 0);
    SendAll(fd, partial[i % 3]);
    slow.push_back(fd);
  }
  // This client never starts a request, so there is nothing to answer: it must see the connection
  // close without a 408.
  int silent = Connect("127.0.0.1", served.port());
  ASSERT_GE(silent, 0);
  // One worker, yet answered: were the worker held by each stalled client
  // until its cut-off, the sixty of them would keep it far past the wait.
  const std::string reply = RawExchange("127.0.0.1", served.port(), "GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 5s);
  EXPECT_EQ(BodyOf(reply), "a");
  // Then each slow one is told and dropped; one that sent nothing is dropped.
  for (int fd : slow) {
    const std::string cut = ReceiveUntilClosed(fd, 5s);
    EXPECT_EQ(StatusOf(cut), 408) << cut;
    close(fd);
  }
  EXPECT_EQ(ReceiveUntilClosed(silent, 5s), "");
  close(silent);
}

TEST(Application, ConnectionsBeyondTheLimitWaitForOneToClose) {
  Application app;
  app.Get("/a", [](Context& ctx) { ctx.Reply(200, "a", "text/plain"); });
  ServerLimits limits;
  limits.maxConnections = 3;
  app.SetLimits(limits);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  std::vector<int> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(Connect("127.0.0.1", served.port()));
  // Gives the server time to take the three idle connections, so that they and not the fourth fill
  // the limit.
  std::this_thread::sleep_for(100ms);
  // Connecting succeeds although the server has not accepted it: the system completes the
  // connection and holds the bytes sent until someone reads them.
  int waiting = Connect("127.0.0.1", served.port());  // queued by the system
  ASSERT_GE(waiting, 0);
  SendAll(waiting, "GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  // An empty result after 300 ms means that no reply has come. The request stays queued and is
  // answered once a place is free, without being sent again.
  EXPECT_EQ(ReceiveUntilClosed(waiting, 300ms), "");
  close(idle[0]);
  EXPECT_EQ(BodyOf(ReceiveUntilClosed(waiting, 5s)), "a");
  close(waiting);
  // Starts at 1 because idle[0] is closed already, and its number may by now belong to another
  // file.
  for (size_t i = 1; i < idle.size(); ++i) close(idle[i]);
}

// The limit the service serves with, exactly: with one connection fewer
// than the limit open, one more is served at once; with the limit open, the
// next waits in the system's queue until one of them closes.
TEST(Application, TheConnectionLimitHoldsExactly) {
  const size_t limit = ServerLimits{}.maxConnections;
  ASSERT_EQ(limit, 4096u);
  // Both ends of every connection are files of this process; the service
  // keeps 128 of its own beyond the limit.
  const rlim_t need = 2 * limit + 512;
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  // Only the soft limit is raised, and no further than the hard one, which a process may not
  // exceed without privilege. The limit is then read again, since the call may fail and the check
  // below must see what really holds.
  if (files.rlim_cur < need && files.rlim_max != files.rlim_cur) {
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? need : std::min(need, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < need) GTEST_SKIP() << "needs " << need << " open files, the system allows " << files.rlim_cur;

  Application app;
  app.Get("/a", [](Context& ctx) { ctx.Reply(200, "a", "text/plain"); });
  ServerLimits limits;
  // Idle connections stay for the whole test.
  limits.timeouts.requestLine = 120s;
  limits.timeouts.keepAlive = 120s;
  app.SetLimits(limits);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  std::vector<int> open;
  // A failed ASSERT returns from the test at once, so the descriptors are closed by a destructor.
  // It refers to the vector itself and thus covers those added later. Being declared after Served,
  // it closes them before the server is stopped.
  struct Closer {
    std::vector<int>& fds;
    ~Closer() {
      for (int fd : fds) close(fd);
    }
  } closer{open};
  // Opens limit - 1 = 4095 connections and leaves exactly one place free.
  for (size_t i = 0; i + 1 < limit; ++i) {
    const int fd = Connect("127.0.0.1", served.port());
    ASSERT_GE(fd, 0) << "connection " << i;
    open.push_back(fd);
  }
  const std::string request = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
  struct Case {
    const char* name;
    bool served;
  };
  // The order matters: the first case takes place 4096 and keeps it, which is what makes the
  // second one number 4097.
  const Case cases[] = {
      {"the last connection within the limit", true},
      {"the first connection beyond it", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = Connect("127.0.0.1", served.port());  // queued by the system until taken
    ASSERT_GE(fd, 0);
    open.push_back(fd);
    ASSERT_TRUE(SendAll(fd, request));
    // The reply is kept alive: the connection stays open and counts.
    const std::string reply = ReceiveUntil(fd, "\r\n\r\na", c.served ? 10s : 500ms);
    EXPECT_EQ(BodyOf(reply), c.served ? "a" : "") << reply;
  }
  // One of the others closes: the waiting one is taken and answered.
  close(open.front());
  // Taken out so that Closer does not close the same number twice. The last entry is the waiting
  // connection, whose request was sent in the loop above.
  open.erase(open.begin());
  const std::string late = ReceiveUntil(open.back(), "\r\n\r\na", 10s);
  EXPECT_EQ(BodyOf(late), "a") << late;
}

// Bytes of framing inside a body that never end (a chunk-size line, its
// extensions, the trailer) are held to the head's limit, and a body that
// trickles in is held to one deadline for all of it: either way the client
// gets its refusal with the reply headers, and the connection ends.
TEST(Application, FramingInsideABodyIsBounded) {
  Application app;
  AddEcho(app);
  app.SetReplyHeaders({{"X-Every", "1"}});
  ServerLimits limits;
  limits.timeouts.body = 800ms;
  app.SetLimits(limits);
  Served served(app, "127.0.0.1");
  ASSERT_EQ(served.error(), "");
  const std::string head = "POST /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string tooLarge = "request header fields too large: the limit is 65536 bytes\n";
  std::string manyExtensions;
  // Each size line is 4 + 1000 + 2 = 1006 bytes, far below the limit, but 70 of them make 70420,
  // over 65536. The decoded body is only 70 bytes, so the body limit cannot be what refuses it.
  for (int i = 0; i < 70; ++i) manyExtensions += "1;e=" + std::string(1000, 'x') + "\r\na\r\n";
  struct Case {
    const char* name;
    std::string start;   // sent first
    char flood;          // then this byte, as fast as the connection takes it ('\0': nothing)
    int status;
    std::string body;
  };
  // The endless size line is made of zeros, so its value stays 0 and no limit on the body applies:
  // only counting the bytes of the line can stop it.
  const Case cases[] = {
      {"an extension that never ends", head + "3;", 'e', 431, tooLarge},
      {"a chunk-size line that never ends", head + "0000", '0', 431, tooLarge},
      {"extensions over the limit in all", head + manyExtensions + "0\r\n\r\n", '\0', 431, tooLarge},
      {"extensions within it", head + "1;a=b\r\nx\r\n0;c\r\n\r\n", '\0', 200, "1:x"},
      {"a trailer that never ends", head + "1\r\nx\r\n0\r\nX-Trailer: ", 't', 431, tooLarge},
      {"a body that trickles", "POST /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 1000\r\n\r\n", '.', 408,
       "request timeout: the request was not received in time\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = Connect("127.0.0.1", served.port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, c.start));
    std::atomic<bool> stop{false};
    // Sends from a thread of its own, so that the reply can be read while bytes are still going
    // out.
    std::thread flooder([&] {
      if (c.flood == '\0') return;
      const bool trickle = c.status == 408;
      const std::string piece(trickle ? 1 : 16u << 10, c.flood);
      // The trickle alone would take 10 s to finish the body; the deadline
      // comes first.
      while (!stop && SendAll(fd, piece)) {
        if (trickle) std::this_thread::sleep_for(10ms);
      }
    });
    const std::string reply = ReceiveUntilClosed(fd, 20s);
    stop = true;
    // Shutting down wakes a sender blocked on a full connection, so that join returns. The
    // descriptor is closed only after that, since its number could otherwise be reused while the
    // thread still writes to it.
    shutdown(fd, SHUT_RDWR);
    flooder.join();
    close(fd);
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 300);
    EXPECT_EQ(BodyOf(reply), c.body);
    EXPECT_EQ(HeaderOf(reply, "X-Every"), "1");
    // A refusal leaves part of the request unread, so the connection cannot carry another one and
    // the reply has to say that it ends.
    if (c.status != 200) {
      EXPECT_EQ(HeaderOf(reply, "Connection"), "close");
    }
  }
}

}  // namespace
}  // namespace quorvel::web::framework
