package query

type GetOrderQuery struct{ OrderId string }
type ListOrderQuery struct {
	CustomerId    string
	Offset, Limit int
}
