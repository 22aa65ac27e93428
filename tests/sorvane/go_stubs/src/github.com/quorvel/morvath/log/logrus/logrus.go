package logrus

import "github.com/quorvel/morvath/log"

type LogrusLogger struct{}

func (l *LogrusLogger) SetServiceName(serviceName string)                   {}
func (l *LogrusLogger) SetLevel(level string)                               {}
func (l *LogrusLogger) Trace(msg string, appends ...map[string]interface{}) {}
func (l *LogrusLogger) Debug(msg string, appends ...map[string]interface{}) {}
func (l *LogrusLogger) Info(msg string, appends ...map[string]interface{})  {}
func (l *LogrusLogger) Warn(msg string, appends ...map[string]interface{})  {}
func (l *LogrusLogger) Error(msg string, appends ...map[string]interface{}) {}
func (l *LogrusLogger) Fatal(msg string, appends ...map[string]interface{}) {}
func (l *LogrusLogger) Panic(msg string, appends ...map[string]interface{}) {}

var _ log.Logger = (*LogrusLogger)(nil)

func NewLogrusLogger() *LogrusLogger { return &LogrusLogger{} }
