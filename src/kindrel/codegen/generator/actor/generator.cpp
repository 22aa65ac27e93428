/*
 * Turns one service of the design into the Scala files of its actor behaviours. The options choose
 * the service and the kind of actor; Gen looks up the service, its model and the project, runs the
 * checks, then fills one record per file and renders it. The first failure ends the run with an
 * error in place of the files gathered so far, so a caller gets the whole set or none.
 */
#include "kindrel/codegen/generator/actor/generator.h"

#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::actor {

namespace base = ::quorvel::platform::base;

namespace common = codefiles::common;
using ::quorvel::codegen::File;
namespace expr = ::quorvel::dsl::expr;

// The texts are stored without checks; Gen judges them once the design is at hand.
std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->actorType = layout::OptionText(options, "actorType");
  g->actorName = layout::OptionText(options, "actorName");
  g->parentModuleName = layout::OptionText(options, "parentModuleName");
  return g;
}

namespace {

// Everything the behaviours of one service name, checked before the first
// file is built.
base::Status CheckNames(const expr::ServiceExpr& service, const expr::ProjectExpr* project,
                        const std::string& subProjectName, const std::string& parentModuleName) {
  // The project and module path are checked before the names inside the service, so a wrong option
  // is reported ahead of a wrong design name.
  if (auto st = layout::CheckProject(project, subProjectName); !st) return st;
  if (auto st = layout::CheckModulePath("父模块名称(--pn)", parentModuleName); !st) return st;
  if (auto st = layout::CheckEntityName("服务名称", service.Name); !st) return st;
  for (const expr::MethodExpr* method : service.Methods) {
    if (auto st = layout::CheckDesignName("方法名称", method->Name); !st) return st;
    // A method without a payload is passed on as a null object, as is one whose payload type is
    // not an object.
    const expr::Object* payload = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
    if (auto st = layout::CheckFields("方法" + method->Name + "的字段名称", payload); !st) return st;
  }
  return base::Ok();
}

// The payload fields the entity's messages carry beside their reply address
// and, for a command, its event beside the event's time; the service
// behaviours pass the reply address by name beside them.
base::Status CheckPayloadNames(const expr::ServiceExpr& service, bool entity) {
  // Only the list method's name is built from this; for "order" it is "listOrder", which has no
  // entity message and so reserves nothing in the entity run.
  const std::string U = layout::FirstUpper(service.Name);
  for (expr::MethodExpr* method : service.Methods) {
    const bool message = method->Name != "list" + U;
    const bool command = method->Type == "command";
    // In the entity run "createOrder" as a command reserves replyTo and occurredOn, while
    // "getOrder" as a query reserves replyTo alone. In the service run only commands sent to the
    // entity reserve replyTo, since queries do not mix payload names with it in one argument list.
    std::vector<std::string> taken;
    if (entity && message) taken.push_back("replyTo");
    if (entity && message && command) taken.push_back("occurredOn");
    if (!entity && command && !fields::AnswersWithList(method)) taken.push_back("replyTo");
    if (auto st = fields::CheckPayloadNotTaken(method, taken); !st) return st;
  }
  return base::Ok();
}

// The shard repository keys the entities by the model's identifier.
base::Status CheckModelId(const expr::ServiceExpr& service, expr::CustomType* schema) {
  // The identifier's name comes from the service but is looked up in the model, so the two have to
  // agree on it.
  const std::string id = fields::EntityIdName(&service);
  if (auto st = fields::CheckModelId(schema, id); !st) return st;
  // The map of the entities is keyed by it, as a plain text.
  const fields::Field* f = fields::Find(fields::ModelFields(schema), id);
  if (f == nullptr || f->Type != "String") {
    return base::Error{"模型" + schema->Name() + "缺少必填的字符串字段" + id};
  }
  return base::Ok();
}

}  // namespace

base::Result<std::vector<File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<File> files;
  auto* root = layout::DesignRoot(roots);
  // Without a design root the result is an empty list and not an error, whereas an unknown service
  // name below is an error.
  if (root == nullptr) return files;
  auto* service = root->Service(actorName);
  if (service == nullptr) return base::Error{"设计中没有名为" + actorName + "的服务"};
  // The model is found by the service's name and may be null here; the serviceBehavior branch
  // works without one.
  auto* schema = root->Schema(service->Name);
  auto* project = root->Project;
  if (project == nullptr) return base::Error{"设计中没有项目"};
  // An actor type outside these three skips the checks, matches no branch below and gives an empty
  // list. A new type has to be added both here and to the branches, or its names go unchecked.
  const bool writes = actorType == "entityBehavior" || actorType == "serviceBehavior" ||
                      actorType == "shardRepositoryBehavior";
  if (writes) {
    if (auto st = CheckNames(*service, project, subProjectName, parentModuleName); !st) return st.error();
    if (auto st = layout::CheckMethodRoles(*service); !st) return st.error();
  }
  // Called first in the two branches that use the model, before schema is handed to anything that
  // reads it.
  auto needSchema = [&]() -> base::Status {
    if (schema == nullptr) return base::Error{"设计中没有与服务" + service->Name + "同名的模型"};
    return base::Ok();
  };

  // Shared by the service and shard repository branches, which differ only in the kind. The file
  // is appended only after its record has loaded.
  auto addProxy = [&](common::ProxyKind kind) -> base::Status {
    common::ProxyServiceBehaviorData proxy;
    if (auto st = proxy.LoadFrom(service, project, subProjectName, parentModuleName, kind); !st) return st;
    files.push_back(common::ProxyServiceBehaviorFile(proxy));
    return base::Ok();
  };

  if (actorType == "entityBehavior") {
    if (auto st = needSchema(); !st) return st.error();
    if (auto st = CheckPayloadNames(*service, true); !st) return st.error();
    common::DomainEntityBehaviorData data;
    if (auto st = data.LoadFrom(service, schema, project, subProjectName, parentModuleName); !st) return st.error();
    files.push_back(common::DomainEntityBehaviorFile(data));
  } else if (actorType == "serviceBehavior") {
    if (auto st = CheckPayloadNames(*service, false); !st) return st.error();
    // The proxy comes first, then one file per method: a service with five methods gives six
    // files.
    if (auto st = addProxy(common::ProxyKind::Service); !st) return st.error();
    for (auto* method : service->Methods) {
      // A fresh record for each method, so no field carries over from the one before.
      common::SingleServiceBehaviorData data;
      if (auto st = data.LoadFrom(method, project, subProjectName, parentModuleName); !st) return st.error();
      files.push_back(common::SingleServiceBehaviorFile(data));
    }
  } else if (actorType == "shardRepositoryBehavior") {
    if (auto st = needSchema(); !st) return st.error();
    // Run before any file is built, because the repository's map depends on the model's
    // identifier.
    if (auto st = CheckModelId(*service, schema); !st) return st.error();
    common::ShardRepositoryBehaviorData repo;
    if (auto st = repo.LoadFrom(service, schema, project, subProjectName); !st) return st.error();
    files.push_back(common::ShardRepositoryBehaviorFile(repo));
    // Here the proxy follows the repository file, so five methods give seven files in all.
    if (auto st = addProxy(common::ProxyKind::ShardRepository); !st) return st.error();
    for (auto* method : service->Methods) {
      common::ShardRepositorySingleServiceBehaviorData data;
      if (auto st = data.LoadFrom(method, schema, project, subProjectName, parentModuleName); !st) return st.error();
      files.push_back(common::ShardRepositorySingleServiceBehaviorFile(data));
    }
  }
  return files;
}

}  // namespace quorvel::kindrel::codegen::generator::actor
