// The server's connections, on Boost.Beast over Boost.Asio. A connection
// reads a request whole (request line, headers, body) on the I/O threads,
// hands it to a worker, and writes the reply the worker made; a client that
// sends or reads slowly holds a little memory until its deadline, never a
// worker, so help requests are answered while hundreds of such clients are
// connected.
//
// Every wait has a deadline: the request line, the headers, the body and the
// writing of the reply each get their own, and an idle kept-alive connection
// is closed after a while. A request that cannot be read (too long, badly
// framed, too slow, against HTTP/1.1's rules) gets the framework's own reply
// and its connection is closed.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/http/parser.hpp>

#include "web/framework/growing_body.h"
#include "web/framework/head_scan.h"
#include "web/framework/message.h"
#include "web/framework/reply.h"
#include "web/framework/task_queue.h"

namespace quorvel::web::framework {

struct Timeouts {
  // From the connection's start (or, on a kept-alive connection, from the
  // request's first byte) to the end of the request line.
  std::chrono::milliseconds requestLine{10000};
  std::chrono::milliseconds headers{10000};  // from the end of the request line
  std::chrono::milliseconds body{10000};     // from the end of the headers
  std::chrono::milliseconds write{10000};    // until the whole reply is taken
  std::chrono::milliseconds keepAlive{5000}; // idle between two requests
  // After a refusal or a last reply, input is read and dropped for this
  // long before the connection closes, so that the client reads the reply
  // instead of a reset.
  std::chrono::milliseconds linger{2000};
};

struct ServerLimits {
  RequestLimits request;
  Timeouts timeouts;
  // Connections beyond this wait in the system's accept queue; it is also
  // held below the process's limit of open files.
  size_t maxConnections = 4096;
  size_t maxRequestsPerConnection = 100;
  size_t maxWorkers = 512;  // see task_queue.h
};

// What the connections of one server share.
struct ConnectionShared {
  ServerLimits limits;
  // Headers every reply starts with, the framework's own included.
  HeaderList replyHeaders;
  // Turns a request into its response, on a worker.
  std::function<void(const Request&, Response&)> handler;
  ElasticTaskQueue* workers = nullptr;
  // Called once by every connection that ends.
  std::function<void()> ended;
  std::atomic<bool> stopping{false};
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(boost::asio::ip::tcp::socket socket, ConnectionShared& shared);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Starts reading; the connection keeps itself alive until it closes.
  void Start();

 private:
  enum class Phase {
    kReading,     // a request is being read (or awaited)
    kDispatched,  // a worker has it
    kWriting,     // the reply is going out
    kLingering,   // the last reply is out: dropping input until the client ends
    kClosed,
  };
  using Clock = std::chrono::steady_clock;
  using Parser = boost::beast::http::request_parser<GrowingBody>;

  void WaitReadable();
  void OnReadable(const boost::system::error_code& ec);
  void Process();
  void Feed();
  void ParseFailed(const boost::system::error_code& ec);
  void Dispatch();
  void SendContinue();
  // Sends what is left of bytes after the first sent of them.
  void Send(std::string bytes, size_t sent, bool close);
  void OnSent(const boost::system::error_code& ec, bool close);
  void NextRequest();
  void Refuse(int status, const std::string& text);
  void RefuseRequestLine();
  void Linger();
  void Close();
  void Arm(std::chrono::milliseconds after);
  void Disarm();
  void OnDeadline();

  boost::asio::ip::tcp::socket socket_;
  ConnectionShared& shared_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::steady_timer timer_;
  unsigned timerRound_ = 0;
  Clock::time_point deadline_ = Clock::time_point::max();
  bool timerSet_ = false;        // a wait is out ...
  Clock::time_point timerAt_;    // ... until then
  Phase phase_ = Phase::kReading;
  bool waiting_ = false;  // an async wait for input is out
  bool writing_ = false;  // a write is out
  bool reading_ = false;  // OnReadable is taking bytes in
  bool wantInput_ = false;  // ... and the request needs more of them
  std::string input_;     // received and not yet parsed
  HeadScanner scanner_;
  std::optional<Parser> parser_;
  // The chunk-extension bytes of the current body so far.
  size_t framing_ = 0;
  std::function<void(std::uint64_t, boost::beast::string_view, boost::system::error_code&)> chunkHeader_;
  bool started_ = false;        // a byte of the current request has come
  bool fresh_ = true;           // no request served yet
  bool headerChecked_ = false;  // the parsed head passed the checks
  bool continueSent_ = false;
  size_t served_ = 0;
  bool ended_ = false;
};

}  // namespace quorvel::web::framework
