#include "web/framework/listen_socket.h"

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/socket_base.hpp>

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;
namespace asio = ::boost::asio;
using tcp = asio::ip::tcp;

namespace {

struct Address {
  tcp::endpoint endpoint;
  std::string host;  // as the caller named it
};

std::string Unbracket(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

bool IsLocalhost(const std::string& host) {
  static constexpr std::string_view kName = "localhost";
  if (host.size() != kName.size()) return false;
  for (size_t i = 0; i < host.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(host[i])) != kName[i]) return false;
  }
  return true;
}

// Hosts are IP addresses, or "localhost" for the two loopback addresses:
// the program is linked statically, and the system's name lookup would then
// load the shared libraries of the glibc it was built with at run time; a
// service listens on addresses of its own machine, for which no lookup is
// needed.
base::Result<std::vector<Address>> Resolve(const std::vector<std::string>& hosts, int port) {
  std::vector<Address> out;
  auto add = [&out](const asio::ip::address& address, const std::string& host) {
    for (const auto& o : out) {
      if (o.endpoint.address() == address) return;
    }
    out.push_back(Address{tcp::endpoint(address, 0), host});
  };
  for (const auto& named : hosts) {
    const std::string host = Unbracket(named);
    if (IsLocalhost(host)) {
      add(asio::ip::address_v4::loopback(), host);
      add(asio::ip::address_v6::loopback(), host);
      continue;
    }
    boost::system::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
      return base::Error{"listen tcp " + HostPort(host, port) + ": " + host +
                         " is neither an IP address nor localhost (host names are not looked up)"};
    }
    add(address, host);
  }
  return out;
}

// Errors of an address this system has no use for.
bool Unavailable(int err) { return err == EAFNOSUPPORT || err == EADDRNOTAVAIL || err == EPROTONOSUPPORT; }

}  // namespace

std::string HostPort(const std::string& host, int port) {
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + std::to_string(port);
  return host + ":" + std::to_string(port);
}

std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z'))) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

base::Result<Listeners> Listen(asio::io_context& io, const std::vector<std::string>& hosts, int port) {
  auto addresses = Resolve(hosts, port);
  if (!addresses.ok()) return addresses.error();
  if (addresses->empty()) return base::Error{"listen tcp :" + std::to_string(port) + ": no address to listen on"};

  // With port 0 the first socket picks the port and the others follow it;
  // should another program hold that port on one of the other addresses,
  // the whole set is tried again.
  for (int attempt = 0;; ++attempt) {
    Listeners out;
    out.port = port;
    std::string firstError;
    bool retry = false;
    for (Address& a : *addresses) {
      const int want = out.acceptors.empty() ? port : out.port;
      a.endpoint.port(static_cast<unsigned short>(want));
      auto acceptor = std::make_unique<tcp::acceptor>(io);
      boost::system::error_code ec;
      auto note = [&](int err) {
        if (firstError.empty()) firstError = "listen tcp " + HostPort(a.host, want) + ": " + ErrnoText(err);
      };
      acceptor->open(a.endpoint.protocol(), ec);
      if (ec) {
        note(ec.value());
        if (Unavailable(ec.value())) continue;
        return base::Error{firstError};
      }
      acceptor->set_option(asio::socket_base::reuse_address(true), ec);
      // "::" takes IPv4 connections too; every other address only its own.
      if (a.endpoint.protocol() == tcp::v6()) {
        acceptor->set_option(asio::ip::v6_only(!a.endpoint.address().is_unspecified()), ec);
      }
      acceptor->bind(a.endpoint, ec);
      if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
      if (ec) {
        const int err = ec.value();
        if (err == EADDRINUSE && port == 0 && !out.acceptors.empty() && attempt < 20) {
          retry = true;
          break;
        }
        note(err);
        if (Unavailable(err)) continue;
        // One address that cannot be listened on fails the whole set.
        return base::Error{firstError};
      }
      if (out.acceptors.empty()) out.port = acceptor->local_endpoint().port();
      out.addresses.push_back(HostPort(a.endpoint.address().to_string(), out.port));
      out.acceptors.push_back(std::move(acceptor));
    }
    if (retry) continue;
    if (out.acceptors.empty()) return base::Error{firstError};
    return out;
  }
}

}  // namespace quorvel::web::framework
