// Prints the words Go reserves, as the reference toolchain knows them: one
// line "keyword <word>" for each keyword of go/token, and one line
// "<kind> <name>" for each predeclared name of go/types' universe scope,
// the kind being type, const, nil or func.
package main

import (
	"bufio"
	"fmt"
	"go/token"
	"go/types"
	"os"
)

func main() {
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for tok := token.Token(0); tok < token.Token(200); tok++ {
		if tok.IsKeyword() {
			fmt.Fprintf(w, "keyword %s\n", tok.String())
		}
	}
	for _, name := range types.Universe.Names() {
		kind := "func"
		switch types.Universe.Lookup(name).(type) {
		case *types.TypeName:
			kind = "type"
		case *types.Const:
			kind = "const"
		case *types.Nil:
			kind = "nil"
		}
		fmt.Fprintf(w, "%s %s\n", kind, name)
	}
}
