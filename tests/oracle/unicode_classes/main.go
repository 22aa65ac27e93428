// Prints Go's Unicode classes and simple case mappings for every code point
// that Go's tables assign to a general category, one line per code point:
//   <cp hex> <flags> <lower hex> <upper hex>
// flags: L letter, D digit, l lower, u upper, s space ("-" for none).
package main

import (
	"bufio"
	"fmt"
	"os"
	"unicode"
)

func assigned(r rune) bool {
	for _, t := range unicode.Categories {
		if unicode.Is(t, r) {
			return true
		}
	}
	return false
}

func main() {
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for r := rune(0); r <= unicode.MaxRune; r++ {
		flags := ""
		if unicode.IsLetter(r) {
			flags += "L"
		}
		if unicode.IsDigit(r) {
			flags += "D"
		}
		if unicode.IsLower(r) {
			flags += "l"
		}
		if unicode.IsUpper(r) {
			flags += "u"
		}
		if unicode.IsSpace(r) {
			flags += "s"
		}
		lo, up := unicode.ToLower(r), unicode.ToUpper(r)
		if !assigned(r) {
			continue
		}
		if flags == "" {
			flags = "-"
		}
		fmt.Fprintf(w, "%x %s %x %x\n", r, flags, lo, up)
	}
}
