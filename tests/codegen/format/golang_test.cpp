// Finishing Go sources before they are written: unused imports go, imports
// are grouped, the layout is the standard one, and a broken text fails with
// the text.
#include "codegen/format/golang.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::codegen::format {
namespace {

struct Case {
  const char* name;
  const char* src;
  const char* want;      // the finished text (when ok)
  const char* errorHas;  // part of the error text, or nullptr when ok
};

const Case kCases[] = {
    {"unused fmt removed", "package p\n\nimport (\n\"fmt\"\n\"time\"\n)\n\nvar T = time.Now\n",
     "package p\n\nimport (\n\t\"time\"\n)\n\nvar T = time.Now\n", nullptr},
    {"named import used as qualifier kept",
     "package p\n\nimport (\nbeegoPersistent \"github.com/x/persistence\"\n)\n\nvar R = beegoPersistent.New\n",
     "package p\n\nimport (\n\tbeegoPersistent \"github.com/x/persistence\"\n)\n\nvar R = beegoPersistent.New\n", nullptr},
    {"package named unlike its path removed",
     "package p\n\nimport (\n\"github.com/x/go-yaml\"\n\"time\"\n)\n\nvar Y = yaml.Marshal\nvar T time.Time\n",
     "package p\n\nimport (\n\t\"time\"\n)\n\nvar Y = yaml.Marshal\nvar T time.Time\n", nullptr},
    {"standard library first, then dotted paths",
     "package p\n\nimport (\n\"fmt\"\n\"github.com/x/y\"\n\"strings\"\n)\n\nvar A, B, C = fmt.Sprint, y.Z, strings.ToUpper\n",
     "package p\n\nimport (\n\t\"fmt\"\n\t\"strings\"\n\n\t\"github.com/x/y\"\n)\n\nvar A, B, C = fmt.Sprint, y.Z, strings.ToUpper\n",
     nullptr},
    // Whether a path is used is asked of its first import: a second name
    // for a used path stays even when nothing uses it; an unused first
    // import goes alone, the second name stays when used.
    {"second name of a used path kept",
     "package p\n\nimport (\n\"fmt\"\nf \"fmt\"\n)\n\nvar A = fmt.Sprint\n",
     "package p\n\nimport (\n\t\"fmt\"\n\tf \"fmt\"\n)\n\nvar A = fmt.Sprint\n", nullptr},
    {"unused first import removed, used second name kept",
     "package p\n\nimport (\n\"fmt\"\nf \"fmt\"\n\"time\"\n)\n\nvar A = f.Sprint\nvar T time.Time\n",
     "package p\n\nimport (\n\tf \"fmt\"\n\t\"time\"\n)\n\nvar A = f.Sprint\nvar T time.Time\n", nullptr},
    {"package clause only", "\npackage factory\n\nimport ()\n", "package factory\n", nullptr},
    {"syntax error", "package p\n\nfunc f() {\n\tx := \n}\n", nullptr, ":5:1: expected operand"},
};

TEST(FinalizeGolangText, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto finished = FinalizeGolangText("x.go", c.src);
    if (c.errorHas == nullptr) {
      ASSERT_TRUE(finished.ok()) << finished.error().message;
      EXPECT_EQ(*finished, c.want);
    } else {
      ASSERT_FALSE(finished.ok());
      const std::string& msg = finished.error().message;
      EXPECT_NE(msg.find(c.errorHas), std::string::npos) << msg;
      EXPECT_NE(msg.find(std::string("\n========\nContent:\n") + c.src), std::string::npos) << msg;
    }
  }
}

}  // namespace
}  // namespace quorvel::codegen::format
