/*
 * Reads one request incrementally through a state machine, so input may be split at any byte. Feed
 * hands each piece to the code for the current state: FeedHead gathers lines into head_ and has
 * them split into header fields, HeadDone picks the framing at the blank line, and the body is
 * then copied by length or decoded by FeedChunked. Head and body limits are checked before bytes
 * are stored. Once kDone or kFailed is reached, Feed takes nothing more and no method resets the
 * state, so each request needs a fresh reader.
 */
#include "web/framework/request_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quorvel::web::framework {
namespace {

// Counts the whole line with any extension and its CR, but not the LF.
constexpr size_t kMaxChunkSizeLine = 4096;
// Applied twice: to each trailer line as it is collected, and to the sum of their lengths.
constexpr size_t kMaxTrailers = 8192;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A Content-Length value: decimal digits only. Values beyond any limit
// come out as the largest size.
bool ParseLength(std::string_view v, size_t& out) {
  if (v.empty()) return false;
  size_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    const size_t d = static_cast<size_t>(c - '0');
    // The test is done before multiplying, so n never wraps round to a small length. Once at the
    // maximum it stays there for all further digits, and HeadDone then sees a value above the body
    // limit.
    n = n > (std::numeric_limits<size_t>::max() - d) / 10 ? std::numeric_limits<size_t>::max() : n * 10 + d;
  }
  out = n;
  return true;
}

std::string Limit(size_t n) { return std::to_string(n) + " bytes"; }

}  // namespace

RequestReader::RequestReader(RequestLimits limits) : limits_(limits) {}

bool RequestReader::ExpectsContinue() const {
  // An empty body moves straight to kDone, so no interim reply is called for even if the client
  // sent the header.
  return expectContinue_ && state_ == State::kBody;
}

void RequestReader::Fail(int status, std::string text) {
  state_ = State::kFailed;
  failureStatus_ = status;
  failureText_ = std::move(text);
}

size_t RequestReader::Feed(std::string_view data) {
  size_t used = 0;
  // Each pass takes at least one byte or leaves these states, so the loop ends. Copying by length
  // relies on HeadDone entering kBody only for a length above 0.
  while (used < data.size() && (state_ == State::kRequestLine || state_ == State::kHeaders ||
                                state_ == State::kBody)) {
    const std::string_view rest = data.substr(used);
    if (state_ != State::kBody) {
      used += FeedHead(rest);
    } else if (chunked_) {
      used += FeedChunked(rest);
    } else {
      const size_t n = std::min(rest.size(), contentLength_ - body_.size());
      body_.append(rest.data(), n);
      used += n;
      if (body_.size() == contentLength_) state_ = State::kDone;
    }
  }
  return used;
}

size_t RequestReader::FeedHead(std::string_view data) {
  const void* nl = std::memchr(data.data(), '\n', data.size());
  const size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data.data()) + 1 : data.size();
  // Adds what earlier calls stored of this line to the new piece: 8 bytes stored and 8 more make
  // 16. Checking before the line end is seen means a line that never ends is still refused at its
  // limit.
  const size_t lineLength = head_.size() - lineStart_ + take;
  if (state_ == State::kRequestLine && lineLength > limits_.maxRequestLine) {
    Fail(414, "request line too long: the limit is " + Limit(limits_.maxRequestLine));
    return take;
  }
  if (state_ == State::kHeaders && lineLength > limits_.maxHeaderLine) {
    Fail(400, "header line too long: the limit is " + Limit(limits_.maxHeaderLine));
    return take;
  }
  if (head_.size() + take > limits_.maxHead) {
    Fail(431, "request header fields too large: the limit is " + Limit(limits_.maxHead));
    return take;
  }
  head_.append(data.data(), take);
  if (nl == nullptr) return take;
  // A view into head_, which must not grow while it is in use; HeadLine copies what it keeps.
  const std::string_view line = std::string_view(head_).substr(lineStart_);
  lineStart_ = head_.size();
  if (state_ == State::kRequestLine) {
    state_ = State::kHeaders;
  } else if (line == "\r\n") {
    HeadDone();
  } else {
    HeadLine(line);
  }
  return take;
}

void RequestReader::HeadLine(std::string_view line) {
  // Only lines that end with CR LF are header fields; others are skipped,
  // and a bare LF does not end the head.
  if (line.size() < 2 || line[line.size() - 2] != '\r') return;
  line.remove_suffix(2);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  if (value.empty()) return;
  headers_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
}

void RequestReader::HeadDone() {
  bool hasLength = false;
  size_t length = 0;
  int encodings = 0;
  bool chunked = false;
  for (const auto& [name, value] : headers_) {
    if (EqualFold(name, "Content-Length")) {
      size_t n = 0;
      // Repeated lengths are accepted if they are the same number, so "5" and "05" agree. A list
      // such as "5, 5" is refused, as the comma is no digit.
      if (!ParseLength(value, n) || (hasLength && n != length)) {
        Fail(400, "bad request: invalid Content-Length");
        return;
      }
      hasLength = true;
      length = n;
    } else if (EqualFold(name, "Transfer-Encoding")) {
      ++encodings;
      // Compares the whole value, so "gzip, chunked" does not count as chunked and is refused
      // below.
      chunked = EqualFold(value, "chunked");
    } else if (EqualFold(name, "Expect")) {
      expectContinue_ = EqualFold(value, "100-continue");
    }
  }
  if (encodings > 0) {
    // Only plain chunked bodies can be told apart from the next request
    // with certainty; a length beside them would be a second opinion.
    if (encodings > 1 || !chunked || hasLength) {
      Fail(400, "bad request: unsupported Transfer-Encoding");
      return;
    }
    chunked_ = true;
    chunk_ = Chunk::kSize;
    state_ = State::kBody;
    return;
  }
  if (length > limits_.maxBody) {
    Fail(413, "request body too large: the limit is " + Limit(limits_.maxBody));
    return;
  }
  contentLength_ = length;
  // Room as the bytes come, not as the client declares: declared sizes
  // cost nothing to send.
  body_.reserve(std::min<size_t>(length, 64u << 10));
  state_ = length == 0 ? State::kDone : State::kBody;
}

// A line may arrive over several calls, so line_ keeps the partial text, and false means either
// more input is needed or the request has failed. Callers must leave line_ empty before the next
// line starts. On success line_ holds the text without its line end, and used stands after the LF.
bool RequestReader::TakeLine(std::string_view data, size_t& used, size_t maxLine, const char* what) {
  const std::string_view rest = data.substr(used);
  const void* nl = std::memchr(rest.data(), '\n', rest.size());
  const size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - rest.data()) : rest.size();
  if (line_.size() + take > maxLine) {
    Fail(400, std::string("bad request: ") + what + " too long");
    used = data.size();
    return false;
  }
  line_.append(rest.data(), take);
  used += take;
  if (nl == nullptr) return false;
  ++used;  // the LF
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

size_t RequestReader::FeedChunked(std::string_view data) {
  size_t used = 0;
  while (used < data.size() && state_ == State::kBody) {
    switch (chunk_) {
      case Chunk::kSize:
        if (TakeLine(data, used, kMaxChunkSizeLine, "chunk size line")) ChunkSizeLine();
        break;
      case Chunk::kData: {
        const size_t n = std::min(chunkLeft_, data.size() - used);
        body_.append(data.data() + used, n);
        used += n;
        chunkLeft_ -= n;
        if (chunkLeft_ == 0) chunk_ = Chunk::kDataEnd;
        break;
      }
      case Chunk::kDataEnd:
        // The limit of 1 leaves room for just the CR before the LF: two or more surplus bytes fail
        // inside TakeLine, a single one is caught by the check below.
        if (TakeLine(data, used, 1, "chunk end")) {
          if (!line_.empty()) {
            Fail(400, "bad request: a chunk does not end with CR LF");
            break;
          }
          chunk_ = Chunk::kSize;
        }
        break;
      case Chunk::kTrailers:
        if (TakeLine(data, used, kMaxTrailers, "trailer line")) {
          if (line_.empty()) {
            state_ = State::kDone;
            break;
          }
          // Trailers are counted and dropped; they never reach headers_. The sum stops a client
          // from sending short lines without end.
          trailerBytes_ += line_.size();
          line_.clear();
          if (trailerBytes_ > kMaxTrailers) Fail(400, "bad request: trailers too long");
        }
        break;
      case Chunk::kNone:
        Fail(400, "bad request: chunked framing");
        break;
    }
  }
  return used;
}

void RequestReader::ChunkSizeLine() {
  size_t i = 0;
  size_t size = 0;
  bool overflow = false;
  // For "1a;x" the loop stops at i = 2 with size 26 (1, then 1 * 16 + 10); the text from ';' on is
  // an extension and is ignored.
  for (; i < line_.size() && HexDigit(line_[i]) >= 0; ++i) {
    // Any of the top four bits set here would be lost by the shift. The flag remembers it, since
    // the size left afterwards may look small.
    if (size > (std::numeric_limits<size_t>::max() >> 4)) overflow = true;
    size = (size << 4) | static_cast<size_t>(HexDigit(line_[i]));
  }
  size_t j = i;
  while (j < line_.size() && IsBlank(line_[j])) ++j;
  if (i == 0 || (j < line_.size() && line_[j] != ';')) {
    Fail(400, "bad request: invalid chunk size");
    return;
  }
  line_.clear();
  // The subtraction cannot wrap, because this same check has kept body_ within maxBody for every
  // earlier chunk.
  if (overflow || size > limits_.maxBody - body_.size()) {
    Fail(413, "request body too large: the limit is " + Limit(limits_.maxBody));
    return;
  }
  // A size of 0 marks the last chunk: no data follows, only trailers up to an empty line.
  if (size == 0) {
    chunk_ = Chunk::kTrailers;
  } else {
    chunk_ = Chunk::kData;
    chunkLeft_ = size;
  }
}

}  // namespace quorvel::web::framework
