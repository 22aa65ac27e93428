// Prints the syntax tree of each Go file named on the command line as the
// reference parser builds it: one line per node in walk order (kind, start
// and end offsets, -1 for none), with the offsets of attached comments.
// With -quals as the first argument it prints instead, for each selector
// x.Sel whose x is a name, the offset of x, the name and 1 when the file
// declares what x names (0 for an import or predeclared name).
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
	args := os.Args[1:]
	if len(args) > 0 && args[0] == "-quals" {
		quals(w, args[1:])
		return
	}
	for _, path := range args {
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

func quals(w *bufio.Writer, paths []string) {
	for _, path := range paths {
		fset := token.NewFileSet()
		f, err := parser.ParseFile(fset, path, nil, parser.ParseComments)
		fmt.Fprintf(w, "file %s\n", path)
		if err != nil {
			fmt.Fprintf(w, "error\n")
			continue
		}
		ast.Inspect(f, func(n ast.Node) bool {
			if sel, ok := n.(*ast.SelectorExpr); ok {
				if x, ok := sel.X.(*ast.Ident); ok {
					bound := 0
					if x.Obj != nil {
						bound = 1
					}
					fmt.Fprintf(w, "%d %s %d\n", fset.Position(x.Pos()).Offset, x.Name, bound)
				}
			}
			return true
		})
	}
}
