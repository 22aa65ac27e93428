// Cuts one HTTP/1.1 request out of the bytes a connection receives: the
// request line and headers as they came, and the body as its framing
// (Content-Length or chunked) gives it. The server reads requests whole
// before any worker sees them, so a client that sends slowly costs a buffer
// instead of a thread; this is the part that knows where a request ends.
//
// A request without Content-Length or Transfer-Encoding has an empty body,
// whatever its method. Bodies are kept as they are, whatever their content
// type or encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::web::framework {

struct RequestLimits {
  size_t maxRequestLine = 8192;  // with its line end; longer: 414
  size_t maxHeaderLine = 8192;   // with its line end; longer: 400
  size_t maxHead = 64u << 10;    // request line and headers; larger: 431
  size_t maxBody = 4u << 20;     // declared or decoded; larger: 413
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class RequestReader {
 public:
  enum class State {
    kRequestLine,  // nothing or part of the request line so far
    kHeaders,      // the request line is in, the headers are not
    kBody,         // the head is in, the body is not
    kDone,         // one whole request is in
    kFailed,       // the request cannot be read; see FailureStatus
  };

  explicit RequestReader(RequestLimits limits = {});

  // Takes bytes from the front of data and gives how many it took; it stops
  // at the end of a request, so the rest belongs to the next one.
  size_t Feed(std::string_view data);

  State state() const { return state_; }
  // Whether any byte of this request has arrived.
  bool Started() const { return !head_.empty(); }

  // The request line and headers up to and with the blank line, as
  // received (complete from state kBody on).
  const std::string& Head() const { return head_; }
  std::string& Head() { return head_; }
  // The header fields, as received: "name: value" lines split at the first
  // colon, blanks around the value dropped, lines without a colon or with
  // an empty value left out (the HTTP library reads a head the same way).
  const HeaderList& Headers() const { return headers_; }
  HeaderList& Headers() { return headers_; }
  // The body, decoded from chunks where it was sent in chunks (state kDone).
  std::string& Body() { return body_; }
  // The client sent "Expect: 100-continue" and a body is still to come.
  bool ExpectsContinue() const;

  // For state kFailed: the reply status (400, 413, 414, 431) and a short
  // text saying why.
  int FailureStatus() const { return failureStatus_; }
  const std::string& FailureText() const { return failureText_; }

 private:
  enum class Chunk { kNone, kSize, kData, kDataEnd, kTrailers };

  size_t FeedHead(std::string_view data);
  size_t FeedChunked(std::string_view data);
  // Collects one line of the chunked framing into line_; true once it ends.
  bool TakeLine(std::string_view data, size_t& used, size_t maxLine, const char* what);
  void HeadLine(std::string_view line);
  void HeadDone();
  void ChunkSizeLine();
  void Fail(int status, std::string text);

  RequestLimits limits_;
  State state_ = State::kRequestLine;
  std::string head_;
  size_t lineStart_ = 0;
  HeaderList headers_;
  std::string body_;
  size_t contentLength_ = 0;
  bool chunked_ = false;
  bool expectContinue_ = false;
  Chunk chunk_ = Chunk::kNone;
  size_t chunkLeft_ = 0;
  size_t trailerBytes_ = 0;
  std::string line_;
  int failureStatus_ = 0;
  std::string failureText_;
};

}  // namespace quorvel::web::framework
