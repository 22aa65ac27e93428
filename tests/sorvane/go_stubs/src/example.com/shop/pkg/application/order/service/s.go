package service

import (
	"example.com/shop/pkg/application/order/command"
	"example.com/shop/pkg/application/order/query"
)

type OrderService struct{}

func NewOrderService(options map[string]interface{}) *OrderService { return &OrderService{} }
func (s *OrderService) CreateOrder(c *command.CreateOrderCommand) (interface{}, error) {
	return nil, nil
}
func (s *OrderService) GetOrder(c *query.GetOrderQuery) (interface{}, error) { return nil, nil }
func (s *OrderService) UpdateOrder(c *command.UpdateOrderCommand) (interface{}, error) {
	return nil, nil
}
func (s *OrderService) PayOrder(c *command.PayOrderCommand) (interface{}, error) { return nil, nil }
func (s *OrderService) RemoveOrder(c *command.RemoveOrderCommand) (interface{}, error) {
	return nil, nil
}
func (s *OrderService) ListOrder(c *query.ListOrderQuery) (interface{}, error) { return nil, nil }
