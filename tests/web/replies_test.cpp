// The built program's web service, reply by reply, byte for byte: status
// lines, every header in its order, bodies, and when the connection closes.
// Clients and scripts read these bytes; a change of HTTP stack must not
// change one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "web/raw_http.h"
#include "web/service_process.h"
#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::RawExchange;
using testing::ServiceProcess;
using testing::TempDir;
using namespace std::chrono_literals;

// Replies built from a handler's reply carry their headers in name order.
const std::string kCors =
    "Access-Control-Allow-Credentials: true\r\nAccess-Control-Allow-Headers: *\r\n"
    "Access-Control-Allow-Methods: OPTIONS,DELETE,POST,GET,PUT,PATCH\r\nAccess-Control-Allow-Origin: *\r\n";
// Replies to requests that could not be read carry them in the order the
// cross-origin filter sets them.
const std::string kFrameworkCors =
    "Access-Control-Allow-Methods: OPTIONS,DELETE,POST,GET,PUT,PATCH\r\nAccess-Control-Allow-Headers: *\r\n"
    "Access-Control-Allow-Credentials: true\r\nAccess-Control-Allow-Origin: *\r\n";
// Sent with the same numbers on each reply that does not announce a close; max does not count down
// as the connection is used.
const std::string kKeepAlive = "Keep-Alive: timeout=5, max=100\r\n";
// Serves both as a request header and as the line expected in replies, so it ends with its own
// line end and can be spliced between other header lines.
const std::string kClose = "Connection: close\r\n";
const std::string kJson = "Content-Type: application/json; charset=utf-8\r\n";
// The body is 51 bytes long, the number that the HEAD cases expect as Content-Length. The
// constants above and below are built in the order they stand in, so one that uses another must
// come after it.
const std::string kDeployWays = R"({"code":0,"data":{"deployWays":["k8s"]},"msg":"ok"})";

// The connection line goes between the cross-origin headers and Content-Length, which is its place
// in name order. The length is counted in bytes, so UTF-8 text in a body comes out right.
std::string Json(const std::string& body, const std::string& connection) {
  return "HTTP/1.1 200 OK\r\n" + kCors + connection + "Content-Length: " + std::to_string(body.size()) + "\r\n" +
         kJson + "\r\n" + body;
}

// A JSON reply that closes the connection / keeps it open.
std::string Closing(const std::string& body) { return Json(body, kClose); }
// Keep-Alive sorts after Content-Type, so it cannot be passed to Json, which puts its connection
// line before Content-Length. There is no Connection header in a kept reply.
std::string Kept(const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + kCors + "Content-Length: " + std::to_string(body.size()) + "\r\n" + kJson +
         kKeepAlive + "\r\n" + body;
}

// An empty body goes without a Content-Type. The headers are in name order, so this is the 404
// that follows a request that was read properly, unlike the replies that Refused builds.
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\n" + kCors + kClose + "Content-Length: 0\r\n\r\n";
// The line feed added to the text counts in Content-Length: "bad request: no Host header" is 27
// bytes, so the reply says 28. The close is always expected, whatever the request asked for.
std::string Refused(const std::string& statusLine, const std::string& text) {
  const std::string body = text + "\n";
  return "HTTP/1.1 " + statusLine + "\r\n" + kFrameworkCors + kClose + "Content-Length: " +
         std::to_string(body.size()) + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

// A request line that does not parse: a 400 that says so, and the
// connection ends.
const std::string kBadRequestLine = Refused(
    "400 Bad Request", "bad request: the request line is not a known method, a target and HTTP/1.0 or HTTP/1.1");

// A last request that closes the connection, sent after the case's own so
// that a connection kept open shows as a second reply.
const std::string kLast = "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

// Runs the service as a process of its own, started once and shared by all tests of the suite
// together with one directory of package files. Cases therefore see files written by earlier
// generation requests, but each has a connection of its own.
class Replies : public ::testing::Test {
 protected:
  // Builds the package "shop" that the help routes list. The folder and file names come back in
  // the replies: user as a schema and a service, get as its method, r as a router. An attribute
  // file directly under attributes, such as a.yaml, is listed in the group "common", while
  // g/b.yaml belongs to group "g".
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    dir_->Write("shop/schemas/user.yaml");
    dir_->Write("shop/services/user/methods/get.yaml");
    dir_->Write("shop/attributes/a.yaml");
    dir_->Write("shop/attributes/g/b.yaml");
    dir_->Write("shop/api/http/r.yaml");
    // The directory must exist first, because the path given for the service's error output lies
    // inside it.
    service_ = new ServiceProcess(dir_->path() + "/stderr");
  }
  // The service goes first, while the directory that holds its error output and its package files
  // is still there.
  static void TearDownTestSuite() {
    delete service_;
    delete dir_;
  }
  // Stops each test before its first request when the service did not start, and shows what the
  // service wrote to its error output. Without this check the cases would all fail on empty
  // replies, which say nothing of the cause.
  void SetUp() override { ASSERT_TRUE(service_->up()) << service_->Stderr(); }

  // One connection's worth of traffic. The request may hold several requests in a row, and the
  // reply then holds the answers to them one after another.
  struct Case {
    const char* name;
    std::string request;
    std::string reply;  // everything until the service closes the connection
  };
  // Sends each case on a new connection and compares all bytes received, so an extra interim reply
  // or an unexpected second reply fails the case just as a changed header does. A failed connect
  // gives an empty text, which matches no case. EXPECT rather than ASSERT lets the remaining cases
  // run.
  static void Check(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      EXPECT_EQ(RawExchange("127.0.0.1", service_->port(), c.request, 20s), c.reply);
    }
  }
  // Header lines that point a request at the package, each with its line end so that more headers
  // can follow. The service joins path, name and folder: a path ending in "/" and the name shop
  // lead to <dir>/shop/schemas. It reads dir_, so it may be called only once the suite is set up.
  static std::string Package() {
    return "X-Zints-Path: " + dir_->path() + "/\r\nX-Zint-Name: shop\r\nX-Code-Path: " + dir_->path() + "/out/\r\n";
  }

  // Static because GoogleTest makes a new fixture object for each test, while the directory and
  // the process have to outlive them all.
  static TempDir* dir_;
  static ServiceProcess* service_;
};

// Null until SetUpTestSuite runs; deleting a null pointer in the teardown does no harm.
TempDir* Replies::dir_ = nullptr;
ServiceProcess* Replies::service_ = nullptr;

// Covers the routes, the methods and the JSON envelope with requests that ask for a close, so that
// RawExchange returns as soon as the reply is complete.
TEST_F(Replies, RoutesFiltersAndEnvelopes) {
  const std::string pkg = Package();
  const std::string methods = R"({"code":0,"data":{"methods":["get"]},"msg":"ok"})";
  // Errors of the application travel in the envelope: this 501 is a field of the body, and the
  // status line around it is still 200 OK because Closing builds it.
  const std::string noService = R"({"code":501,"msg":"ServiceName.Required.  ServiceName Can not be empty"})";
  // The order counts: the schemas case expects only "user" and has to run before the generation
  // case adds abc.yaml to the same folder. A known path with the wrong method gives 404, not 405,
  // while OPTIONS is answered with the same 15-byte text for an unknown path and for "*". HEAD has
  // Accept-Ranges ahead of the cross-origin headers and announces the length of a body it does not
  // send. In the chunked case "2;x=y" is a size of 2 with an extension, so the body is "{}" and
  // the reply equals that of the validation case.
  const Case cases[] = {
      {"help", "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", Closing(kDeployWays)},
      {"schemas", "GET /help/schemas HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(R"({"code":0,"data":{"schemas":["user"]},"msg":"ok"})")},
      {"attributes", "GET /help/attributes HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(R"({"code":0,"data":{"attributes":[{"attributeNames":["b"],"groupName":"g"},)"
               R"({"attributeNames":["a"],"groupName":"common"}]},"msg":"ok"})")},
      {"services", "GET /help/services HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(R"({"code":0,"data":{"services":["user"]},"msg":"ok"})")},
      {"routers", "GET /help/api/http/routers HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(R"({"code":0,"data":{"routers":["r"]},"msg":"ok"})")},
      {"methods", "GET /help/service/methods?serviceName=user HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(methods)},
      {"methods without a name", "GET /help/service/methods HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(noService)},
      {"a package that is not there", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path: /nowhere/\r\n" + kClose + "\r\n",
       Closing(R"({"code":500,"msg":"open /nowhere//schemas: no such file or directory"})")},
      {"OPTIONS of an unknown path", "OPTIONS /nothing HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
       "HTTP/1.1 200 OK\r\n" + kCors + kClose +
           "Content-Length: 15\r\nContent-Type: text/plain; charset=utf-8\r\n\r\noptions support"},
      {"OPTIONS *", "OPTIONS * HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
       "HTTP/1.1 200 OK\r\n" + kCors + kClose +
           "Content-Length: 15\r\nContent-Type: text/plain; charset=utf-8\r\n\r\noptions support"},
      {"unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"POST to an unknown path", "POST /nothing HTTP/1.1\r\nHost: x\r\n" + kClose + "Content-Length: 2\r\n\r\n{}", kNotFound},
      {"GET of a POST route", "GET /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"POST of a GET route", "POST /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "Content-Length: 0\r\n\r\n",
       kNotFound},
      {"PUT, DELETE, PATCH, CONNECT, TRACE", "PUT /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"DELETE", "DELETE /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"PATCH", "PATCH /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"CONNECT", "CONNECT /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"TRACE", "TRACE /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"HEAD: the length of the body, no body", "HEAD /help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
       "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\n" + kCors + kClose + "Content-Length: 51\r\n" + kJson + "\r\n"},
      {"HEAD of an unknown path", "HEAD /nothing HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
       "HTTP/1.1 404 Not Found\r\nAccept-Ranges: bytes\r\n" + kCors + kClose + "Content-Length: 0\r\n\r\n"},
      {"validation", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "Content-Length: 2\r\n\r\n{}",
       Closing(R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})")},
      {"generation", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n" + pkg + kClose +
           "Content-Length: 20\r\n\r\n{\"schemaName\":\"abc\"}",
       Closing(R"({"code":0,"data":{"filePaths":[")" + dir_->path() + R"(/shop/schemas/abc.yaml"]},"msg":"ok"})")},
      {"generation error", "POST /pellion/openapi HTTP/1.1\r\nHost: x\r\nX-Zints-Path: " + dir_->path() +
           "/\r\nX-Zint-Name: nopkg\r\nX-Code-Path: " + dir_->path() + "/out/\r\n" + kClose +
           "Content-Length: 16\r\n\r\n{\"version\":\"v1\"}",
       Closing(R"({"code":500,"msg":"project.yaml文件加载错误: Config File \"project\" Not Found in \"[)" +
               dir_->path() + R"(/nopkg]\""})")},
      {"a body in chunks", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n" + pkg + kClose +
           "Transfer-Encoding: chunked\r\n\r\n2;x=y\r\n{}\r\n0\r\n\r\n",
       Closing(R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})")},
  };
  Check(cases, std::size(cases));
}

// Shows how the service reads targets and header values by way of what it answers: either the
// route matches, or the decoded text comes back inside an error message.
TEST_F(Replies, RequestTargetsAndHeaderValues) {
  const std::string pkg = Package();
  const std::string methods = R"({"code":0,"data":{"methods":["get"]},"msg":"ok"})";
  const std::string noService = R"({"code":501,"msg":"ServiceName.Required.  ServiceName Can not be empty"})";
  // The reply to a request for a folder that does not exist. The message repeats the folder, which
  // makes the decoded value visible: serviceName=a+b leads to ".../services/a b/methods". The
  // folder is put into the JSON as it is, so it must not hold characters that JSON escapes; the
  // case with the byte \x80 writes out its own message for that reason.
  auto missing = [](const std::string& folder) {
    return Closing(R"({"code":500,"msg":"open )" + folder + R"(: no such file or directory"})");
  };
  // One slash before shop, since the path header ends in "/" and the name follows directly. Cases
  // that send no name get two slashes instead: "/a/" plus an empty name plus "/schemas" is
  // "/a//schemas".
  const std::string services = dir_->path() + "/shop/services/";
  // Repeated values follow different rules. In a query the first serviceName counts even when it
  // is empty, so "serviceName=&serviceName=user" is refused as missing; among headers an empty one
  // is passed over and "/b/" is used. For "serviceName=us=er" the value is "er", the text after
  // the last "=". The path is matched after its escapes are decoded (%2D and %u002D are both "-"),
  // but ".." and "//" are not resolved, so such paths reach no route. A second "?" is refused as a
  // bad request before any route is tried.
  const Case cases[] = {
      {"a query string after a plain route", "GET /help/deploy-ways?a=b HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
       Closing(kDeployWays)},
      {"an empty query string", "GET /help/deploy-ways? HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", Closing(kDeployWays)},
      {"a percent-encoded path", "GET /help/deploy%2Dways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", Closing(kDeployWays)},
      {"a %u escape in the path", "GET /help/deploy%u002Dways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", Closing(kDeployWays)},
      {"a bad escape stays", "GET /help/deploy-ways%zz HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"the fragment is cut off", "GET /help/deploy-ways#x HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", Closing(kDeployWays)},
      {"a fragment inside the path", "GET /help/deploy#-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"the query after a fragment is cut off too",
       "GET /help/service/methods#x?serviceName=user HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n", Closing(noService)},
      {"paths are taken as sent: ..", "GET /help/../help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"paths are taken as sent: //", "GET //help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"an absolute target is routed by its path",
       "GET http://x/help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", Closing(kDeployWays)},
      {"an absolute target in capitals, with a port and a query",
       "GET HTTP://x:8080/help/service/methods?serviceName=user HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(methods)},
      {"an absolute target with an empty path", "GET http://x HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n",
       kNotFound},
      {"another scheme is no absolute target",
       "GET ftp://x/help/deploy-ways HTTP/1.1\r\nHost: x\r\n" + kClose + "\r\n", kNotFound},
      {"an escaped query value", "GET /help/service/methods?serviceName=%75ser HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(methods)},
      {"a %u escape in the query", "GET /help/service/methods?serviceName=%u0075ser HTTP/1.1\r\nHost: x\r\n" + pkg + kClose +
           "\r\n",
       Closing(methods)},
      {"+ is a blank in the query", "GET /help/service/methods?serviceName=a+b HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       missing(services + "a b/methods")},
      {"the first value counts", "GET /help/service/methods?serviceName=&serviceName=user HTTP/1.1\r\nHost: x\r\n" + pkg +
           kClose + "\r\n",
       Closing(noService)},
      {"empty pieces are skipped", "GET /help/service/methods?&&serviceName=user&& HTTP/1.1\r\nHost: x\r\n" + pkg + kClose +
           "\r\n",
       Closing(methods)},
      {"the last = of a piece splits it", "GET /help/service/methods?serviceName=us=er HTTP/1.1\r\nHost: x\r\n" + pkg + kClose +
           "\r\n",
       missing(services + "er/methods")},
      {"only & separates", "GET /help/service/methods?a=1;serviceName=user HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Closing(noService)},
      {"a key is matched after decoding", "GET /help/service/methods?%20serviceName=user HTTP/1.1\r\nHost: x\r\n" + pkg + kClose +
           "\r\n",
       Closing(noService)},
      {"two question marks", "GET /help/service/methods?serviceName=user?x HTTP/1.1\r\nHost: x\r\n" + pkg + kClose + "\r\n",
       Refused("400 Bad Request", "bad request: the request target holds more than one query string")},
      {"header names in any case", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nx-zints-path: /a/\r\n" + kClose + "\r\n",
       missing("/a//schemas")},
      {"the first of two headers", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path: /a/\r\nX-Zints-Path: /b/\r\n" +
           kClose + "\r\n",
       missing("/a//schemas")},
      {"an empty header counts as absent", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path:\r\nX-Zints-Path: /b/\r\n" +
           kClose + "\r\n",
       missing("/b//schemas")},
      {"blanks around a value go", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path:\t /a/ \t\r\n" + kClose + "\r\n",
       missing("/a//schemas")},
      {"header values are not decoded", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path: /a%20b/\r\n" + kClose + "\r\n",
       missing("/a%20b//schemas")},
      {"UTF-8 in a value", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path: /\xe4\xb8\xad/\r\n" + kClose + "\r\n",
       missing("/\xe4\xb8\xad//schemas")},
      {"a byte that is not UTF-8 in a value", "GET /help/schemas HTTP/1.1\r\nHost: x\r\nX-Zints-Path: /\x80/\r\n" + kClose +
           "\r\n",
       Closing(R"({"code":500,"msg":"open /\ufffd//schemas: no such file or directory"})")},
  };
  Check(cases, std::size(cases));
}

// Most cases send kLast behind their own request without waiting. Two replies then prove that the
// connection was kept, and a single one that the service ended it and left kLast unanswered.
TEST_F(Replies, ConnectionsKeptOrClosed) {
  // The connection options are compared as whole tokens, in any case and across several Connection
  // lines: "keep-alive, close" closes, "closed, x-close" does not. A plain HTTP/1.0 request gets
  // the headers of a kept reply, yet no second reply follows. With chunks, HTTP/1.0 closes despite
  // Keep-Alive and says so in its headers. A 404 from routing leaves the connection usable, unlike
  // the refusals in RequestsThatCannotBeRead. In the Expect cases an interim 100 reply would stand
  // in front of the expected bytes and fail the comparison.
  const Case cases[] = {
      {"HTTP/1.1 keeps the connection", "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\n\r\n" + kLast,
       Kept(kDeployWays) + Closing(kDeployWays)},
      {"close in another case closes it", "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nConnection: Close\r\n\r\n" + kLast,
       Closing(kDeployWays)},
      {"close in a list closes it",
       "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nConnection: keep-alive, close\r\n\r\n" + kLast,
       Closing(kDeployWays)},
      {"close in a second Connection line closes it",
       "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nConnection:\tCLOSE \r\n\r\n" +
           kLast,
       Closing(kDeployWays)},
      {"a token that only holds close keeps it",
       "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nConnection: closed, x-close\r\n\r\n" + kLast,
       Kept(kDeployWays) + Closing(kDeployWays)},
      {"one empty line before the request line is passed over",
       "\r\nGET /help/deploy-ways HTTP/1.1\r\nHost: x\r\n\r\n\r\n" + kLast, Kept(kDeployWays) + Closing(kDeployWays)},
      {"HTTP/1.0 closes it", "GET /help/deploy-ways HTTP/1.0\r\n\r\n" + kLast, Kept(kDeployWays)},
      {"HTTP/1.0 with keep-alive in small letters keeps it",
       "GET /help/deploy-ways HTTP/1.0\r\nConnection: keep-alive\r\n\r\n" + kLast,
       Kept(kDeployWays) + Closing(kDeployWays)},
      {"HTTP/1.0 with keep-alive and chunks closes it",
       "POST /zint-dsl/schema HTTP/1.0\r\nConnection: Keep-Alive\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
           kLast,
       Closing(R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})")},
      {"HTTP/1.0 with Keep-Alive keeps it", "GET /help/deploy-ways HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n" + kLast,
       Kept(kDeployWays) + Closing(kDeployWays)},
      {"HEAD keeps it", "HEAD /help/deploy-ways HTTP/1.1\r\nHost: x\r\n\r\n" + kLast,
       "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\n" + kCors + "Content-Length: 51\r\n" + kJson + kKeepAlive +
           "\r\n" + Closing(kDeployWays)},
      {"a POST without a length has an empty body",
       "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n\r\n" + kLast,
       Kept(R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})") + Closing(kDeployWays)},
      {"a 404 closes it", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n" + kLast,
       "HTTP/1.1 404 Not Found\r\n" + kCors + "Content-Length: 0\r\n" + kKeepAlive + "\r\n" + Closing(kDeployWays)},
      {"no interim reply to Expect when the body came along", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n" + kClose +
           "Content-Length: 2\r\n\r\n{}",
       Closing(R"({"code":501,"msg":"SchemaName.Required.  SchemaName Can not be empty"})")},
      {"no interim reply without a body", "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n" + kClose + "\r\n",
       Closing(kDeployWays)},
  };
  Check(cases, std::size(cases));
}

// Sends 101 requests at once on one connection. The service answers 100 of them, in order, and
// ends the connection.
TEST_F(Replies, AConnectionServesAHundredRequests) {
  std::string requests;
  for (int i = 0; i < 101; ++i) requests += "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\n\r\n";
  std::string want;
  // 99 replies keep the connection and the hundredth announces the close, which makes 100 in all.
  // The 101st request must get no answer, so an off-by-one in the service's count shows either as
  // a missing reply or as a Kept reply in the place of the closing one.
  for (int i = 0; i < 99; ++i) want += Kept(kDeployWays);
  want += Closing(kDeployWays);
  EXPECT_EQ(RawExchange("127.0.0.1", service_->port(), requests, 20s), want);
}

// None of these requests asks for a close except through kLast, so it is the service that must end
// the connection after its refusal. Where kLast follows, a second reply would show that the
// service went on reading after a head it could not trust.
TEST_F(Replies, RequestsThatCannotBeRead) {
  // Many cases aim at "/x", which has no route: a 400 instead of a 404 shows that the head is
  // judged before routing. Each limit has its own status: 414 for the request line, 400 for one
  // header line, 431 for the head as a whole and 413 for the body. The last is decided from
  // Content-Length alone, since no body byte is sent. Two Host lines are refused in HTTP/1.0 as
  // well, although a request of that version may leave Host out.
  const Case cases[] = {
      {"a method nobody knows", "PROPFIND / HTTP/1.1\r\nHost: x\r\n\r\n" + kLast, kBadRequestLine},
      {"a method in small letters", "get / HTTP/1.1\r\nHost: x\r\n\r\n" + kLast, kBadRequestLine},
      {"not a request line", "garbage\r\n\r\n", kBadRequestLine},
      {"two empty lines before the request line", "\r\n\r\nGET /help/deploy-ways HTTP/1.1\r\nHost: x\r\n\r\n",
       kBadRequestLine},
      {"no Host", "GET /help/deploy-ways HTTP/1.1\r\n\r\n" + kLast,
       Refused("400 Bad Request", "bad request: no Host header")},
      {"two Hosts", "GET /help/deploy-ways HTTP/1.1\r\nHost: x\r\nHost: x\r\n\r\n" + kLast,
       Refused("400 Bad Request", "bad request: more than one Host header")},
      {"two Hosts in HTTP/1.0", "GET /help/deploy-ways HTTP/1.0\r\nHost: x\r\nhost: y\r\n\r\n",
       Refused("400 Bad Request", "bad request: more than one Host header")},
      {"no version", "GET /\r\n\r\n", kBadRequestLine},
      {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", kBadRequestLine},
      {"HTTP/1.2", "GET / HTTP/1.2\r\n\r\n", kBadRequestLine},
      {"HTTP/0.9", "GET / HTTP/0.9\r\n\r\n", kBadRequestLine},
      {"a version in small letters", "GET / http/1.1\r\n\r\n", kBadRequestLine},
      {"a blank inside the target", "GET /help/deploy ways HTTP/1.1\r\nHost: x\r\n\r\n", kBadRequestLine},
      {"a length that is not a number", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: x\r\n\r\n",
       Refused("400 Bad Request", "bad request: invalid Content-Length")},
      {"a length with a sign", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: +2\r\n\r\n{}",
       Refused("400 Bad Request", "bad request: invalid Content-Length")},
      {"a list of lengths", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 2\r\n\r\n{}",
       Refused("400 Bad Request", "bad request: invalid Content-Length")},
      {"two different lengths", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
       Refused("400 Bad Request", "bad request: invalid Content-Length")},
      {"an encoding other than chunked", "POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n",
       Refused("400 Bad Request", "bad request: unsupported Transfer-Encoding")},
      {"chunked twice", "POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       Refused("400 Bad Request", "bad request: unsupported Transfer-Encoding")},
      {"a header line too long", "GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(9000, 'a') + "\r\n\r\n",
       Refused("400 Bad Request", "header line too long: the limit is 8192 bytes")},
      {"a request line too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
       Refused("414 URI Too Long", "request line too long: the limit is 8192 bytes")},
      {"a head too large", "GET / HTTP/1.1\r\nHost: x\r\n" + [] {
         // Built by a lambda called on the spot, so that the header lines can stand inside the
         // table.
         std::string h;
         // Each line is 5 + 8000 + 2 = 8007 bytes, below the line limit of 8192, so only the total
         // can be refused. Nine lines make 72063 bytes, above 65536; eight would make 64056 and,
         // even with the request line and Host, stay below it.
         for (int i = 0; i < 9; ++i) h += "X-A: " + std::string(8000, 'b') + "\r\n";
         return h;
       }() + "\r\n",
       Refused("431 Request Header Fields Too Large", "request header fields too large: the limit is 65536 bytes")},
      {"a body too large", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n",
       Refused("413 Payload Too Large", "request body too large: the limit is 4194304 bytes")},
  };
  Check(cases, std::size(cases));
}

// What HTTP/1.1 says a server must refuse in a head: each gets a 400 with
// the cross-origin headers, and a generation request carrying one writes
// nothing (a NUL once cut a folder name short, and the files went into the
// folder named by the part before it).
TEST_F(Replies, HeadsAgainstTheRulesAreRefused) {
  // Ends after a complete header line but without the empty line, so that each case can add its
  // own last header. The length 22 is that of the body below; both must change together.
  const std::string schema = "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\nX-Zint-Name: strict\r\nContent-Length: 22\r\n";
  const std::string body = "{\"schemaName\":\"ruled\"}";
  // Has no line end on purpose: the cases go on with the value, putting a folder name and then the
  // forbidden byte behind the slash. A path that was accepted in part would therefore name a
  // folder directly under the test directory.
  const std::string zints = "X-Zints-Path: " + dir_->path() + "/";
  // Expected for NUL, other control characters, DEL and a bare LF. A tab inside a value is
  // allowed, and a bare CR has a message of its own.
  const std::string value = "bad request: a header value holds a control character";
  // Also covers a blank or tab between the name and the colon, not only a line that has no colon
  // at all.
  const std::string field = "bad request: a header line is not a field name, a colon and a value";
  const std::string fold = "bad request: a header line continues the line before it (obsolete line folding)";
  // The NUL case gives its length, 12, because a std::string made from the bare literal would end
  // at the NUL: "nul/" is 4 bytes, the NUL 1, "/zzz/" 5 and the line end 2. In the bare LF case
  // the LF does not end the line but counts as part of the value, and the refusal is expected
  // although no empty line ever ends the head. The last case is the counterpart that must succeed;
  // it asks for a close itself, since an accepted request would otherwise keep the connection
  // open.
  const Case cases[] = {
      {"a NUL in a value", schema + zints + std::string("nul/\0/zzz/\r\n", 12) + "\r\n" + body,
       Refused("400 Bad Request", value)},
      {"a bare CR in a value", schema + zints + "cr/\rzzz/\r\n\r\n" + body,
       Refused("400 Bad Request", "bad request: a CR that does not end a line")},
      {"a control character in a value", schema + zints + "ctl/\x01/\r\n\r\n" + body,
       Refused("400 Bad Request", value)},
      {"DEL in a value", schema + zints + "del/\x7f/\r\n\r\n" + body, Refused("400 Bad Request", value)},
      {"an escape character in a value", schema + zints + "esc/\x1b[1m/\r\n\r\n" + body,
       Refused("400 Bad Request", value)},
      {"a folded line", schema + zints + "\r\n fold/\r\n\r\n" + body, Refused("400 Bad Request", fold)},
      {"a folded line with a tab", schema + zints + "\r\n\tfold/\r\n\r\n" + body, Refused("400 Bad Request", fold)},
      {"a first header line that starts with a blank",
       "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\n " + zints + "\r\nContent-Length: 22\r\n\r\n" + body,
       Refused("400 Bad Request", fold)},
      {"a blank before the colon", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\nX-Zints-Path : " + dir_->path() +
           "/\r\nX-Zint-Name: strict\r\nContent-Length: 22\r\n\r\n" + body,
       Refused("400 Bad Request", field)},
      {"a tab before the colon", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\nX-Zints-Path\t: " + dir_->path() +
           "/\r\nX-Zint-Name: strict\r\nContent-Length: 22\r\n\r\n" + body,
       Refused("400 Bad Request", field)},
      {"a line without a colon", schema + zints + "\r\nno colon here\r\n\r\n" + body,
       Refused("400 Bad Request", field)},
      {"a bare LF ending a line", schema + zints + "\n\r\n" + body, Refused("400 Bad Request", value)},
      // Text beyond ASCII and tabs inside a value stay allowed.
      {"UTF-8 and a tab inside a value", "POST /zint-dsl/schema HTTP/1.1\r\nHost: x\r\nX-Zint-Name: strict\r\n" + zints +
           "\r\nX-Note: \xe4\xb8\xad\tx\r\nConnection: close\r\nContent-Length: 22\r\n\r\n" + body,
       Closing(R"({"code":0,"data":{"filePaths":[")" + dir_->path() + R"(/strict/schemas/ruled.yaml"]},"msg":"ok"})")},
  };
  // Must run before the checks below, which look at what the requests left on disk.
  Check(cases, std::size(cases));
  // Only the last request wrote, into the package it named.
  EXPECT_EQ(testing::ReadFile(dir_->path() + "/strict/schemas/ruled.yaml").empty(), false);
  // These are the folder names that the refused values start with. If a value had been cut at its
  // bad byte, as "nul/\0/zzz/" to "nul/", generation would have created that folder under the test
  // directory.
  for (const char* folder : {"nul", "cr", "ctl", "del", "esc", "fold"}) {
    EXPECT_FALSE(std::filesystem::exists(dir_->path() + "/" + folder)) << folder;
  }
}

// An internal error of a handler, on the in-process service whose fake
// generation can throw one.
TEST(InternalErrorReply, StatusFiveHundredWithAnEmptyBody) {
  // Goes to the in-process server, not to the process the fixture starts, because only there does
  // the name "throw" make the handler fail. The Content-Length of 16 matches the body
  // {"name":"throw"}.
  const std::string reply =
      RawExchange("127.0.0.1", testing::ServerPort(),
                  "POST /test/generate HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 16\r\n\r\n{\"name\":\"throw\"}",
                  20s);
  // The cross-origin headers are in name order, so this reply takes the same way out as a
  // handler's own replies. Nothing of the error reaches the client: there is no text, no envelope
  // and no Content-Type. The expected close is the one that the request asked for.
  EXPECT_EQ(reply, "HTTP/1.1 500 Internal Server Error\r\n" + kCors + kClose + "Content-Length: 0\r\n\r\n");
}

}  // namespace
}  // namespace quorvel::web
