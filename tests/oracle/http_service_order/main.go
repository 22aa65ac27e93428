// Reference order of HTTP services: reads cases separated by blank lines,
// each line "name<TAB>parent", sorts each case stably with "a before b when
// b's parent is a's name" and prints the names, one case per line, joined by
// "|".
package main

import (
	"bufio"
	"fmt"
	"os"
	"sort"
	"strings"
)

type svc struct{ name, parent string }

func flush(list []svc) {
	sort.SliceStable(list, func(i, j int) bool { return list[j].parent == list[i].name })
	names := make([]string, len(list))
	for i, s := range list {
		names[i] = s.name
	}
	fmt.Println(strings.Join(names, "|"))
}

func main() {
	sc := bufio.NewScanner(os.Stdin)
	var list []svc
	for sc.Scan() {
		line := sc.Text()
		if line == "" {
			flush(list)
			list = nil
			continue
		}
		parts := strings.SplitN(line, "\t", 2)
		list = append(list, svc{parts[0], parts[1]})
	}
}
