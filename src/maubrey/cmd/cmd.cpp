/*
 * Describes the design-file sub-commands on the command line: each function lists one command's
 * options and ends in Build, which gets the zints output base and a callback from Word. The
 * callback passes the output folder, the fixed command word and the option values to
 * codegen::Generate, which picks the generator by that word. The long option names double as the
 * keys looked up there, so renaming one here means renaming it in those lookups too.
 */
#include "maubrey/cmd/cmd.h"

#include <string>

#include "maubrey/codegen/generate.h"

namespace quorvel::maubrey::cmd {

using quorvel::cmd::CommandPtr;
using quorvel::cmd::GeneratorCommand;
using quorvel::cmd::OutputBase;

namespace {

// The lambda holds its own copy of word because it outlives this call; a captured reference would
// dangle by the time the command runs.
quorvel::cmd::ModuleGenerate Word(const std::string& word) {
  return [word](const std::string& outDir, const quorvel::codegen::Options& options) {
    return codegen::Generate(outDir, word, options);
  };
}

}  // namespace

CommandPtr NewProjectCmd() {
  return GeneratorCommand("zint-dsl-project", "生成应用描述语言zint包脚手架")
      .Text("pn", "projectName", "", "project名称", true)
      .Text("pd", "projectDescription", "project描述说明", "project描述说明")
      .Text("rp", "repositoryPath", "project源码仓库地址", "project源码仓库地址")
      .Text("cn", "contactName", "project联系人", "project联系人", true)
      .Text("ce", "contactEmail", "project联系邮箱", "project联系邮箱")
      .Bool("as", "isLoadDefaultAttributes", true, "是否导入默认公共Attributes")
      .Build(OutputBase::ZintsPath, Word("project"));
}

// apiName becomes the file name, so orders with type http gives api/http/orders.yaml, while
// serviceName only goes into the file's text and its base path.
CommandPtr NewApiCmd() {
  return GeneratorCommand("zint-dsl-api", "生成应用描述语言Api相关文件")
      .Text("at", "apiType", "http", "api类型：http;grpc;graphql，默认值http")
      .Text("an", "apiName", "", "api名称", true)
      .Text("sn", "serviceName", "", "相关服务名称", true)
      .Bool("curd", "isBaseCurd", false, "是否包含curd接口，默认值不包含")
      .Build(OutputBase::ZintsPath, Word("api"));
}

CommandPtr NewServiceCmd() {
  return GeneratorCommand("zint-dsl-service", "生成应用描述语言Service相关文件")
      .Text("sn", "serviceName", "", "service名称", true)
      .Text("sd", "serviceDescription", "service描述说明", "service描述说明")
      .Text("mn", "methodName", "", "method名称,当名称为CURD特殊字符串，生成相应基础curd应用描述文件", true)
      .Text("md", "methodDescription", "method描述说明", "method描述说明")
      .Text("mt", "methodType", "c", "method类型：c命令q查询")
      .List("pars", "payloadAttributeRefs", {}, "payload字段attribute引用名列表")
      .List("pans", "payloadAttributeNames", {}, "payload字段attribute名称列表")
      .List("rars", "resultAttributeRefs", {}, "result字段attribute引用名列表")
      .List("rans", "resultAttributeNames", {}, "result字段attribute名称列表")
      .Build(OutputBase::ZintsPath, Word("service"));
}

CommandPtr NewSchemaCmd() {
  return GeneratorCommand("zint-dsl-schema", "生成应用描述语言Schema文件")
      .Text("sn", "schemaName", "", "schema名称", true)
      .Text("sd", "schemaDescription", "schema描述说明", "schema描述说明")
      .List("ars", "attributeRefs", {}, "attribute引用名列表")
      .List("ans", "attributeNames", {}, "attribute名称列表")
      .Build(OutputBase::ZintsPath, Word("schema"));
}

// With the default type options the file's type entry reads primitive: string. For the name id, an
// empty folderName gives attributes/id.yaml and the folderName user gives attributes/user/id.yaml.
CommandPtr NewAttributeCmd() {
  return GeneratorCommand("zint-dsl-attribute", "生成应用描述语言Attribute文件")
      .Text("afn", "folderName", "", "attribute所在文件夹名称")
      .Text("an", "attributeName", "", "attribute名称", true)
      .Text("ad", "attributeDescription", "attribute描述说明", "attribute描述说明")
      .Text("atk", "attributeTypeKey", "primitive", "attribute类型:primitive,array,schema")
      .Text("atv", "attributeTypeValue", "string", "attribute具体类型值")
      .Build(OutputBase::ZintsPath, Word("attribute"));
}

}  // namespace quorvel::maubrey::cmd
