package beego

import "github.com/astaxie/beego/orm"

type TransactionContext struct {
	Ormer orm.Ormer
}
