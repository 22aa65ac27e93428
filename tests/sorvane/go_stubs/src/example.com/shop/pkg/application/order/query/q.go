package query

type ListOrdersQuery struct {
	CustomerId    string
	Offset, Limit int
}
