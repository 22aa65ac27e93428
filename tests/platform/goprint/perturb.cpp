#include "platform/goprint/perturb.h"

#include <vector>

#include "platform/gosrc/scanner.h"

namespace quorvel::platform::gosrc {

std::string Perturb(std::string_view src, bool keepCommentsOffColumnOne) {
  std::vector<SourceError> errors;
  Scanner scanner(src, &errors);
  std::string out;
  out.reserve(src.size() + src.size() / 16);
  size_t end = 0;  // end of the last token copied
  // A comment that starts a line as //line or /*line is a line directive;
  // one that did not start its line must not come to start one.
  auto directive = [&](size_t at) {
    std::string_view rest = src.substr(at);
    return rest.substr(0, 6) == "//line" || rest.substr(0, 6) == "/*line";
  };
  auto gap = [&](size_t to) {
    std::string_view g = src.substr(end, to - end);
    if (end == 0) {
      out.append(g);  // a byte order mark, or nothing
      return;
    }
    if (g.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      out.append(g);  // not white space: leave it be
      return;
    }
    size_t lines = 0;
    for (char c : g) lines += c == '\n';
    if (lines == 0) {
      if (!g.empty()) out.push_back(' ');
    } else {
      out.append(2 * lines - 1, '\n');
      bool comment = src.substr(to, 1) == "/";
      if ((directive(to) || (comment && keepCommentsOffColumnOne)) && g.back() != '\n') out.push_back(' ');
    }
  };
  for (;;) {
    Token t = scanner.Next();
    if (t.tok == Tok::Eof) {
      gap(src.size());
      break;
    }
    // Line-end semicolons stand for no text of their own.
    if (t.tok == Tok::Semicolon && t.lit == "\n") continue;
    size_t pos = static_cast<size_t>(t.pos);
    gap(pos);
    out.append(t.lit);
    end = pos + t.lit.size();
  }
  return out;
}

}  // namespace quorvel::platform::gosrc
