package command

type CreateCustomerCommand struct{ Name string }
