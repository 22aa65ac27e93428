package query

type GetCustomerQuery struct{ Id string }
