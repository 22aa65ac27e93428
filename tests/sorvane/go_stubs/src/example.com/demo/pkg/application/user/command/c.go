package command

type CreateUserCommand struct {
	Name string
	City string
}

type RemoveUserCommand struct {
	Id    int64
	Force bool
}
