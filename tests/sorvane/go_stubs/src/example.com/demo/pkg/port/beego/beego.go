package beego
