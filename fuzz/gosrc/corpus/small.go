package p
/* c */ var x = f(a,
	b) // d
const (
	A = iota
	B
)
