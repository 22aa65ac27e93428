#include "web/framework/listen_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::web::framework {

namespace base = ::quorvel::platform::base;

namespace {

struct Address {
  sockaddr_storage addr{};
  socklen_t length = 0;
  std::string host;   // as the caller named it
  std::string text;   // numeric form
  bool allV6 = false;  // "::": takes IPv4 connections too
};

std::string Unbracket(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

void SetPort(Address& a, int port) {
  if (a.addr.ss_family == AF_INET) {
    reinterpret_cast<sockaddr_in&>(a.addr).sin_port = htons(static_cast<uint16_t>(port));
  } else {
    reinterpret_cast<sockaddr_in6&>(a.addr).sin6_port = htons(static_cast<uint16_t>(port));
  }
}

int PortOf(int fd) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in&>(a).sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6&>(a).sin6_port);
}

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
      std::memcpy(&a.addr, ai->ai_addr, ai->ai_addrlen);
      a.length = ai->ai_addrlen;
      a.host = host;
      char text[INET6_ADDRSTRLEN] = "";
      if (ai->ai_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr, text, sizeof text);
      } else {
        const in6_addr& v6 = reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_addr;
        inet_ntop(AF_INET6, &v6, text, sizeof text);
        a.allV6 = IN6_IS_ADDR_UNSPECIFIED(&v6);
      }
      a.text = text;
      bool seen = false;
      for (const auto& o : out) seen = seen || o.text == a.text;
      if (!seen) out.push_back(std::move(a));
    }
    freeaddrinfo(found);
  }
  return out;
}

// Errors of an address this system has no use for.
bool Unavailable(int err) { return err == EAFNOSUPPORT || err == EADDRNOTAVAIL || err == EPROTONOSUPPORT; }

}  // namespace

void SocketAddress(const sockaddr_storage& addr, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    port = ntohs(a.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
    port = ntohs(a.sin6_port);
  }
  ip = text;
}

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

base::Result<ListenSockets> Listen(const std::vector<std::string>& hosts, int port) {
  auto addresses = Resolve(hosts, port);
  if (!addresses.ok()) return addresses.error();
  if (addresses->empty()) return base::Error{"listen tcp :" + std::to_string(port) + ": no address to listen on"};

  // With port 0 the first socket picks the port and the others follow it;
  // should another program hold that port on one of the other addresses,
  // the whole set is tried again.
  for (int attempt = 0;; ++attempt) {
    ListenSockets out;
    out.port = port;
    std::string firstError;
    bool retry = false;
    for (Address& a : *addresses) {
      const int want = out.fds.empty() ? port : out.port;
      SetPort(a, want);
      auto fail = [&](int err) {
        if (firstError.empty()) firstError = "listen tcp " + HostPort(a.host, want) + ": " + ErrnoText(err);
      };
      const int fd = socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) {
        const int err = errno;
        fail(err);
        if (Unavailable(err)) continue;
        for (int f : out.fds) ::close(f);
        return base::Error{firstError};
      }
      int yes = 1;
      int v6only = a.allV6 ? 0 : 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      // Accepted connections take it over: replies go out without waiting
      // for the client's acknowledgement of the bytes before.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      if (a.addr.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
      if (bind(fd, reinterpret_cast<sockaddr*>(&a.addr), a.length) != 0 || listen(fd, SOMAXCONN) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EADDRINUSE && port == 0 && !out.fds.empty() && attempt < 20) {
          retry = true;
          break;
        }
        fail(err);
        if (Unavailable(err)) continue;
        // One address that cannot be listened on fails the whole set.
        for (int f : out.fds) ::close(f);
        return base::Error{firstError};
      }
      if (out.fds.empty()) out.port = PortOf(fd);
      out.fds.push_back(fd);
      out.addresses.push_back(HostPort(a.text, out.port));
    }
    if (retry) {
      for (int f : out.fds) ::close(f);
      continue;
    }
    if (out.fds.empty()) return base::Error{firstError};
    return out;
  }
}

}  // namespace quorvel::web::framework
