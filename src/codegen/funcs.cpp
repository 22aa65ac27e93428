/*
 * Builds a new map of template functions on each call, so a caller can add or replace entries
 * without affecting other callers. Each function checks its own arguments and returns a mismatch
 * as an Error, with KindName supplying the type word for the message.
 */
#include "codegen/funcs.h"

#include <string>
#include <vector>

#include "codegen/naming.h"

namespace quorvel::codegen {

namespace tmpl = platform::tmpl;

namespace {

const char* KindName(tmpl::Value::Kind kind) {
  switch (kind) {
    case tmpl::Value::Kind::Nil: return "nil";
    case tmpl::Value::Kind::Bool: return "bool";
    case tmpl::Value::Kind::Int: return "int";
    case tmpl::Value::Kind::Float: return "float64";
    case tmpl::Value::Kind::String: return "string";
    case tmpl::Value::Kind::List: return "list";
    case tmpl::Value::Kind::Map: return "map";
    case tmpl::Value::Kind::Record: return "record";
  }
  // Reached only by a kind value outside the cases above.
  return "value";
}

}  // namespace

tmpl::FuncMap TemplateFuncs() {
  tmpl::FuncMap funcs;
  funcs["commandLine"] = [](std::span<const tmpl::Value> args) -> platform::base::Result<tmpl::Value> {
    // One argument gives "want 0 got 1".
    if (!args.empty()) {
      return platform::base::Error{"wrong number of args for commandLine: want 0 got " +
                                   std::to_string(args.size())};
    }
    return tmpl::Value(CommandLine());
  };
  funcs["comment"] = [](std::span<const tmpl::Value> args) -> platform::base::Result<tmpl::Value> {
    std::vector<std::string> elems;
    elems.reserve(args.size());
    // The first argument that is not a string ends the call: "a" followed by the integer 3 fails
    // with "got int", and Comment is not run.
    for (const tmpl::Value& arg : args) {
      if (arg.kind() != tmpl::Value::Kind::String) {
        return platform::base::Error{std::string("wrong type for value; expected string; got ") +
                                     KindName(arg.kind())};
      }
      elems.emplace_back(arg.AsString());
    }
    return tmpl::Value(Comment(elems));
  };
  return funcs;
}

}  // namespace quorvel::codegen
