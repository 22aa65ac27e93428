/*
 * Drives RequestReader with literal request bytes and checks where a request ends, which status a
 * refusal carries and which headers are kept. The two framing tables go through FeedAll twice,
 * once whole and once byte by byte, so the outcome may not depend on how the bytes arrive. Feed
 * returns how many bytes it took, and that count separates a request from the start of the next
 * one.
 */
#include "web/framework/request_reader.h"

#include <gtest/gtest.h>

namespace quorvel::web::framework {
namespace {

using State = RequestReader::State;

// Limits that short literals can exceed: a path of 70 letters is over the 64-byte lines and a
// Content-Length of 17 is over the body limit of 16, while the accepted chunked body of 5 + 10 =
// 15 bytes still fits.
RequestLimits SmallLimits() {
  RequestLimits l;
  l.maxRequestLine = 64;
  l.maxHeaderLine = 64;
  l.maxHead = 256;
  l.maxBody = 16;
  return l;
}

struct Fed {
  State state;
  size_t used;
  std::string body;
};

// Feeds all of input at once, or one byte at a time.
Fed FeedAll(RequestReader& r, const std::string& input, bool byteWise) {
  size_t used = 0;
  if (!byteWise) {
    used = r.Feed(input);
  } else {
    // Stops once the reader is done or has failed, so bytes of the next request stay unfed and
    // used means the same as in the run that feeds everything at once.
    while (used < input.size() && (r.state() != State::kDone && r.state() != State::kFailed)) {
      used += r.Feed(std::string_view(input).substr(used, 1));
    }
  }
  return {r.state(), used, r.state() == State::kDone ? r.Body() : ""};
}

TEST(RequestReader, CutsOneRequestAndItsBody) {
  struct Case {
    const char* name;
    std::string input;
    std::string body;
    std::string rest;  // what belongs to the next request
  };
  const Case cases[] = {
      {"no body", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", "", ""},
      {"a POST without length has an empty body", "POST /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n", "",
       "GET /b HTTP/1.1\r\n\r\n"},
      {"length", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloGET /b", "hello", "GET /b"},
      {"length of zero", "POST /a HTTP/1.1\r\ncontent-length: 0\r\n\r\n", "", ""},
      {"the same length twice", "POST /a HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nokX", "ok",
       "X"},
      {"a body on a GET is still framed", "GET /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET", "abc", "GET"},
      {"chunks with an extension and trailers",
       "POST /a HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n5;x=1\r\nhello\r\nA \r\n0123456789\r\n0\r\nT: v\r\n\r\nZ",
       "hello0123456789", "Z"},
      {"a bare LF line does not end the head", "POST /a HTTP/1.1\r\nContent-Length: 1\r\n\n\r\nxy", "x", "y"},
  };
  for (const auto& c : cases) {
    for (bool byteWise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteWise ? ", byte by byte" : ""));
      RequestReader r(SmallLimits());
      Fed fed = FeedAll(r, c.input, byteWise);
      ASSERT_EQ(fed.state, State::kDone) << r.FailureText();
      EXPECT_EQ(fed.body, c.body);
      // With "hello" followed by "GET /b", used must stop right after the o, which leaves "GET /b"
      // for the next request.
      EXPECT_EQ(c.input.substr(fed.used), c.rest);
      EXPECT_EQ(r.Head().substr(0, 7), c.input.substr(0, 7));
    }
  }
}

TEST(RequestReader, RefusesWhatItCannotFrame) {
  struct Case {
    const char* name;
    std::string input;
    int status;
  };
  const std::string longPath(70, 'p');
  // Body limits count across chunks: two chunks of 9 bytes would each fit in 16, but the second
  // size line brings the sum to 18 and is refused before its data arrives.
  const Case cases[] = {
      {"request line too long", "GET /" + longPath + " HTTP/1.1\r\n", 414},
      {"request line too long, no line end yet", "GET /" + longPath, 414},
      {"header line too long", "GET / HTTP/1.1\r\nX: " + longPath + "\r\n\r\n", 400},
      {"head too large", "GET / HTTP/1.1\r\n" + std::string(10, 'a') + std::string(300, '\n'), 431},
      {"declared body too large", "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n", 413},
      {"length beyond any number", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
      {"chunks too large together", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n9\r\n", 413},
      {"chunk size beyond any number", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
       413},
      {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", 400},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
      {"an encoding other than chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
      {"chunked and a length", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
      {"chunk size not hexadecimal", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"chunk without its line end", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", 400},
  };
  for (const auto& c : cases) {
    for (bool byteWise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteWise ? ", byte by byte" : ""));
      RequestReader r(SmallLimits());
      Fed fed = FeedAll(r, c.input, byteWise);
      ASSERT_EQ(fed.state, State::kFailed);
      EXPECT_EQ(r.FailureStatus(), c.status) << r.FailureText();
    }
  }
}

TEST(RequestReader, KeepsHeaderValuesAsSent) {
  RequestReader r;
  // Spaces around a value are dropped but %20 stays undecoded. The header with an empty value and
  // the line without a colon are missing from the list, and neither makes the request fail.
  r.Feed("POST / HTTP/1.1\r\nX-Code-Path:  /a%20b/ \r\nEmpty:\r\nno colon\r\nExpect: 100-Continue\r\n"
         "Content-Length: 1\r\n\r\n");
  ASSERT_EQ(r.state(), State::kBody);
  EXPECT_TRUE(r.ExpectsContinue());
  const HeaderList want = {{"X-Code-Path", "/a%20b/"}, {"Expect", "100-Continue"}, {"Content-Length", "1"}};
  EXPECT_EQ(r.Headers(), want);
  r.Feed("x");
  EXPECT_EQ(r.state(), State::kDone);
  // The client waits for a go-ahead only while its body is outstanding, so the answer turns false
  // once the single body byte is in.
  EXPECT_FALSE(r.ExpectsContinue());
}

}  // namespace
}  // namespace quorvel::web::framework
