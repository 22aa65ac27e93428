/*
 * Declares four generator commands, each as a list of text options closed by Build. Build gets the
 * output base CodePath and a function made by Word, which passes the output folder and the options
 * to codegen::Generate with a fixed word. That word, not the command's name, tells Generate which
 * command ran.
 */
#include "kindrel/cmd/cmd.h"

#include "kindrel/codegen/generate.h"

namespace quorvel::kindrel::cmd {

namespace core = ::quorvel::cmd;

namespace {

// The lambda keeps its own copy of word, because it is called after this function has returned and
// its parameter is gone.
core::ModuleGenerate Word(std::string word) {
  return [word](const std::string& outDir, const ::quorvel::codegen::Options& options) {
    return codegen::Generate(outDir, word, options);
  };
}

}  // namespace

core::CommandPtr NewActorCmd() {
  // actorType starts as entityBehavior; its help text lists the two other values, and nothing at
  // this point checks what was typed.
  return core::GeneratorCommand("akka-actor", "生成基于akka的企业与互联网响应式事件溯源项目Actor行为相关文件")
      .Text("spn", "subProjectName", "", "子模块名称")
      .Text("at", "actorType", "entityBehavior",
            "Actor行为类型.entityBehavior:实体行为,serviceBehavior:代理服务与单一服务行为,shardRepositoryBehavior:"
            "分片实体仓储行为")
      .Text("an", "actorName", "", "名称，生成相关Actor行为")
      .Text("pn", "parentModuleName", "", "父模块名称", true)
      .Build(core::OutputBase::CodePath, Word("actor"));
}

core::CommandPtr NewDomainCmd() {
  return core::GeneratorCommand("akka-domain", "生成基于akka的企业与互联网响应式事件溯源各种領域模型及相关文件")
      .Text("spn", "subProjectName", "", "子模块名称")
      .Text("mn", "modelName", "", "領域模型名称", true)
      .Text("mt", "modelType", "anemicDomainModel", "領域模型类型")
      .Text("pp", "parentPath", "", "領域模型父模块路径")
      .Text("pf", "persistenceFramework", "", "領域模型持久化框架，生成基于框架的模型持久化代码")
      .Build(core::OutputBase::CodePath, Word("domain"));
}

core::CommandPtr NewHttpCmd() {
  return core::GeneratorCommand("akka-http", "生成基于akka的企业与互联网响应式事件溯源项目http协议端口相关文件")
      .Text("spn", "subProjectName", "", "子模块名称")
      .Text("sfn", "serviceParentModuleName", "", "关联服务父模块名称")
      .Text("rn", "routeName", "", "http路由模块名称", true)
      .Text("mn", "modelName", "", "模型名称")
      .Build(core::OutputBase::CodePath, Word("http"));
}

core::CommandPtr NewReadModelCmd() {
  // The short name mn means modelName here as in the domain and http commands.
  return core::GeneratorCommand("akka-read", "生成基于akka的企业与互联网响应式事件溯源读模型相关文件")
      .Text("spn", "subProjectName", "", "子模块名称")
      .Text("mn", "modelName", "", "读模型名称", true)
      .Text("pf", "persistenceFramework", "", "读模型持久化框架，生成基于框架的模型持久化代码")
      .Build(core::OutputBase::CodePath, Word("read"));
}

}  // namespace quorvel::kindrel::cmd
