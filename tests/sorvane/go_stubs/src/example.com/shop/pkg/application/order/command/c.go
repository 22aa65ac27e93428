package command

type CreateOrderCommand struct{ OrderId, CustomerId string }
type UpdateOrderCommand struct {
	OrderId string
	Paid    bool
}
type PayOrderCommand struct{ OrderId string }
type RemoveOrderCommand struct{ OrderId string }
