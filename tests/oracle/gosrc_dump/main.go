// Prints the syntax tree of each Go file named on the command line as the
// reference parser builds it: one line per node in walk order (kind, start
// and end offsets, -1 for none), with the offsets of attached comments.
package main

import (
	"bufio"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"strings"
)

func main() {
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for _, path := range os.Args[1:] {
		fset := token.NewFileSet()
		f, err := parser.ParseFile(fset, path, nil, parser.ParseComments|parser.SkipObjectResolution)
		fmt.Fprintf(w, "file %s\n", path)
		if err != nil {
			fmt.Fprintf(w, "error\n")
			continue
		}
		off := func(p token.Pos) int {
			if !p.IsValid() {
				return -1
			}
			return fset.Position(p).Offset
		}
		group := func(tag string, g *ast.CommentGroup) {
			if g != nil {
				fmt.Fprintf(w, "  %s %d\n", tag, off(g.Pos()))
			}
		}
		ast.Inspect(f, func(n ast.Node) bool {
			if n == nil {
				return false
			}
			switch n.(type) {
			case *ast.Comment, *ast.CommentGroup:
				return false
			}
			kind := strings.TrimPrefix(fmt.Sprintf("%T", n), "*ast.")
			fmt.Fprintf(w, "%s %d %d\n", kind, off(n.Pos()), off(n.End()))
			switch x := n.(type) {
			case *ast.File:
				group("doc", x.Doc)
			case *ast.GenDecl:
				group("doc", x.Doc)
			case *ast.FuncDecl:
				group("doc", x.Doc)
			case *ast.Field:
				group("doc", x.Doc)
				group("com", x.Comment)
			case *ast.ImportSpec:
				group("doc", x.Doc)
				group("com", x.Comment)
			case *ast.ValueSpec:
				group("doc", x.Doc)
				group("com", x.Comment)
			case *ast.TypeSpec:
				group("doc", x.Doc)
				group("com", x.Comment)
			}
			return true
		})
		for _, g := range f.Comments {
			fmt.Fprintf(w, "group %d %d %d\n", off(g.Pos()), off(g.End()), len(g.List))
		}
	}
}
