// The server's connections. A loop thread watches its connections and
// reads requests whole (request line, headers, body) before a worker sees
// them; a worker turns the request into reply bytes and sends what the
// socket takes at once, and the loop writes the rest. So a client that
// sends or reads slowly holds a little memory until its deadline, never a
// worker, and help requests are answered while hundreds of such clients
// are connected.
//
// Every wait has a deadline: the request line, the headers, the body and the
// writing of the reply each get their own, and an idle kept-alive connection
// is closed after a while. A request that cannot be read (too long, badly
// framed, too slow) gets the framework's own reply and its connection is
// closed.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"
#include "web/framework/listen_socket.h"
#include "web/framework/task_queue.h"
#include "web/framework/request_reader.h"

namespace quorvel::web::framework {

struct Timeouts {
  // From the connection's start (or, on a kept-alive connection, from the
  // request's first byte) to the end of the request line.
  std::chrono::milliseconds requestLine{10000};
  std::chrono::milliseconds headers{10000};  // from the end of the request line
  std::chrono::milliseconds body{10000};     // from the end of the headers
  std::chrono::milliseconds write{10000};    // until the whole reply is taken
  std::chrono::milliseconds keepAlive{5000}; // idle between two requests
  // After a refusal, input is read and dropped for this long before the
  // connection closes, so that the client reads the reply instead of a reset.
  std::chrono::milliseconds linger{2000};
};

struct LoopLimits {
  RequestLimits request;
  Timeouts timeouts;
  // Connections beyond this (all loops together) wait in the system's
  // accept queue; it is also held below the process's limit of open files.
  size_t maxConnections = 4096;
  size_t maxRequestsPerConnection = 100;
  size_t maxWorkers = 512;  // see task_queue.h
};

// One request on its way through a worker.
struct Exchange {
  std::string head;    // request line and headers, as received
  HeaderList headers;  // the header fields of head
  std::string body;
  std::string remoteIp;
  int remotePort = 0;
  // The connection's socket, for its local address; only the loop reads
  // and writes it.
  int socket = -1;
  // The connection closes after this reply (too many requests on it, or the
  // server is stopping).
  bool lastOnConnection = false;

  // Written by the handler: the reply's bytes, and whether the connection
  // must close after them.
  std::string reply;
  bool close = false;
};

using ExchangeHandler = std::function<void(Exchange&)>;

// "HTTP/1.1 <status> <reason>", the headers, a plain-text body and
// "Connection: close": the framework's own replies that no handler makes.
std::string FrameworkReply(int status, const std::string& text, const HeaderList& headers);

// Several loops may share the listening sockets and the workers; each
// connection belongs to the loop that accepted it.
class EventLoop {
 public:
  // The listening sockets and the workers stay the caller's; handler runs
  // on the workers, one call per request, and replyHeaders go out with the
  // loop's own replies.
  EventLoop(std::vector<int> listenFds, LoopLimits limits, HeaderList replyHeaders, ExchangeHandler handler,
            ElasticTaskQueue& workers, std::atomic<size_t>& connections);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Serves until Stop; an error when the loop cannot be set up.
  platform::base::Status Run();
  // Ends Run from any thread. Requests in the workers' hands finish, but
  // their replies are not sent; the loop must outlive them (shut the
  // workers down first).
  void Stop();

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;

  void Accept(int listenFd);
  void PauseAccepting(Clock::time_point until);
  void ResumeAccepting();
  void OnEvent(Connection& c);
  void Drain(Connection& c);
  void ReadRequest(Connection& c);
  void Consume(Connection& c, std::string_view data);
  void AfterFeed(Connection& c);
  void Dispatch(Connection& c);
  void TakeFinished();
  void Refuse(Connection& c, int status, const std::string& text);
  void Flush(Connection& c);
  void StartLinger(Connection& c);
  void Close(Connection& c);
  void CheckDeadlines(Clock::time_point now);

  std::vector<int> listenFds_;
  LoopLimits limits_;
  HeaderList replyHeaders_;
  ExchangeHandler handler_;
  int epoll_ = -1;
  int wake_ = -1;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  std::vector<std::unique_ptr<Connection>> closed_;
  std::vector<char> readBuffer_;
  ElasticTaskQueue& workers_;
  // Open connections of all the loops together, held to maxConnections.
  std::atomic<size_t>& openConnections_;
  bool acceptPaused_ = false;
  Clock::time_point resumeAt_;

  std::mutex mutex_;  // guards finished_
  std::vector<Connection*> finished_;
  std::atomic<bool> stopping_{false};
};

}  // namespace quorvel::web::framework
