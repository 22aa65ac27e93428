package gomega

type Matcher interface {
	Match(actual interface{}) (bool, error)
}
type Assertion interface {
	NotTo(m Matcher, optionalDescription ...interface{}) bool
}

func RegisterFailHandler(handler func(message string, callerSkip ...int)) {}
func Expect(actual interface{}, extra ...interface{}) Assertion           { return nil }
func HaveOccurred() Matcher                                               { return nil }
func BeZero() Matcher                                                     { return nil }
