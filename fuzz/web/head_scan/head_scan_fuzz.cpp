// The head scanner as a connection drives it: the input is the bytes of a
// request as they come, in pieces whose sizes the first byte picks, each
// scan given all bytes so far. Its verdict must not depend on the pieces
// (one scan of the whole input agrees), a refusal stays a refusal with a
// status and a text, and the request target of a head it takes is decoded
// as the connection decodes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/framework/head_scan.h"
#include "web/framework/request_target.h"

namespace fw = quorvel::web::framework;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The target of a request line: what lies between its first two blanks.
std::string_view TargetOf(std::string_view head) {
  const size_t line = head.find("\r\n");
  head = head.substr(0, line);
  const size_t a = head.find(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = head.find(' ', a + 1);
  return head.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
}

void DecodeTarget(std::string_view target) {
  const std::string origin = fw::OriginForm(target);
  Check(origin.size() <= target.size() + 1);
  std::string path;
  fw::HeaderList params;
  if (fw::ReadTarget(origin, path, params)) {
    // Decoding never lengthens: an escape of three or six bytes gives at
    // most three.
    Check(path.size() <= origin.size());
  }
  for (bool plus : {false, true}) Check(fw::DecodeUrl(target, plus).size() <= target.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  // Small limits, so that the fuzzer reaches every refusal.
  fw::RequestLimits limits;
  limits.maxRequestLine = 200;
  limits.maxHeaderLine = 120;
  limits.maxHead = 600;
  limits.maxBody = 1000;

  using State = fw::HeadScanner::State;
  fw::HeadScanner pieces(limits);
  std::string so_far;
  State state = State::kRequestLine;
  for (size_t at = 0; at < input.size() && (state == State::kRequestLine || state == State::kHeaders); at += piece) {
    so_far.append(input.substr(at, piece));
    const State before = state;
    state = pieces.Scan(so_far);
    // The scan only goes forward.
    Check(!(before == State::kHeaders && state == State::kRequestLine));
  }
  fw::HeadScanner whole(limits);
  const State once = whole.Scan(so_far);
  Check(once == state);
  if (state == State::kFailed) {
    Check(pieces.FailureStatus() == whole.FailureStatus() && pieces.FailureText() == whole.FailureText());
    Check(pieces.FailureStatus() >= 400 && pieces.FailureStatus() < 500 && !pieces.FailureText().empty());
  }
  if (state == State::kDone) {
    Check(pieces.Skipped() == whole.Skipped() && pieces.Skipped() <= so_far.size());
    Check(pieces.Chunked() == whole.Chunked() && pieces.ExpectsContinue() == whole.ExpectsContinue());
    DecodeTarget(TargetOf(std::string_view(so_far).substr(pieces.Skipped())));
  }
  DecodeTarget(input);
  return 0;
}
