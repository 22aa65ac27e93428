// Serving on a port that cannot be listened on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "web/server.h"

namespace quorvel::web {
namespace {

// A port some other socket listens on (IPv4, all interfaces).
int TakenPort(int& fd) {
  fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 1) != 0) return -1;
  socklen_t len = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

TEST(ListenAndServe, TakenPortFailsWithStatusOne) {
  // A child of its own, without the in-process test server.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int fd = -1;
  int port = TakenPort(fd);
  ASSERT_GT(port, 0);
  EXPECT_EXIT(std::exit(ListenAndServe(port)), ::testing::ExitedWithCode(1),
              // The child takes a port of its own, so the number is not known here.
              "ListenAndServe: listen tcp .*:[0-9]+: address already in use");
  close(fd);
}

TEST(ListenAndServe, PortOutOfRangeFailsWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ListenAndServe(70000)), ::testing::ExitedWithCode(1),
              "ListenAndServe: listen tcp :70000: invalid port");
}

}  // namespace
}  // namespace quorvel::web
