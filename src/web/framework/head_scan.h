// What the service checks of a request's head before the HTTP parser reads
// it: the limits of the request line, of each header line and of the whole
// head (so that a client learns which one it broke: 414, 400 or 431), lines
// that continue the one before (obsolete folding, refused as HTTP/1.1
// says), and the framing of the body (Content-Length, Transfer-Encoding),
// which decides where this request ends and the next one begins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::web::framework {

struct RequestLimits {
  size_t maxRequestLine = 8192;  // with its line end; longer: 414
  size_t maxHeaderLine = 8192;   // with its line end; longer: 400
  size_t maxHead = 64u << 10;    // request line and headers; larger: 431
  size_t maxBody = 4u << 20;     // declared or decoded; larger: 413
};

// Reads the head of one request as its bytes come, from the first byte of
// the request on; Scan is given all bytes so far each time and goes on
// where it stopped.
class HeadScanner {
 public:
  enum class State {
    kRequestLine,  // the request line has not ended yet
    kHeaders,      // the request line is in, the head is not
    kDone,         // the whole head is in and its framing is sound
    kFailed,       // refused: FailureStatus, FailureText
  };

  explicit HeadScanner(RequestLimits limits = {}) : limits_(limits) {}

  State Scan(std::string_view bytes);
  State state() const { return state_; }
  // From state kDone: the client asked for "100 Continue" before its body.
  bool ExpectsContinue() const { return expectContinue_; }
  // From state kDone: the body comes in chunks.
  bool Chunked() const { return chunked_; }
  // The bytes before the request line that are no part of the request: the
  // one empty line a client may send after the body of the request before.
  size_t Skipped() const { return skipped_; }

  int FailureStatus() const { return failureStatus_; }
  const std::string& FailureText() const { return failureText_; }

 private:
  void Line(std::string_view line);
  void HeadDone();
  void Fail(int status, std::string text);

  RequestLimits limits_;
  State state_ = State::kRequestLine;
  size_t scanned_ = 0;    // bytes looked at
  size_t lineStart_ = 0;  // where the line being read starts
  size_t skipped_ = 0;
  std::vector<std::string> lengths_;    // Content-Length values
  std::vector<std::string> encodings_;  // Transfer-Encoding values
  bool expectContinue_ = false;
  bool chunked_ = false;
  int failureStatus_ = 0;
  std::string failureText_;
};

}  // namespace quorvel::web::framework
