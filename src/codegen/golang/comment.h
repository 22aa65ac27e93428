// Comment blocks of generated Go sources.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/tmpl/template.h"

namespace quorvel::codegen::golang {

// text without the characters a Go source cannot hold in a comment: NUL and
// the byte order mark are dropped, and so is a carriage return (gofmt takes
// it out of comments); a byte that starts no UTF-8 sequence becomes U+FFFD.
// Ordinary text comes back unchanged.
std::string GoCommentText(std::string_view text);

// Comment (codegen/naming.h) of the texts after GoCommentText.
std::string GoComment(std::span<const std::string> elems);
std::string GoComment(std::initializer_list<std::string_view> elems);

// The template functions of Go sections: "comment" as GoComment, in place of
// the base function of the same name.
platform::tmpl::FuncMap GoTemplateFuncs();

}  // namespace quorvel::codegen::golang
