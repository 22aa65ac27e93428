package pg

import pg "github.com/go-pg/pg/v9"

var DB *pg.DB
