package service

import (
	"example.com/shop/pkg/application/order/command"
	"example.com/shop/pkg/application/order/query"
)

type OrderService struct{}

func NewOrderService(options map[string]interface{}) *OrderService                   { return &OrderService{} }
func (s *OrderService) PlaceOrder(c *command.PlaceOrderCommand) (interface{}, error) { return nil, nil }
func (s *OrderService) ListOrders(c *query.ListOrdersQuery) (interface{}, error)     { return nil, nil }
