// Requests written byte for byte, for what an ordinary client library will
// not send: lower-case methods, missing lengths, heads that never end.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <string>

namespace quorvel::web::testing {

// A TCP connection to host:port (IPv4 or IPv6 text), or -1.
inline int Connect(const std::string& host, int port) {
  sockaddr_storage a{};
  socklen_t len;
  if (host.find(':') != std::string::npos) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) != 1) return -1;
    len = sizeof v6;
  } else {
    auto& v4 = reinterpret_cast<sockaddr_in&>(a);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return -1;
    len = sizeof v4;
  }
  int fd = socket(a.ss_family, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), len) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// What arrives until done says the text so far is enough, the peer closes,
// or the time is up.
template <typename Done>
std::string ReceiveWhile(int fd, std::chrono::milliseconds limit, Done done) {
  std::string out;
  const auto until = std::chrono::steady_clock::now() + limit;
  char buf[65536];
  while (!done(out)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// What arrives until the peer closes or the time is up.
inline std::string ReceiveUntilClosed(int fd, std::chrono::milliseconds limit) {
  return ReceiveWhile(fd, limit, [](const std::string&) { return false; });
}

// What arrives until text has come (or the peer closes, or time is up).
inline std::string ReceiveUntil(int fd, const std::string& text, std::chrono::milliseconds limit) {
  return ReceiveWhile(fd, limit, [&](const std::string& out) { return out.find(text) != std::string::npos; });
}

// A header line "X: hhh...\r\n" of exactly n bytes (at least 5).
inline std::string HeaderLineOfSize(size_t n) { return "X: " + std::string(n - 5, 'h') + "\r\n"; }

// The head of a request of exactly n bytes: requestLine (with its line end),
// header lines of at most maxLine bytes each, and the empty line that ends
// the head.
inline std::string HeadOfSize(const std::string& requestLine, size_t n, size_t maxLine) {
  std::string head = requestLine;
  size_t left = n - head.size() - 2;
  while (left > maxLine + 8) {
    head += HeaderLineOfSize(maxLine);
    left -= maxLine;
  }
  if (left > maxLine) {
    head += HeaderLineOfSize(left / 2);
    left -= left / 2;
  }
  return head + HeaderLineOfSize(left) + "\r\n";
}

// Sends bytes on a new connection and gives everything the service sends
// back until it closes the connection (the request should ask it to).
inline std::string RawExchange(const std::string& host, int port, const std::string& bytes,
                               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  int fd = Connect(host, port);
  if (fd < 0) return "";
  SendAll(fd, bytes);
  std::string reply = ReceiveUntilClosed(fd, limit);
  close(fd);
  return reply;
}

// Where the first final (not 1xx) reply of bytes starts, or npos.
inline size_t FinalReply(const std::string& reply) {
  size_t at = 0;
  while (reply.compare(at, 9, "HTTP/1.1 ") == 0) {
    if (std::atoi(reply.c_str() + at + 9) >= 200) return at;
    const size_t end = reply.find("\r\n\r\n", at);
    if (end == std::string::npos) break;
    at = end + 4;
  }
  return std::string::npos;
}

// The status of the first final reply, or 0.
inline int StatusOf(const std::string& reply) {
  const size_t at = FinalReply(reply);
  return at == std::string::npos ? 0 : std::atoi(reply.c_str() + at + 9);
}

// A header of the first final reply ("" when absent), its name as the
// service writes it.
inline std::string HeaderOf(const std::string& reply, const std::string& name) {
  const size_t at = FinalReply(reply);
  if (at == std::string::npos) return "";
  const size_t headEnd = reply.find("\r\n\r\n", at);
  const std::string key = "\r\n" + name + ": ";
  const size_t found = reply.find(key, at);
  if (found == std::string::npos || found > headEnd) return "";
  const size_t start = found + key.size();
  return reply.substr(start, reply.find("\r\n", start) - start);
}

// The body of the first final reply (up to its Content-Length).
inline std::string BodyOf(const std::string& reply) {
  const size_t at = FinalReply(reply);
  if (at == std::string::npos) return "";
  const size_t headEnd = reply.find("\r\n\r\n", at);
  if (headEnd == std::string::npos) return "";
  const std::string length = HeaderOf(reply, "Content-Length");
  return reply.substr(headEnd + 4, length.empty() ? std::string::npos : std::stoul(length));
}

}  // namespace quorvel::web::testing
