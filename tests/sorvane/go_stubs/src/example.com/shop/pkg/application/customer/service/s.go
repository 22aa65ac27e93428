package service

import (
	"example.com/shop/pkg/application/customer/command"
	"example.com/shop/pkg/application/customer/query"
)

type CustomerService struct{}

func NewCustomerService(options map[string]interface{}) *CustomerService { return &CustomerService{} }
func (s *CustomerService) CreateCustomer(c *command.CreateCustomerCommand) (interface{}, error) {
	return nil, nil
}
func (s *CustomerService) GetCustomer(c *query.GetCustomerQuery) (interface{}, error) {
	return nil, nil
}
func (s *CustomerService) UpdateCustomer(c *command.UpdateCustomerCommand) (interface{}, error) {
	return nil, nil
}
func (s *CustomerService) RemoveCustomer(c *command.RemoveCustomerCommand) (interface{}, error) {
	return nil, nil
}
func (s *CustomerService) ListCustomer(c *query.ListCustomerQuery) (interface{}, error) {
	return nil, nil
}
