/*
 * Tests the scanner that judges a request's head from its raw bytes: whether it is complete, how
 * its body is framed, and whether it keeps the limits. Each call to Scan gets all the input
 * received so far, not just the new bytes. Once it reports kDone the framing can be asked for, and
 * after kFailed the status to reply with. The tables run whole and byte by byte, and both ways
 * must give the same result.
 */
#include "web/framework/head_scan.h"

#include <gtest/gtest.h>

#include "web/raw_http.h"

namespace quorvel::web::framework {
namespace {

using State = HeadScanner::State;
using web::testing::HeaderLineOfSize;
using web::testing::HeadOfSize;

// Small enough for short literals to cross each limit, yet apart from each other: several full
// lines fit into one head, so a line limit can be tested without reaching the head's.
RequestLimits SmallLimits() {
  RequestLimits l;
  l.maxRequestLine = 64;
  l.maxHeaderLine = 64;
  l.maxHead = 256;
  l.maxBody = 16;
  return l;
}

// Scans input as it would come all at once, or one byte at a time.
State ScanAll(HeadScanner& s, const std::string& input, bool byteWise) {
  if (!byteWise) return s.Scan(input);
  State state = State::kRequestLine;
  // Passes growing prefixes and stops at the first final state. In this mode a failure thus has to
  // show on a prefix, and bytes after the end of the head are never passed in.
  for (size_t n = 1; n <= input.size() && state != State::kDone && state != State::kFailed; ++n) {
    state = s.Scan(std::string_view(input).substr(0, n));
  }
  return state;
}

TEST(HeadScanner, TakesHeadsWhoseFramingIsSound) {
  struct Case {
    const char* name;
    std::string input;
    bool chunked;
    bool expectsContinue;
  };
  // Header names and the values "chunked" and "100-continue" are matched in any case, and blanks
  // around a length are dropped, which makes "2" and " 2 " the same. Bytes of a body behind the
  // blank line do not disturb the result.
  const Case cases[] = {
      {"no body", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", false, false},
      {"length", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", false, false},
      {"the same length twice", "POST /a HTTP/1.1\r\ncontent-length: 2\r\nContent-Length:  2 \r\n\r\nok", false, false},
      {"chunks", "POST /a HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n", true, false},
      {"a request for an interim reply", "POST /a HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 1\r\n\r\n",
       false, true},
      {"a bare LF line ends the head too", "GET /a HTTP/1.1\r\nX: y\r\n\n", false, false},
  };
  for (const auto& c : cases) {
    for (bool byteWise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteWise ? ", byte by byte" : ""));
      HeadScanner s(SmallLimits());
      ASSERT_EQ(ScanAll(s, c.input, byteWise), State::kDone) << s.FailureText();
      EXPECT_EQ(s.Chunked(), c.chunked);
      EXPECT_EQ(s.ExpectsContinue(), c.expectsContinue);
    }
  }
}

TEST(HeadScanner, RefusesWhatBreaksALimitOrCannotBeFramed) {
  struct Case {
    const char* name;
    std::string input;
    int status;
  };
  // 70 bytes exceed the 64 allowed for a line by themselves. The cases without a line end must
  // fail as well, so that a client cannot make the server collect an endless line.
  const std::string longPath(70, 'p');
  const Case cases[] = {
      {"request line too long", "GET /" + longPath + " HTTP/1.1\r\n", 414},
      {"request line too long, no line end yet", "GET /" + longPath, 414},
      {"header line too long", "GET / HTTP/1.1\r\nX: " + longPath + "\r\n\r\n", 400},
      {"header line too long, no line end yet", "GET / HTTP/1.1\r\nX: " + longPath, 400},
      {"head too large", "GET / HTTP/1.1\r\n" + [] {
         std::string h;
         // Each line is 5 + 40 + 2 = 47 bytes and within its own limit. After the 16 bytes of the
         // request line, five of them make 251 and the sixth passes 256, so only the total can be
         // at fault.
         for (int i = 0; i < 10; ++i) h += "X-A: " + std::string(40, 'b') + "\r\n";
         return h;
       }(),
       431},
      {"a folded line", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", 400},
      {"a first header line with a blank in front", "GET / HTTP/1.1\r\n\tX: a\r\n\r\n", 400},
      {"declared body too large", "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n", 413},
      {"length beyond any number", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
      {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", 400},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
      {"an encoding other than chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
      {"chunked and a length", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    for (bool byteWise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteWise ? ", byte by byte" : ""));
      HeadScanner s(SmallLimits());
      ASSERT_EQ(ScanAll(s, c.input, byteWise), State::kFailed);
      EXPECT_EQ(s.FailureStatus(), c.status) << s.FailureText();
    }
  }
}

// Every limit holds exactly: a request at it is taken, one byte more is
// refused with the limit's own status.
TEST(HeadScanner, EachLimitHoldsExactly) {
  const RequestLimits limits = SmallLimits();
  const std::string requestLine = "GET / HTTP/1.1\r\n";
  // A request line of n bytes, its line end included.
  const auto line = [](size_t n) { return "GET /" + std::string(n - 16, 'p') + " HTTP/1.1\r\n"; };
  const auto head = [&](size_t n) { return HeadOfSize(requestLine, n, limits.maxHeaderLine); };
  const auto declared = [](size_t n) {
    return "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n";
  };
  // Checks the builders first: one that was a byte off would otherwise look like a fault of the
  // scanner.
  ASSERT_EQ(line(limits.maxRequestLine).size(), limits.maxRequestLine);
  ASSERT_EQ(HeaderLineOfSize(limits.maxHeaderLine).size(), limits.maxHeaderLine);
  ASSERT_EQ(head(limits.maxHead).size(), limits.maxHead);
  ASSERT_EQ(head(limits.maxHead + 1).size(), limits.maxHead + 1);
  struct Case {
    const char* name;
    std::string input;
    int status;  // 0: taken
  };
  // The "\r\n" added to a line is the blank line that ends the head. These heads stay far below
  // 256 bytes, 82 for the header line at its limit, so only the limit named can refuse them.
  const Case cases[] = {
      {"request line at the limit", line(limits.maxRequestLine) + "\r\n", 0},
      {"request line one byte over", line(limits.maxRequestLine + 1) + "\r\n", 414},
      {"header line at the limit", requestLine + HeaderLineOfSize(limits.maxHeaderLine) + "\r\n", 0},
      {"header line one byte over", requestLine + HeaderLineOfSize(limits.maxHeaderLine + 1) + "\r\n", 400},
      {"head at the limit", head(limits.maxHead), 0},
      {"head one byte over", head(limits.maxHead + 1), 431},
      {"declared body at the limit", declared(limits.maxBody), 0},
      {"declared body one byte over", declared(limits.maxBody + 1), 413},
  };
  for (const auto& c : cases) {
    for (bool byteWise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteWise ? ", byte by byte" : ""));
      HeadScanner s(limits);
      const State state = ScanAll(s, c.input, byteWise);
      if (c.status == 0) {
        EXPECT_EQ(state, State::kDone) << s.FailureText();
      } else {
        ASSERT_EQ(state, State::kFailed);
        EXPECT_EQ(s.FailureStatus(), c.status) << s.FailureText();
      }
    }
  }
}

TEST(HeadScanner, TellsWhenTheRequestLineHasEnded) {
  HeadScanner s(SmallLimits());
  // One scanner sees the same request grow. The state moves on with the line end, not with the
  // version text, and bytes after the blank line leave it at kDone.
  EXPECT_EQ(s.Scan("GET / HT"), State::kRequestLine);
  EXPECT_EQ(s.Scan("GET / HTTP/1.1\r\nX-A"), State::kHeaders);
  EXPECT_EQ(s.Scan("GET / HTTP/1.1\r\nX-A: b\r\n\r\nrest"), State::kDone);
}

}  // namespace
}  // namespace quorvel::web::framework
