package pg

import pg "github.com/go-pg/pg/v9"

type TransactionContext struct {
	PgDd *pg.DB
	PgTx *pg.Tx
}
