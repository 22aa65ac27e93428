package httpexpect

type LoggerReporter interface {
	Logf(string, ...interface{})
	Errorf(string, ...interface{})
}
type Expect struct{}

func New(t LoggerReporter, baseURL string) *Expect { return nil }

type Request struct{}

func (e *Expect) Request(method, path string, pathargs ...interface{}) *Request { return nil }
func (e *Expect) GET(path string, pathargs ...interface{}) *Request             { return nil }
func (e *Expect) HEAD(path string, pathargs ...interface{}) *Request            { return nil }
func (e *Expect) POST(path string, pathargs ...interface{}) *Request            { return nil }
func (e *Expect) PUT(path string, pathargs ...interface{}) *Request             { return nil }
func (e *Expect) PATCH(path string, pathargs ...interface{}) *Request           { return nil }
func (e *Expect) DELETE(path string, pathargs ...interface{}) *Request          { return nil }
func (e *Expect) OPTIONS(path string, pathargs ...interface{}) *Request         { return nil }
func (r *Request) WithJSON(object interface{}) *Request                         { return r }
func (r *Request) WithQuery(key string, value interface{}) *Request             { return r }

type Response struct{}

func (r *Request) Expect() *Response            { return nil }
func (r *Response) Status(status int) *Response { return r }

type Value struct{}
type Object struct{}
type Array struct{}

func (r *Response) JSON(options ...interface{}) *Value                { return nil }
func (v *Value) Object() *Object                                      { return nil }
func (v *Value) Array() *Array                                        { return nil }
func (o *Object) ContainsKey(key string) *Object                      { return o }
func (o *Object) ValueEqual(key string, value interface{}) *Object    { return o }
func (o *Object) ValueNotEqual(key string, value interface{}) *Object { return o }
func (o *Object) Value(key string) *Value                             { return nil }
