package orm

type Result interface{}

type Query struct{}

func (q *Query) Where(condition string, params ...interface{}) *Query { return q }
func (q *Query) WherePK() *Query                                      { return q }
func (q *Query) Offset(n int) *Query                                  { return q }
func (q *Query) Limit(n int) *Query                                   { return q }
func (q *Query) Order(orders ...string) *Query                        { return q }
func (q *Query) First() error                                         { return nil }
func (q *Query) Delete(values ...interface{}) (Result, error)         { return nil, nil }
func (q *Query) SelectAndCount(values ...interface{}) (int, error)    { return 0, nil }

type CreateTableOptions struct {
	Temp          bool
	IfNotExists   bool
	FKConstraints bool
}
