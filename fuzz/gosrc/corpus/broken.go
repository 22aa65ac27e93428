package p
func f() {
	if x := 1 { y := []int{1
	}
	go g
	a[1:2:] = "abc
