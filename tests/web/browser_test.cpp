// A real browser: a page from one loopback origin calls a help endpoint of
// the service on another port with the design-package headers, which makes
// the browser send a preflight first; the page writes the reply into its
// document, which the headless browser prints.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/oracles.h"
#include "support/process.h"
#include "web/test_server.h"

namespace quorvel::web {
namespace {

using testing::TempDir;

std::string PageHtml(int servicePort, const std::string& zintsPath) {
  return R"(<!doctype html><html><body><pre id="out">pending</pre><script>
fetch("http://127.0.0.1:)" + std::to_string(servicePort) + R"(/help/schemas", {
  headers: {"X-Zints-Path": ")" + zintsPath + R"(", "X-Zint-Name": "shop"}
}).then(r => r.text().then(t => {
  document.getElementById("out").textContent = "REPLY[" + r.status + "]" + t + "[END]";
})).catch(e => {
  document.getElementById("out").textContent = "FAILED[" + e + "][END]";
});
</script></body></html>)";
}

// Runs the command and gives its standard output.
std::string Output(const std::string& command) { return ::quorvel::testing::RunShell(command).out; }

TEST(Browser, PageOfAnotherOriginReadsAHelpReply) {
  QUORVEL_NEED_ORACLE(chromium, ::quorvel::testing::Tool("chromium"));
  TempDir pkg;
  pkg.Write("shop/schemas/order.yaml");
  pkg.Write("shop/schemas/user.yaml");
  const int servicePort = testing::ServerPort();

  // The page's origin: the same host on another port.
  httplib::Server origin;
  const std::string html = PageHtml(servicePort, pkg.path() + "/");
  origin.Get("/", [&html](const httplib::Request&, httplib::Response& res) { res.set_content(html, "text/html"); });
  const int originPort = origin.bind_to_any_port("127.0.0.1");
  ASSERT_GT(originPort, 0);
  std::thread serving([&origin] { origin.listen_after_bind(); });

  TempDir profile;
  const std::string command = std::string("timeout 90 ") + chromium.path +
                              " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                              " --disable-background-networking --disable-component-update --disable-sync"
                              " --no-proxy-server --user-data-dir=" + profile.path() +
                              " --virtual-time-budget=30000 --dump-dom http://127.0.0.1:" +
                              std::to_string(originPort) + "/ 2>/dev/null";
  const std::string dom = Output(command);
  origin.stop();
  serving.join();

  const std::string want =
      R"(REPLY[200]{"code":0,"data":{"schemas":["order","user"]},"msg":"ok"}[END])";
  EXPECT_NE(dom.find(want), std::string::npos) << dom;
  auto seen = testing::SeenRequests();
  EXPECT_NE(std::find(seen.begin(), seen.end(), "OPTIONS /help/schemas"), seen.end()) << "no preflight";
}

}  // namespace
}  // namespace quorvel::web
