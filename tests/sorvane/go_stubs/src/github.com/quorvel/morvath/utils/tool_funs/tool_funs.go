package tool_funs

func SimpleStructToMap(v interface{}) map[string]interface{} { return nil }
