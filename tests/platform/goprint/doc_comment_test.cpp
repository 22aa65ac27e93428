// Doc comments re-laid by the printer, against texts that gofmt produced
// from the same inputs: which groups count as doc comments (those starting
// at column 1 right before a token at column 1, imports aside), paragraphs,
// headings, code blocks, lists, directives, link definitions, quotes and
// block comments.
#include <gtest/gtest.h>

#include <string>

#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"

namespace quorvel::platform::gosrc {
namespace {

// One whole Go file and the layout it must come out in. The wanted text stands in the table
// itself, so these tests run no outside tool: after a change to a src, the matching want has to be
// taken from gofmt again, or the comparison measures nothing. The literals are passed on as C
// strings, so neither text can hold a NUL byte.
struct Case {
  const char* name;
  const char* src;
  const char* want;
  // Read by the Idempotent test alone. An entry marked false is still checked from src to want;
  // only the second printing is left out. A new entry needs gofmt run on its want to settle the
  // value.
  bool fixedPoint;  // gofmt leaves want as it is
};

// Each raw string opens right at its first character, so no blank line comes before the text, and
// the newline before the closing parenthesis belongs to it. Blanks at line ends count: in
// BlankLinesShareIndentation one comment line is two slashes and two blanks, which an editor that
// strips line ends would change. Numbers to check by: in CodeIndentKeptRelative the line with
// eight blanks after the slashes comes out with a tab and seven, the one with four with a tab and
// three, since one blank is the comment's own.
const Case kCases[] = {
    {"RelaidBlockCommentInsideABlock",
     R"(package p

func f() {
x := 1
/*
Hello there.
		 * item one
		 * item two

	code
*/
y := 2
}
)",
     R"(package p

func f() {
	x := 1
	/*
	   Hello there.

	     - item one

	     - item two

	       code
	*/
	y := 2
}
)",
     true},
    {"RelaidBlockCommentListInsideABlock",
     R"(package p

/*
			 * Let user.
			 * qc has.
			 *
			if(v < 0)
				ctxt;
		*/
func g() {}

func f() {
x := 1
/*
			 * Let user.
			 * qc has.
			 *
			if(v < 0)
				ctxt;
		*/
y := 2
}
)",
     R"(package p

/*
  - Let user.
  - qc has.
    *
    if(v < 0)
    ctxt;
*/
func g() {}

func f() {
	x := 1
	/*
	   - Let user.
	   - qc has.
	     *
	     if(v < 0)
	     ctxt;
	*/
	y := 2
}
)",
     true},
    {"DroppedBlankGroupInsideExpressionsAndBlocks",
     R"(package p

func f() {
z := "a" + // a
"b" + // b
//
"c"
x := 1
//
y := 2
x = 3

//
y = 4
}
)",
     R"(package p

func f() {
	z := "a" + // a
		"b" + // b
		"c"
	x := 1
	y := 2
	x = 3

	y = 4
}
)",
     true},
    {"EmptyLinesOfARelaidBlockCommentStayEmpty",
     R"(package p

var x = []int{
/*
		1,

		2,
	*/
3,
}
)",
     R"(package p

var x = []int{
	/*
		1,

		2,
	*/
	3,
}
)",
     true},
    {"ParagraphsAndCode",
     R"(package p

//No space.
//  two spaces
// one space
//
//
// Next paragraph.
//   code one
//     deeper
//
//
//   code two
//
func A() {}
)",
     R"(package p

// No space.
//
//	two spaces
//
// one space
//
// Next paragraph.
//
//	code one
//	  deeper
//
//
//	code two
func A() {}
)",
     true},
    {"CodeIndentKeptRelative",
     R"(package p

// T.
//	tab1
//        eight spaces
//    four
const C = 1

//   all indented
//   second
const D = 1
)",
     R"(package p

// T.
//
//		tab1
//	       eight spaces
//	   four
const C = 1

// all indented
// second
const D = 1
)",
     true},
    {"Headings",
     R"(package p

// First Line Is No Heading
//
// Text.
//
// Old Style Heading
//
// Text.
//
// Heading's, Version 1.2 (x)
//
// Text.
//
// Not: a heading
//
// Text.
//
// Heading before code
//
//   code
//
// # New Style
//
// # Two
// # lines
//
// # At End
func A() {}
)",
     R"(package p

// First Line Is No Heading
//
// Text.
//
// # Old Style Heading
//
// Text.
//
// Heading's, Version 1.2 (x)
//
// Text.
//
// Not: a heading
//
// Text.
//
// Heading before code
//
//	code
//
// # New Style
//
// # Two
// # lines
//
// # At End
func A() {}
)",
     true},
    {"BulletLists",
     R"(package p

// Lead para.
//   - a item
//     more a
//
//   - b item
//   * c star
//   + d plus
//   • e bullet
// after list para.
const C = 1

// Lead.
//  - a
//  - b
// after.
const B = 1

// T.
//   -  spaced
//   -	tabbed
//   -
//   1.x
//   2)  y
const D = 1
)",
     R"(package p

// Lead para.
//
//   - a item
//     more a
//
//   - b item
//
//   - c star
//
//   - d plus
//
//   - e bullet
//
// after list para.
const C = 1

// Lead.
//   - a
//   - b
//
// after.
const B = 1

// T.
//   - spaced
//   - tabbed
//     -
//     1.x
//     2)  y
const D = 1
)",
     true},
    {"NumberedLists",
     R"(package p

// Lead.
//  9. nine
//  10. ten
//      cont ten
//  11) eleven
const D = 1

// Lead.
//   1) one
//     cont one
//
//       more one
//   2) two
const E = 1
)",
     R"(package p

// Lead.
//  9. nine
//  10. ten
//     cont ten
//  11. eleven
const D = 1

// Lead.
//
//  1. one
//     cont one
//
//     more one
//
//  2. two
const E = 1
)",
     true},
    {"UnindentedItems",
     R"(package p

// Text.
// 1. a
// more text
// 2. b
//    cont
func Y1() {}

// Text.
// - a
// - b
//    cont
func Y3() {}

// Text.
// 1. a
//    cont
// 2. b
//    cont2
// 3. c
func Y7() {}

// Text.
//  1. a
// 2. b
func Z1() {}
)",
     R"(package p

// Text.
// 1. a
// more text
//  2. b
//     cont
func Y1() {}

// Text.
//   - a
//   - b
//     cont
func Y3() {}

// Text.
//  1. a
//     cont
//  2. b
//     cont2
//  3. c
func Y7() {}

// Text.
//  1. a
//
// 2. b
func Z1() {}
)",
     true},
    {"BracesJoinCode",
     R"(package p

// Text.
// for x {
//	body
// }
// after.
func A() {}

// Text.
// x
//	bar
// })
func D() {}

// Text.
// foo (
//	bar
// )
func C() {}
)",
     R"(package p

// Text.
//
//	for x {
//		body
//	}
//
// after.
func A() {}

// Text.
// x
//
//		bar
//	})
func D() {}

// Text.
// foo (
//
//	bar
//
// )
func C() {}
)",
     true},
    {"Directives",
     R"(package p

// Text.
//go:noinline
// More text.
//line foo.go:1
//export Foo
//extern bar
//lint:ignore X
//sys	Foo()
// go:notdirective
//
//
func F() {}

//go:noinline
//go:nosplit
func E() {}
)",
     R"(package p

// Text.
// More text.
// sys	Foo()
// go:notdirective
//
//go:noinline
//line foo.go:1
//export Foo
//extern bar
//lint:ignore X
func F() {}

//go:noinline
//go:nosplit
func E() {}
)",
     true},
    {"LinksAndQuotes",
     R"(package p

// See [A] and [B], ``quoted'' and `x`.
//
// [A]: http://a
//
// Middle para.
//
// [B]: http://b
// text after def
//
//   code ``kept''
func A() {}
)",
     R"(package p

// See [A] and [B], “quoted” and `x`.
//
// Middle para.
//
// [B]: http://b
// text after def
//
//	code ``kept''
//
// [A]: http://a
func A() {}
)",
     true},
    {"BlockComments",
     R"(/*
Package p does things.
  code here

Old Heading

More text.
*/
package p

/* A is a const.
   indented
*/
const A = 1

/* one line */
const B = 1

/* two lines
*/
const C = 1

/*
 * Star
 * column
 */
const D = 1

/*
one line */
const E = 1

/* one
two
*/
const F = 1

/*

*/
const G = 1
)",
     R"(/*
Package p does things.

	code here

# Old Heading

More text.
*/
package p

/*
A is a const.

	indented
*/
const A = 1

/* one line */
const B = 1

/* two lines
 */
const C = 1

/*
 * Star
 * column
 */
const D = 1

/*
one line
*/
const E = 1

/*
	one

two
*/
const F = 1

/*
 */
const G = 1
)",
     true},
    {"NotDocComments",
     R"(package p

// Doc3.
//   code
import "C"

//foo
//   floating

// T type.
type T struct {
	// F field.
	//   indented F
	F int
}

const (
	// B doc.
	//   indented B
	B = 1
)

// F func.
func F() {
	// inside.
	//   indented inside
	x := 1
	_ = x
}

/* A one. */
/* A two. */
const A = 1

// C doc.
/* block in middle */
//   after
const C = 1

// Trailing at EOF.
//   indented eof
)",
     R"(package p

// Doc3.
//   code
import "C"

//foo
//   floating

// T type.
type T struct {
	// F field.
	//   indented F
	F int
}

const (
	// B doc.
	//   indented B
	B = 1
)

// F func.
func F() {
	// inside.
	//   indented inside
	x := 1
	_ = x
}

/* A one. */
/* A two. */
const A = 1

// C doc.
/* block in middle */
//   after
const C = 1

// Trailing at EOF.
//   indented eof
)",
     true},
    {"BlankDocDropped",
     R"(// Package p.
//
package p

func I() {}

//
//
func J() {}

//
// Leading and trailing blanks.
//
func K() {}
)",
     R"(// Package p.
package p

func I() {}

func J() {}

// Leading and trailing blanks.
func K() {}
)",
     true},
    {"HeadingBeforeTextFirstCode",
     R"(package p

// Text.
//
// The Error Information
//
// type E struct {
//     A int
// }
//
// S1
// if cond {
// 	S2
// }
//
// go run x.go \
// 	--flag
func A() {}
)",
     R"(package p

// Text.
//
// # The Error Information
//
//	type E struct {
//	    A int
//	}
//
// S1
//
//	if cond {
//		S2
//	}
//
//	go run x.go \
//		--flag
func A() {}
)",
     true},
    {"LinkDefsNeedScheme",
     R"(package p

// T.
//
// [a]: url
//
// [b]: mailto:x
//
// [c]: ftp://x
//
// T2.
func A() {}
)",
     R"(package p

// T.
//
// [a]: url
//
// [b]: mailto:x
//
// T2.
//
// [c]: ftp://x
func A() {}
)",
     true},
    {"ColumnOneCommentsBeforeColumnOneTokens",
     R"(package p

func f() {
//foo
//   bar
x()
}

//foo
//   indented decl
  func g() {}

var v = []int{
//foo
//   bar
  1}

var w = []int{
//foo
//   bar
1}

type T struct {
//foo
//   bar
F int
}

var x =
//foo
//   bar
5
)",
     R"(package p

func f() {
	// foo
	//
	//	bar
	x()
}

//foo
//   indented decl
func g() {}

var v = []int{
	//foo
	//   bar
	1}

var w = []int{
	// foo
	//
	//	bar
	1}

type T struct {
	// foo
	//
	//	bar
	F int
}

var x =
// foo
//
//	bar
5
)",
     false},
    {"ListsGoOn",
     R"(package p

// Text.
//  1. a
// } more
func C() {}

// Text.
// - item a
//       Text line here.
//     x: y
// 1. first
// } closing
// after
func D() {}

// 1. first
//    Another Heading
// 2) second
//
// 	2) second
//    }
func E() {}

//  [Link]: https://x.org/a
//
func F() {}
)",
     R"(package p

// Text.
//  1. a
//     } more
func C() {}

// Text.
//   - item a
//     Text line here.
//     x: y
//     1. first
//     } closing
//
// after
func D() {}

//  1. first
//     Another Heading
//
//  2. second
//
//  2. second
//     }
func E() {}

//
// [Link]: https://x.org/a
func F() {}
)",
     false},
    {"UnindentedListLooseness",
     R"(package p

// * item b
// 	}
//
// 	Ends with {
// - item a
//    x: y
//   10. tenth
//    ``quoted'' text
// - item a
func F0() {}

//
//go:generate x
func F1() {}
)",
     R"(package p

//   - item b
//     }
//
//     Ends with {
//   - item a
//     x: y
//     10. tenth
//     “quoted” text
//   - item a
func F0() {}

//
//go:generate x
func F1() {}
)",
     true},
    {"LinkDefsInListItems",
     R"(package p

//    * item b
//
//    [Link]: https://x.org/a
//
//   Ends with {
func F2() {}
)",
     R"(package p

//   - item b
//
// Ends with {
//
// [Link]: https://x.org/a
func F2() {}
)",
     true},
    {"BlankLinesShareIndentation",
     R"(package p

//   a
//  
//   b
func A() {}

/*    lower words

 */
func B() {}

/* 
    Heading, Fine
   # New Heading

  } closing
    2) second
*/
func C() {}
)",
     R"(package p

//	a
//
//	b
func A() {}

/*
	lower words
*/
func B() {}

/*
	  Heading, Fine
	 # New Heading

	} closing
	  2) second
*/
func C() {}
)",
     false}
,
};

// Parses and prints one text without a temporary file. Imports are not sorted on the way, unlike
// in the layout and shape tests; the one entry with an import, NotDocComments, has a single one,
// so their order cannot matter here. An entry with several unsorted imports would need SortImports
// before PrintFile to match gofmt.
std::string Print(const std::string& src) {
  auto sf = ParseFile("doc.go", src);
  // The marker cannot equal a wanted text, as each of those starts with a package clause or a
  // comment. A source that fails to parse therefore shows up as a plain mismatch under its entry's
  // name, and the loop goes on. The check also keeps PrintFile from being given a result without a
  // tree.
  if (!sf->ok() || sf->file() == nullptr) return "<parse error>";
  return PrintFile(*sf);
}

// Covers the step from src to want for every entry, whatever its fixedPoint. Two entries as a
// guide: in NumberedLists the marker "11)" becomes "11.", and the blank line inside the first item
// of E puts blank lines between its items, while the list of D, which has none, stays tight. In
// Directives, lines such as //go:noinline move below the text after an empty comment line, in
// their old order, but "//sys" is taken for text and gains a blank.
TEST(DocComment, MatchesGofmt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Print returns a std::string, so this compares contents and not addresses. EXPECT lets the
    // loop run on after a mismatch, so one run lists every entry that differs.
    EXPECT_EQ(Print(c.src), c.want);
  }
}

// Printing the output again changes nothing, except where a re-laid
// declaration now starts at column 1 and so gains a doc comment.
TEST(DocComment, Idempotent) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // ColumnOneCommentsBeforeColumnOneTokens shows the reason: in its src "func g" is indented by
    // two blanks, so the //foo group above it is left as written. In want the function starts at
    // column 1 with that group right before it, and a second printing would re-lay the group as a
    // doc comment with "bar" as code.
    if (!c.fixedPoint) continue;
    // The wanted text is the input too, so a rule that adds something on each pass is caught here:
    // the item "- a" in BulletLists must keep three blanks before its dash, and the empty comment
    // line already put before a code block must not be doubled.
    EXPECT_EQ(Print(c.want), c.want);
  }
}

}  // namespace
}  // namespace quorvel::platform::gosrc
