// One request and one reply as the application's handlers see them: plain
// values, whatever reads and writes them on the connection.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvel::web::framework {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // as sent: "GET", "POST", ...
  std::string target;  // the request target as sent
  std::string path;    // the target's path, percent-decoded (request_target.h)
  int version = 11;    // 10 or 11
  // The header fields in the order they came, values without the blanks
  // around them; fields with an empty value are left out.
  HeaderList headers;
  // The query-string parameters, decoded, in the order they came.
  HeaderList params;
  std::string body;  // decoded from chunks where it came in chunks

  // The first value of a header (names compared without regard to case), or "".
  const std::string& Header(const std::string& name) const;
  // The first value of a query parameter, or "".
  const std::string& Param(const std::string& name) const;
  // Whether any field name holds token in its comma-separated list
  // ("Connection: keep-alive, Close"), compared without regard to case.
  bool HasToken(const std::string& name, const std::string& token) const;
};

struct Response {
  int status = 200;
  HeaderList headers;  // set by the handler; see reply.h for what is added
  std::string body;
  // The value of a header the handler set ("" when absent).
  const std::string& Header(const std::string& name) const;
  // Replaces every value of the header by one.
  void SetHeader(const std::string& name, const std::string& value);
  void EraseHeader(const std::string& name);
};

// ASCII letters compared without regard to case.
bool EqualFold(const std::string& a, const std::string& b);

}  // namespace quorvel::web::framework
