// Listening sockets: one port on one or more addresses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/base/result.h"

namespace quorvel::web::framework {

struct Listeners {
  std::vector<std::unique_ptr<boost::asio::ip::tcp::acceptor>> acceptors;
  int port = 0;                        // the port every socket listens on
  std::vector<std::string> addresses;  // "127.0.0.1:8080", "[::1]:8080", in binding order
};

// Listens on port (0: one free port chosen for all) at every address of the
// hosts, with acceptors of io. A host is an IP address ("127.0.0.1", "::1",
// "[::1]", "fe80::1%eth0"), "0.0.0.0" or "::" for all interfaces ("::" takes
// IPv4 connections too), or "localhost" for 127.0.0.1 and ::1; other names
// are refused, since none is looked up. Only
// SO_REUSEADDR is set, so a port that another socket listens on is refused.
// An address of a family or an address that this system lacks (IPv6 turned
// off) is passed over while another one can be listened on.
platform::base::Result<Listeners> Listen(boost::asio::io_context& io, const std::vector<std::string>& hosts, int port);

// "host:port", with brackets around an IPv6 host.
std::string HostPort(const std::string& host, int port);

// The system's text for an error number in the lower-case form network
// errors are quoted in ("address already in use").
std::string ErrnoText(int err);

}  // namespace quorvel::web::framework
