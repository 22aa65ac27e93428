package query

type GetCustomerQuery struct{ CustomerId string }
type ListCustomerQuery struct{ Offset, Limit int }
