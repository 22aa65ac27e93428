/*
 * Removes or replaces what a Go comment cannot hold, then hands the text to the shared Comment
 * function for wrapping and prefixing. Both GoComment overloads clean each element before that
 * call, and the template function does the same to its string arguments, so C++ callers and
 * templates share GoCommentText as the one filter.
 */
#include "codegen/golang/comment.h"

#include <vector>

#include "codegen/funcs.h"
#include "codegen/naming.h"
#include "codegen/runes.h"

namespace quorvel::codegen::golang {

namespace tmpl = ::quorvel::platform::tmpl;

std::string GoCommentText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    DecodedRune d = DecodeRuneAt(text, i);
    if (!d.valid) {
      AppendRune(out, kRuneError);
    } else if (d.rune != 0 && d.rune != 0xFEFF && d.rune != '\r') {
      // The original bytes are copied, so a valid multi-byte character is not encoded anew.
      out.append(text.substr(i, d.size));
    }
    i += d.size;
  }
  return out;
}

std::string GoComment(std::span<const std::string> elems) {
  std::vector<std::string> texts;
  texts.reserve(elems.size());
  for (const std::string& e : elems) texts.push_back(GoCommentText(e));
  return Comment(texts);
}

std::string GoComment(std::initializer_list<std::string_view> elems) {
  std::vector<std::string> texts;
  texts.reserve(elems.size());
  for (std::string_view e : elems) texts.push_back(GoCommentText(e));
  return Comment(texts);
}

tmpl::FuncMap GoTemplateFuncs() {
  tmpl::FuncMap funcs;
  // The base function, given the texts without what a Go comment cannot
  // hold; it reports arguments of other kinds itself.
  funcs["comment"] = [base = TemplateFuncs().at("comment")](
                         std::span<const tmpl::Value> args) -> platform::base::Result<tmpl::Value> {
    // args is a read-only view, so the cleaned strings go into a copy.
    std::vector<tmpl::Value> texts(args.begin(), args.end());
    for (tmpl::Value& t : texts) {
      if (t.kind() == tmpl::Value::Kind::String) t = tmpl::Value(GoCommentText(t.AsString()));
    }
    return base(texts);
  };
  return funcs;
}

}  // namespace quorvel::codegen::golang
