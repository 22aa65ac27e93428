package service

import (
	"example.com/demo/pkg/application/user/command"
	"example.com/demo/pkg/application/user/query"
)

type UserService struct{}

func NewUserService(options map[string]interface{}) *UserService { return &UserService{} }

func (s *UserService) CreateUser(c *command.CreateUserCommand) (interface{}, error) { return nil, nil }
func (s *UserService) GetUser(c *query.GetUserQuery) (interface{}, error)           { return nil, nil }
func (s *UserService) ListUser(c *query.ListUserQuery) (interface{}, error)         { return nil, nil }
func (s *UserService) RemoveUser(c *command.RemoveUserCommand) (interface{}, error) { return nil, nil }
func (s *UserService) Search(c *query.SearchQuery) (interface{}, error)             { return nil, nil }
