package command

type PlaceOrderCommand struct{ CustomerId string }
