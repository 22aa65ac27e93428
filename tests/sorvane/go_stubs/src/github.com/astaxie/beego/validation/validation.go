package validation

type Error struct {
	Key     string
	Message string
}

type Validation struct {
	Errors []*Error
}

type ValidFormer interface {
	Valid(*Validation)
}

func (v *Validation) Valid(obj interface{}) (bool, error) {
	if form, ok := obj.(ValidFormer); ok {
		form.Valid(v)
	}
	return len(v.Errors) == 0, nil
}

func (v *Validation) SetError(fieldName string, errMsg string) *Error {
	e := &Error{Key: fieldName, Message: errMsg}
	v.Errors = append(v.Errors, e)
	return e
}
