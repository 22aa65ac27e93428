/*
 * Opens listening sockets through framework::Listen for a table of host lists, then compares the
 * bound addresses or the exact refusal text. Port 0 lets the system pick a free port, so the
 * expected addresses are completed from listened->port afterwards.
 */
#include "web/framework/listen_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace framework = ::quorvel::web::framework;

// Hosts are addresses or localhost, taken without a name lookup; any other
// name is refused with the host in the message.
TEST(Listen, HostsAreAddressesOrLocalhost) {
  struct Case {
    std::vector<std::string> hosts;
    std::vector<std::string> addresses;  // without the port; empty: refused
  };
  const Case cases[] = {
      {{"localhost"}, {"127.0.0.1", "[::1]"}},
      {{"LocalHost"}, {"127.0.0.1", "[::1]"}},
      {{"127.0.0.1", "localhost"}, {"127.0.0.1", "[::1]"}},
      {{"[::1]"}, {"[::1]"}},
      {{"::1"}, {"[::1]"}},
      {{"127.0.0.1"}, {"127.0.0.1"}},
      {{"example.com"}, {}},
      {{"localhost.localdomain"}, {}},
      {{"127.1"}, {}},
      {{"127.0.0.1", "ip6-localhost"}, {}},
  };
  for (const auto& c : cases) {
    // The refused host stands last in its list, because the expected message below is built from
    // hosts.back().
    SCOPED_TRACE(c.hosts.back());
    boost::asio::io_context io;
    auto listened = framework::Listen(io, c.hosts, 0);
    if (c.addresses.empty()) {
      ASSERT_FALSE(listened.ok());
      EXPECT_EQ(listened.error().message, "listen tcp " + framework::HostPort(c.hosts.back(), 0) + ": " +
                                              c.hosts.back() +
                                              " is neither an IP address nor localhost (host names are not looked up)");
      continue;
    }
    ASSERT_TRUE(listened.ok()) << listened.error().message;
    std::vector<std::string> want;
    for (const auto& a : c.addresses) want.push_back(a + ":" + std::to_string(listened->port));
    EXPECT_EQ(listened->addresses, want);
  }
}

}  // namespace
