package command

type CreateCustomerCommand struct{ CustomerId, Name string }
type UpdateCustomerCommand struct{ CustomerId, Name string }
type RemoveCustomerCommand struct{ CustomerId string }
