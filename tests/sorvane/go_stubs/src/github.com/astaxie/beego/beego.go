package beego

import (
	"github.com/astaxie/beego/context"
	"net/http"
)

type Controller struct {
	Ctx  *context.Context
	Data map[interface{}]interface{}
}

func (c *Controller) GetString(key string, def ...string) string           { return "" }
func (c *Controller) GetStrings(key string, def ...[]string) []string      { return nil }
func (c *Controller) GetInt(key string, def ...int) (int, error)           { return 0, nil }
func (c *Controller) GetInt32(key string, def ...int32) (int32, error)     { return 0, nil }
func (c *Controller) GetInt64(key string, def ...int64) (int64, error)     { return 0, nil }
func (c *Controller) GetUint32(key string, def ...uint32) (uint32, error)  { return 0, nil }
func (c *Controller) GetUint64(key string, def ...uint64) (uint64, error)  { return 0, nil }
func (c *Controller) GetBool(key string, def ...bool) (bool, error)        { return false, nil }
func (c *Controller) GetFloat(key string, def ...float64) (float64, error) { return 0, nil }
func (c *Controller) ServeJSON(encoding ...bool)                           {}

type ControllerInterface interface{ ServeJSON(encoding ...bool) }
type ControllerRegister struct{}

func (p *ControllerRegister) ServeHTTP(rw http.ResponseWriter, r *http.Request) {}

type App struct{ Handlers *ControllerRegister }

var BeeApp *App

func Router(rootpath string, c ControllerInterface, mappingMethods ...string) *App { return BeeApp }

type FilterFunc func(*context.Context)

const (
	BeforeStatic = iota
	BeforeRouter
	BeforeExec
	AfterExec
	FinishRouter
)

func InsertFilter(pattern string, pos int, filter FilterFunc, params ...bool) *App { return BeeApp }

func Run(params ...string) {}
