// Go sources of the shapes the generators write come out of the printer as
// gofmt lays them out and out of the tidier as goimports does.
#include <gtest/gtest.h>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/printer.h"
#include "platform/gosrc/tidy.h"
#include "platform/goprint/oracle.h"
#include "support/oracles.h"

namespace quorvel::platform::gosrc {
namespace {

// One source serves two comparisons, printer with gofmt and tidier with goimports. Neither wanted
// text is kept here; both are asked of the tools on each run.
struct Case {
  const char* name;
  const char* src;
};

// Every source starts with a newline, so the formatters also have a leading blank line to drop.
// Names, types and values are parted by single blanks, as after A, BBBB and C in the const group,
// so the aligned columns must come from the printer. A raw string ends at the first closing
// parenthesis followed by a double quote, which a new source must not contain.
const Case kCases[] = {
    {"struct with tags and comments", R"(
package domain

import (
	"time"
)

// User is a user.
type User struct {
	// the name
	Name string `json:"name,omitempty" valid:"Required"`
	Address *Address
	Age int // years
	CreatedAt time.Time `json:"createdAt"`
	Tags []string
	Meta map[string]interface{} `json:"meta"`
}
)"},
    {"interface and methods", R"(
package repo

type UserRepository interface {
	Get(id int64) (*User, error)
	List(offset, limit int) ([]*User, error) // paged
	Save(u *User) error
}

func (r *userRepo) Get(id int64) (*User, error) {
	u := &User{Id: id}
	if err := r.db.First(u).Error; err != nil {
		return nil, err
	}
	return u, nil
}
)"},
    {"closures and composite literals", R"(
package app

func New() *Service {
	s := &Service{
		name: "x",
		handlers: map[string]func() error{
			"a": func() error { return nil },
			"bcd": func() error {
				return nil
			},
		},
		list: []int{1, 2, 3},
	}
	go func() {
		s.run()
	}()
	defer s.Close()
	for i := 0; i < len(s.list); i++ {
		s.list[i] = s.list[i]*2 + 1
	}
	return s
}
)"},
    {"import block with disabled imports", R"(
package main

import (
	"github.com/b/c"
	//_ "github.com/x/disabled"
	"fmt"
	"strings"
	// "os"
)

func main() { fmt.Println(strings.ToUpper(c.X)) }
)"},
    {"disabled import after a run of imports", R"(
package beego

import (
	"github.com/astaxie/beego"
	"github.com/quorvel/morvath/web/beego/filters"
	//_ "example.com/shop/pkg/port/beego/routers"
	. "example.com/shop/pkg/log"
	"os"
	"fmt" // c
	// x
	// y
	"bytes"
	// trailing
)

var _ = beego.Run
)"},
    {"package clause and empty import", "\npackage factory\n\nimport ()\n"},
    {"package clause only", "\npackage factory\n"},
    {"const and var groups", R"(
package conf

const (
	A = 1
	BBBB = 2 // two
	C string = "c"
)

var (
	x int
	yy = "y"
)
)"},
    {"switch and range", R"(
package p

func f(v interface{}) string {
	switch t := v.(type) {
	case int:
		return "int"
	case string, []byte:
		return "s"
	default:
		_ = t
	}
	for k, v := range m {
		if k == "" || v == nil {
			continue
		}
	}
	return ""
}
)"},
};

TEST(Shapes, PrinterMatchesGofmtAndTidierMatchesGoimports) {
  QUORVEL_NEED_ORACLE(gofmt, ::quorvel::testing::Tool("gofmt"));
  QUORVEL_NEED_ORACLE(goimports, ::quorvel::testing::Tool("goimports"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string want = oracle::Gofmt(c.src);
    ASSERT_FALSE(want.empty());
    auto sf = ParseFile("x.go", c.src);
    ASSERT_TRUE(sf->ok()) << sf->ErrorText();
    // Needed to match gofmt, which sorts each run of import lines, as in the entry that lists "os"
    // before "fmt".
    SortImports(*sf);
    EXPECT_EQ(PrintFile(*sf), want);
    // Asked for apart from gofmt's output, since the two tools may arrange an import block
    // differently. With -format-only no import is added or removed, so sources may name packages
    // and types that do not exist.
    std::string wantTidy = oracle::Goimports(c.src);
    ASSERT_FALSE(wantTidy.empty());
    // Starts again from the source text and not from sf, whose imports are already reordered, so
    // the tidier has to do its own parsing and sorting.
    auto got = TidyImports("x.go", c.src);
    // The result holds either a text or an error, so it must be checked before it is dereferenced
    // below.
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(*got, wantTidy);
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
