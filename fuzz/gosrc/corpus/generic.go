package p

import (
	"fmt"
	_ "embed"

	x "example.com/y/z" // z
)

type List[T any] struct{ next *List[T]; val T }
type Num interface{ ~int | ~float64 }
type A [N]int

func Sum[T Num](xs ...T) (s T) {
	for _, v := range xs {
		s += v
	}
	return
}

func (l *List[T]) Push(v T) { l.next = &List[T]{val: v} }

func main() {
	ch := make(chan<- int, 1)
	select {
	case ch <- 1:
	default:
	}
	switch v := any(1).(type) {
	case int, nil:
		fmt.Println(v, x.Z, 0x1p-2, 1_000i, '\n', `raw`)
	}
L:
	goto L
}
