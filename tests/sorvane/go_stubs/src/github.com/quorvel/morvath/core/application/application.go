package application

const (
	ARG_ERROR = iota + 1
	TRANSACTION_ERROR
	INTERNAL_SERVER_ERROR
	RES_NO_FIND_ERROR
	BUSINESS_ERROR
)

type TransactionContext interface {
	StartTransaction() error
	CommitTransaction() error
	RollbackTransaction() error
}

func ThrowError(code int, msg string) error { return nil }

type Message struct {
	Id          int64
	MessageType string
	MessageBody string
}

type MessagePublisher interface {
	PublishMessages(messages []*Message) error
}

type MessageReceiver interface {
	ReceiveMessage(params map[string]interface{}) (bool, error)
}
