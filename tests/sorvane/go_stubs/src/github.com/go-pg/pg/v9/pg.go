package pg

import (
	"context"

	"github.com/go-pg/pg/v9/orm"
)

type ColumnScanner interface{}

func Scan(values ...interface{}) ColumnScanner { return nil }

type ArrayValue interface{}

func Array(v interface{}) ArrayValue { return nil }

type Result interface{}
type DB struct{}

func (db *DB) QueryOne(model, query interface{}, params ...interface{}) (Result, error) {
	return nil, nil
}
func (db *DB) Exec(query interface{}, params ...interface{}) (Result, error) { return nil, nil }

type Tx struct{}

func (tx *Tx) QueryOne(model, query interface{}, params ...interface{}) (Result, error) {
	return nil, nil
}
func (tx *Tx) Model(model ...interface{}) *orm.Query { return nil }

type Options struct {
	Addr     string
	User     string
	Password string
	Database string
}

func Connect(opt *Options) *DB { return &DB{} }

type QueryEvent struct {
	Query  interface{}
	Params []interface{}
}

func (e *QueryEvent) FormattedQuery() (string, error) { return "", nil }

type QueryHook interface {
	BeforeQuery(c context.Context, q *QueryEvent) (context.Context, error)
	AfterQuery(c context.Context, q *QueryEvent) error
}

func (db *DB) AddQueryHook(hook QueryHook) {}

func (db *DB) CreateTable(model interface{}, opt *orm.CreateTableOptions) error { return nil }

func (db *DB) Begin() (*Tx, error) { return &Tx{}, nil }

func (tx *Tx) Commit() error   { return nil }
func (tx *Tx) Rollback() error { return nil }
