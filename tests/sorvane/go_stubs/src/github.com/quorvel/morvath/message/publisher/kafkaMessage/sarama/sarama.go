package sarama

import (
	"github.com/Shopify/sarama"
	"github.com/quorvel/morvath/core/application"
	"github.com/quorvel/morvath/log"
)

type KafkaSaramaMessagePublisher struct {
	producer sarama.SyncProducer
	logger   log.Logger
}

func (publisher *KafkaSaramaMessagePublisher) PublishMessages(messages []*application.Message) error {
	return nil
}

func NewKafkaSaramaMessagePublisher(kafkaHosts string, logger log.Logger) (*KafkaSaramaMessagePublisher, error) {
	return &KafkaSaramaMessagePublisher{logger: logger}, nil
}
