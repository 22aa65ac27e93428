/*
 * Declares each command as a chain of text flags that ends in Build, which receives the CodePath
 * output base and the action to run. That action comes from Word and passes the output folder and
 * options on to Generate, along with the command's word. Generate picks its generator by comparing
 * that word, so the spelling here and there must stay the same.
 */
#include "sorvane/cmd/commands.h"

#include "sorvane/codegen/generate.h"

namespace quorvel::sorvane::cmd {

namespace qcmd = ::quorvel::cmd;

namespace {

qcmd::ModuleGenerate Word(const std::string& word) {
  // The lambda keeps its own copy of word because it outlives this call. Plain codegen means
  // sorvane's own namespace here, hence the leading :: on the core's Options.
  return [word](const std::string& outDir, const ::quorvel::codegen::Options& options) {
    return codegen::Generate(outDir, word, options);
  };
}

}  // namespace

qcmd::CommandPtr NewProjectCmd() {
  return qcmd::GeneratorCommand("go-project", "生成golang企业与互联网通用项目代码脚手架")
      .Text("wf", "webFramework", "", "输入端口web框架，默认不生成web框架脚手架代码")
      .Text("pf", "persistenceFramework", "", "数据持久化框架，默认不生成数据持久化脚手架代码")
      .Text("mf", "momFramework", "", "输入端口消息中间件框架，默认不生成消息中间件输入端口脚手架代码")
      .Text("dw", "deployWay", "k8s", "项目部署方式")
      .Build(qcmd::OutputBase::CodePath, Word("go-project"));
}

qcmd::CommandPtr NewDomainCmd() {
  return qcmd::GeneratorCommand("domain", "生成golang企业与互联网通用项目各种領域模型及相关文件")
      .Text("mn", "modelName", "", "領域模型名称", true)
      .Text("mt", "modelType", "entity", "領域模型类型")
      .Text("pp", "parentPath", "", "領域模型父模块路径")
      .Text("pf", "persistenceFramework", "", "領域模型持久化框架，生成基于框架的模型持久化代码")
      .Build(qcmd::OutputBase::CodePath, Word("domain"));
}

qcmd::CommandPtr NewServiceCmd() {
  return qcmd::GeneratorCommand("service", "生成golang项目应用服务相关文件")
      .Text("sn", "serviceName", "", "服务名称", true)
      .Text("pn", "parentModuleName", "", "服务父模块名称", true)
      .Build(qcmd::OutputBase::CodePath, Word("service"));
}

qcmd::CommandPtr NewHttpCmd() {
  return qcmd::GeneratorCommand("http", "生成golang项目http协议端口相关文件")
      .Text("sn", "schemaName", "", "关联schema名称")
      .Text("sfn", "serviceParentModuleName", "", "关联服务父模块名称", true)
      .Text("rn", "routeName", "", "http路由模块名称", true)
      .Text("wf", "webFramework", "beego", "web框架，默认使用beego框架")
      .Build(qcmd::OutputBase::CodePath, Word("http"));
}

}  // namespace quorvel::sorvane::cmd
