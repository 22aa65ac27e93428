package context

type BeegoInput struct{}

func (i *BeegoInput) GetData(key interface{}) interface{} { return nil }

type Context struct{ Input *BeegoInput }
