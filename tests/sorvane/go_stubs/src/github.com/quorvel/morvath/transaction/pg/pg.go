package pg

import pg "github.com/go-pg/pg/v9"

type TransactionContext struct {
	PgDd *pg.DB
	PgTx *pg.Tx
}

func (transactionContext *TransactionContext) StartTransaction() error    { return nil }
func (transactionContext *TransactionContext) CommitTransaction() error   { return nil }
func (transactionContext *TransactionContext) RollbackTransaction() error { return nil }

func NewPGTransactionContext(pgDd *pg.DB) *TransactionContext {
	return &TransactionContext{PgDd: pgDd}
}
