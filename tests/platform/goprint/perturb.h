// A badly laid out copy of a Go source that still parses to the same tree:
// the printer's own layout decisions, not the source's, then decide the
// output.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform::gosrc {

// Outside comments and literals (raw strings keep their lines as written):
// every line loses its leading white space, each run of blanks between two
// tokens on one line becomes one blank, blanks before a line end go, and
// every blank line becomes two. A comment that would come to start a line
// as a line directive keeps one blank before it; with
// keepCommentsOffColumnOne, so does every comment that did not start its
// line: a comment group at the start of a line with a token at the start of
// the next is laid out as a doc comment, and the copy then makes no new
// ones.
std::string Perturb(std::string_view src, bool keepCommentsOffColumnOne = false);

}  // namespace quorvel::platform::gosrc
