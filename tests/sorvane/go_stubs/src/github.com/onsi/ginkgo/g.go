package ginkgo

import "testing"

type GinkgoTInterface interface {
	Logf(string, ...interface{})
	Errorf(string, ...interface{})
}

func GinkgoT(optionalOffset ...int) GinkgoTInterface            { return nil }
func Describe(text string, body func()) bool                    { return true }
func Context(text string, body func()) bool                     { return true }
func It(text string, body interface{}, timeout ...float64) bool { return true }
func BeforeEach(body interface{}, timeout ...float64) bool      { return true }
func AfterEach(body interface{}, timeout ...float64) bool       { return true }
func BeforeSuite(body interface{}, timeout ...float64) bool     { return true }
func AfterSuite(body interface{}, timeout ...float64) bool      { return true }
func RunSpecs(t *testing.T, description string) bool            { return true }
func Fail(message string, callerSkip ...int)                    {}
