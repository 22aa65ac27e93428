package beego

func TransformDomainModelToBeegoModel(beegoModel interface{}, domainModel interface{}) error {
	return nil
}
func TransformBeegoModelToDomainModel(domainModel interface{}, beegoModel interface{}) error {
	return nil
}
