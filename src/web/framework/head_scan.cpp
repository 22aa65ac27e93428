/*
 * Finds the end of a request head that arrives piecemeal and decides how its body is framed. Scan
 * walks the lines and holds them to the size limits, Line keeps the fields that bear on the body,
 * and HeadDone judges those once the empty line comes. Each call must pass the head again from its
 * first byte, since the kept positions are offsets into it. A failure is final: later calls just
 * return it.
 */
#include "web/framework/head_scan.h"

#include <cstring>
#include <limits>

#include "web/framework/message.h"

namespace quorvel::web::framework {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A Content-Length value: decimal digits only. Values beyond any limit
// come out as the largest size.
bool ParseLength(const std::string& v, size_t& out) {
  if (v.empty()) return false;
  size_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    const size_t d = static_cast<size_t>(c - '0');
    // Tested before multiplying, so the number sticks at the maximum instead of wrapping round to
    // a small length that would pass the body limit; further digits leave it there.
    n = n > (std::numeric_limits<size_t>::max() - d) / 10 ? std::numeric_limits<size_t>::max() : n * 10 + d;
  }
  out = n;
  return true;
}

std::string Limit(size_t n) { return std::to_string(n) + " bytes"; }

}  // namespace

void HeadScanner::Fail(int status, std::string text) {
  state_ = State::kFailed;
  failureStatus_ = status;
  failureText_ = std::move(text);
}

HeadScanner::State HeadScanner::Scan(std::string_view bytes) {
  while (state_ == State::kRequestLine || state_ == State::kHeaders) {
    const char* from = bytes.data() + scanned_;
    const void* nl = std::memchr(from, '\n', bytes.size() - scanned_);
    const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - bytes.data()) + 1 : bytes.size();
    const size_t lineLength = end - lineStart_;
    // The length includes the line ending and is tested on an unfinished line too, so an endless
    // line is refused without waiting for its line feed.
    if (state_ == State::kRequestLine && lineLength > limits_.maxRequestLine) {
      Fail(414, "request line too long: the limit is " + Limit(limits_.maxRequestLine));
    } else if (state_ == State::kHeaders && lineLength > limits_.maxHeaderLine) {
      Fail(400, "header line too long: the limit is " + Limit(limits_.maxHeaderLine));
    } else if (end > limits_.maxHead) {
      Fail(431, "request header fields too large: the limit is " + Limit(limits_.maxHead));
    }
    scanned_ = end;
    if (state_ == State::kFailed || nl == nullptr) break;
    const std::string_view line = bytes.substr(lineStart_, end - lineStart_);
    lineStart_ = end;
    // One empty line ahead of the request line is passed over; a second one is taken as the
    // request line itself.
    if (state_ == State::kRequestLine && line == "\r\n" && skipped_ == 0) {
      skipped_ = end;
    } else if (state_ == State::kRequestLine) {
      state_ = State::kHeaders;
    } else if (line == "\r\n" || line == "\n") {
      // The parser refuses a bare line feed; either way the head ends here.
      HeadDone();
    } else {
      Line(line);
    }
  }
  return state_;
}

void HeadScanner::Line(std::string_view line) {
  if (IsBlank(line.front())) {
    Fail(400, "bad request: a header line continues the line before it (obsolete line folding)");
    return;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;  // the parser refuses it
  const std::string name(line.substr(0, colon));
  // The count leaves out the line ending: in "Expect: x\r\n" the colon is at 6 and the last
  // character kept at 8, so the 2 characters " x" are trimmed to "x".
  const std::string value(Trim(line.substr(colon + 1, line.find_last_not_of("\r\n") - colon)));
  if (EqualFold(name, "Content-Length")) {
    lengths_.push_back(value);
  } else if (EqualFold(name, "Transfer-Encoding")) {
    encodings_.push_back(value);
  } else if (EqualFold(name, "Expect")) {
    expectContinue_ = EqualFold(value, "100-continue");
  }
}

void HeadScanner::HeadDone() {
  size_t length = 0;
  for (size_t i = 0; i < lengths_.size(); ++i) {
    size_t n = 0;
    // Repeated fields are accepted when their numbers agree: "5" and "05" pass together, "5" and
    // "6" do not.
    if (!ParseLength(lengths_[i], n) || (i > 0 && n != length)) {
      Fail(400, "bad request: invalid Content-Length");
      return;
    }
    length = n;
  }
  if (!encodings_.empty()) {
    // Only plain chunked bodies can be told apart from the next request
    // with certainty; a length beside them would be a second opinion.
    if (encodings_.size() > 1 || !EqualFold(encodings_.front(), "chunked") || !lengths_.empty()) {
      Fail(400, "bad request: unsupported Transfer-Encoding");
      return;
    }
    chunked_ = true;
  } else if (length > limits_.maxBody) {
    Fail(413, "request body too large: the limit is " + Limit(limits_.maxBody));
    return;
  }
  state_ = State::kDone;
}

}  // namespace quorvel::web::framework
