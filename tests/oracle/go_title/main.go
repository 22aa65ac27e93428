// Reference title casing of type names: prints strings.Title of every input
// line.
package main

import (
	"bufio"
	"fmt"
	"os"
	"strings"
)

func main() {
	sc := bufio.NewScanner(os.Stdin)
	for sc.Scan() {
		fmt.Println(strings.Title(sc.Text()))
	}
}
