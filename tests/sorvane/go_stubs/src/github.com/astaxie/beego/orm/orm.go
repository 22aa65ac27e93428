package orm

func RegisterModel(models ...interface{}) {}

type Ormer interface {
	Insert(md interface{}) (int64, error)
	Update(md interface{}, cols ...string) (int64, error)
	Delete(md interface{}, cols ...string) (int64, error)
	QueryTable(ptrStructOrTableName interface{}) QuerySeter
}

type QuerySeter interface {
	Filter(string, ...interface{}) QuerySeter
	Offset(offset interface{}) QuerySeter
	Limit(limit interface{}, args ...interface{}) QuerySeter
	OrderBy(exprs ...string) QuerySeter
	Count() (int64, error)
	All(container interface{}, cols ...string) (int64, error)
	One(container interface{}, cols ...string) error
}

func NewOrm() Ormer { return nil }

type DriverType int

const (
	DRMySQL DriverType = iota + 1
	DRSqlite
	DROracle
	DRPostgres
	DRTiDB
)

func RegisterDriver(driverName string, typ DriverType) error { return nil }

func RegisterDataBase(aliasName, driverName, dataSource string, params ...int) error { return nil }

func RunSyncdb(name string, force bool, verbose bool) error { return nil }
