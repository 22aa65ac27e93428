package localMessage

type LocalMessageReceiver struct{}

func (receiver *LocalMessageReceiver) ReceiveMessage(params map[string]interface{}) (bool, error) {
	return false, nil
}

func NewLocalMessageReceiver(converterType string, converterOptions map[string]interface{}, storeType string, storeOptions map[string]interface{}) (*LocalMessageReceiver, error) {
	return &LocalMessageReceiver{}, nil
}
