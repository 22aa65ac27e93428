package sarama

import (
	"github.com/Shopify/sarama"
	"github.com/quorvel/morvath/log"
)

func StartConsume(kafkaHosts string, groupId string, messageHandlerMap map[string]func(message *sarama.ConsumerMessage) error, logger log.Logger) {
}
