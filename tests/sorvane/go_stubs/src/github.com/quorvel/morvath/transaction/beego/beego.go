package beego

import "github.com/astaxie/beego/orm"

type TransactionContext struct {
	Ormer orm.Ormer
}

func (transactionContext *TransactionContext) StartTransaction() error    { return nil }
func (transactionContext *TransactionContext) CommitTransaction() error   { return nil }
func (transactionContext *TransactionContext) RollbackTransaction() error { return nil }

func NewBeegoTransactionContext() *TransactionContext {
	return &TransactionContext{Ormer: orm.NewOrm()}
}
