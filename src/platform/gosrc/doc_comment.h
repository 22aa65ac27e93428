// Re-laying doc comments (the printer hands over every comment group that
// starts a line at column 1 right before a token at column 1 of the next
// line, as the package comment and top-level doc comments do) in the
// canonical doc-comment form:
// paragraphs separated by one blank comment line, headings marked "# ",
// code blocks indented by one tab, lists re-indented with "-" bullets and
// "N." numbers, link definitions gathered at the end, and tool directives
// ("//go:...", "//line ", "//export ", "//extern ") moved after the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gosrc/ast.h"

namespace quorvel::platform::gosrc {

// The comments that replace group, each one whole comment text ("// x",
// "//", or one "/* ... */" holding line ends); an empty list drops the
// group; nullopt when the group keeps its layout (a mix of comment kinds, a
// one-line or star-column block comment, an empty block comment).
std::optional<std::vector<std::string>> FormatDocComment(const CommentGroup& group);

// s without Go's white space at its end (the ASCII blanks and controls \t to
// \r, U+0085 and U+00A0), as every comment line is printed.
std::string_view TrimCommentLineEnd(std::string_view s);

}  // namespace quorvel::platform::gosrc
