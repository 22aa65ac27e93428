// Package mysql registers the MySQL driver with database/sql when imported.
package mysql
