/*
 * Renders small templates with the function map from TemplateFuncs() and compares the result with
 * a table of cases. Execute folds parse and execution failures into one Outcome, so a row needs
 * just a flag and a text.
 */
#include "codegen/funcs.h"

#include <gtest/gtest.h>

#include <string>

#include "codegen/naming.h"

namespace quorvel::codegen {
namespace {

namespace tmpl = platform::tmpl;

struct Outcome {
  bool ok;
  std::string text;  // the output, or the error message
};

// The map is taken by value because Parse consumes it; the caller's copy stays usable for the next
// case.
Outcome Execute(std::string_view source, const tmpl::Value& data, tmpl::FuncMap funcs) {
  auto t = tmpl::Template::Parse("funcs", source, std::move(funcs));
  if (!t.ok()) return {false, t.error().message};
  std::string out;
  auto st = t->Execute(data, out);
  if (!st.ok()) return {false, st.error().message};
  return {true, out};
}

TEST(TemplateFuncs, BaseFunctions) {
  InitNamingTables();
  tmpl::FuncMap funcs = TemplateFuncs();
  // Together with the two lookups below, the size pins the exact set of names.
  ASSERT_EQ(funcs.size(), 2u);
  EXPECT_TRUE(funcs.count("comment"));
  EXPECT_TRUE(funcs.count("commandLine"));

  tmpl::Map data;
  data["Description"] = tmpl::Value("Creates a user.\n   Returns its id.");
  data["Empty"] = tmpl::Value("");
  data["Count"] = tmpl::Value(3);

  struct Case {
    std::string source;
    bool ok;
    std::string want;  // output, or a part of the error text
  };
  // In the second row the empty argument becomes a bare line between the two comments, without
  // slashes.
  const Case cases[] = {
      {"{{ comment .Description }}", true, "// Creates a user.\n// Returns its id."},
      {"{{ comment .Description .Empty \"x\" }}", true, "// Creates a user.\n// Returns its id.\n\n// x"},
      {"{{ comment .Empty }}", true, ""},
      {"{{ comment }}", true, ""},
      {"{{ commandLine }}", true, "$ quorvel"},
      {"{{ comment .Count }}", false, "expected string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Outcome got = Execute(c.source, tmpl::Value(data), funcs);
    EXPECT_EQ(got.ok, c.ok) << got.text;
    if (c.ok) {
      EXPECT_EQ(got.text, c.want);
    } else {
      // A substring match leaves the wording around it free.
      EXPECT_NE(got.text.find(c.want), std::string::npos) << got.text;
    }
  }
}

}  // namespace
}  // namespace quorvel::codegen
