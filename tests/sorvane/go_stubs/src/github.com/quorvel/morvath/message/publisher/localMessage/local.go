package localMessage

import "github.com/quorvel/morvath/core/application"

type LocalMessagePublisher struct{}

func (publisher *LocalMessagePublisher) PublishMessages(messages []*application.Message) error {
	return nil
}

func NewLocalMessagePublisher(storeType string, storeOptions map[string]interface{}) (*LocalMessagePublisher, error) {
	return &LocalMessagePublisher{}, nil
}
