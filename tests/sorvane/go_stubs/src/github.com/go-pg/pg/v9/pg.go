package pg

type ColumnScanner interface{}

func Scan(values ...interface{}) ColumnScanner { return nil }

type Result interface{}
type DB struct{}

func (db *DB) QueryOne(model, query interface{}, params ...interface{}) (Result, error) {
	return nil, nil
}
func (db *DB) Exec(query interface{}, params ...interface{}) (Result, error) { return nil, nil }
