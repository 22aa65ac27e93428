// Parses each Go file named on the command line with the reference parser
// and prints the texts it holds as the language reads them: every string
// literal's value ("lit") and every comment's text ("com"), each as a JSON
// string on a line of its own after a "file" line. A file that does not
// parse is reported on standard error and ends the run with status 1.
package main

import (
	"bufio"
	"encoding/json"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"strconv"
)

func main() {
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for _, path := range os.Args[1:] {
		fset := token.NewFileSet()
		f, err := parser.ParseFile(fset, path, nil, parser.ParseComments)
		if err != nil {
			w.Flush()
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		fmt.Fprintf(w, "file %s\n", path)
		ast.Inspect(f, func(n ast.Node) bool {
			if lit, ok := n.(*ast.BasicLit); ok && lit.Kind == token.STRING {
				if v, err := strconv.Unquote(lit.Value); err == nil {
					b, _ := json.Marshal(v)
					fmt.Fprintf(w, "lit %s\n", b)
				}
			}
			return true
		})
		for _, g := range f.Comments {
			b, _ := json.Marshal(g.Text())
			fmt.Fprintf(w, "com %s\n", b)
		}
	}
}
