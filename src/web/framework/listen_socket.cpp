#include "web/framework/listen_socket.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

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

// The names are looked up by the system's resolver, whose texts the
// messages quote.
base::Result<std::vector<Address>> Resolve(const std::vector<std::string>& hosts, int port) {
  std::vector<Address> out;
  for (const auto& named : hosts) {
    const std::string host = Unbracket(named);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), "0", &hints, &found);
    if (rc != 0) {
      return base::Error{"listen tcp " + HostPort(host, port) + ": lookup " + host + ": " + gai_strerror(rc)};
    }
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
      if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
      Address a;
      std::memcpy(a.endpoint.data(), ai->ai_addr, ai->ai_addrlen);
      a.endpoint.resize(ai->ai_addrlen);
      a.host = host;
      bool seen = false;
      for (const auto& o : out) seen = seen || o.endpoint.address() == a.endpoint.address();
      if (!seen) out.push_back(std::move(a));
    }
    freeaddrinfo(found);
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
