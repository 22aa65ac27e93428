package pg

import "github.com/go-pg/pg/v9/orm"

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
