package query

import "time"

type GetUserQuery struct{ Id int64 }

type ListUserQuery struct{ Offset, Limit int }

type SearchQuery struct {
	Type  string
	Flag  bool
	Count uint
	Ratio float32
	At    time.Time
	Raw   []byte
	Tags  []string
	Data  int64
	Lines []int
}
