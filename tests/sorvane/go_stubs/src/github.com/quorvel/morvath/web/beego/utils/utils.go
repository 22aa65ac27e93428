package utils

import "github.com/astaxie/beego/context"

type JsonResponse map[string]interface{}

func ResponseError(ctx *context.Context, err error) JsonResponse       { return nil }
func ResponseData(ctx *context.Context, data interface{}) JsonResponse { return nil }
