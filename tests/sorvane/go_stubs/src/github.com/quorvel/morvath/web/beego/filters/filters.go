package filters

import (
	"github.com/astaxie/beego"
	"github.com/quorvel/morvath/log"
)

func CreateRequestBodyFilter() beego.FilterFunc                  { return nil }
func CreateRequstLogFilter(logger log.Logger) beego.FilterFunc   { return nil }
func CreateResponseLogFilter(logger log.Logger) beego.FilterFunc { return nil }
