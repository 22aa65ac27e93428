// The proxy service behaviour: receives every method's request and hands it
// to a short-lived behaviour spawned for that one request.
#include "codegen/policy/policy.h"
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"
#include "platform/gostr/gostr.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// The output has one case for each method loaded. The child is spawned without a name because
// requests of one kind can overlap, and a fixed name would clash while an earlier child still
// runs. The message is forwarded unchanged, so the child answers the replyTo inside it, and the
// proxy keeps no state between requests.
constexpr std::string_view kProxyTemplate = R"(object {{ .FirstUpperName }}ServiceBehavior {

  def apply({{ .ApplyParams }}): Behavior[Any] =
    Behaviors.setup { context =>
      Behaviors.receiveMessage {
{{- range .SingleServiceBehaviorDatas }}
        case {{ .CaseName }}: {{ .FirstUpperName }}{{ .SingleServiceType }} =>
          val {{ scalaName .FirstLowerName "ActorRef" }} = context.spawnAnonymous({{ .FirstUpperName }}Behavior({{ .BehaviorArgs }}))
          {{ scalaName .FirstLowerName "ActorRef" }} ! {{ .CaseName }}
          Behaviors.same
{{- end }}
      }
    }
}
)";

std::string Id(const std::string& name) { return ::quorvel::codegen::policy::ScalaIdentifier(name); }

}  // namespace

// Returns the first error met, with the fields filled so far left as they are, so the data is fit
// for rendering only after Ok. The kind decides which references the proxy takes.
base::Status ProxyServiceBehaviorData::LoadFrom(expr::ServiceExpr* service, expr::ProjectExpr* project,
                                                const std::string& subProjectName,
                                                const std::string& parentModuleName, ProxyKind kind) {
  FirstUpperName = layout::FirstUpper(service->Name);
  FirstLowerName = service->Name;
  const std::string& U = FirstUpperName;
  const std::string& u = FirstLowerName;
  auto placed = layout::Place(project->Name, subProjectName,
                              layout::SubFolder("actor/behaviors/application", parentModuleName),
                              U + "ServiceBehavior.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  // The loop appends, so loading into the same object twice would otherwise repeat the earlier
  // methods as extra cases.
  SingleServiceBehaviorDatas.clear();
  // The behaviours of the methods are made with different references: the
  // entity's shard region, a repository, or the shard repository. The
  // proxy takes the ones its behaviours need and hands each behaviour its
  // own.
  bool needsRepository = false;
  bool needsEntity = false;
  for (auto* method : service->Methods) {
    singleServiceBehaviorData d;
    d.FirstUpperName = layout::FirstUpper(method->Name);
    d.FirstLowerName = method->Name;
    d.SingleServiceType = layout::FirstUpper(method->Type);
    if (kind == ProxyKind::Service) {
      // For a service named order, a method that answers with a list gets OrderRepositoryActorRef,
      // and other methods get orderShardRegion.
      if (!fields::AnswersWithList(method)) {
        d.BehaviorArgs = Id(u + "ShardRegion");
      } else {
        d.BehaviorArgs = Id(U + "RepositoryActorRef");
        needsRepository = true;
      }
    } else {
      // A creation also asks the generic entity behaviour.
      d.BehaviorArgs = Id(u + "RepositoryShardRegion");
      // For order, only the exact name createOrder matches, and its arguments become
      // entityShardRegion, orderRepositoryShardRegion. They are passed by position, so the order
      // must stay that of the apply generated for creations, which decides on a creation by the
      // same name test.
      if (method->Name == "create" + U) {
        d.BehaviorArgs = "entityShardRegion, " + d.BehaviorArgs;
        needsEntity = true;
      }
    }
    SingleServiceBehaviorDatas.push_back(std::move(d));
  }
  if (kind == ProxyKind::Service) {
    ApplyParams = Id(u + "ShardRegion") + ": ActorRef[" + U + "EntityBehavior.InMessage]";
    // The parameter is added only when some method lists, so a proxy without such a method does
    // not ask its caller for a repository.
    if (needsRepository) ApplyParams += ", " + Id(U + "RepositoryActorRef") + ": ActorRef[" + U + "RepositoryBehavior.InMessage]";
    auto entity = layout::EntityBehaviorImport(project->Name, subProjectName, parentModuleName, U);
    if (!entity) return entity.error();
    Import = *entity;
  } else {
    ApplyParams = Id(u + "RepositoryShardRegion") + ": ActorRef[Shard" + U + "RepositoryBehavior.InMessage]";
    auto repository = ShardRepositoryImport(project, subProjectName, U);
    if (!repository) return repository.error();
    Import = *repository;
    if (needsEntity) {
      // Put in front, so that the proxy's own parameters follow the same order as the creation
      // behaviour's.
      ApplyParams = "entityShardRegion: ActorRef[EntityEntityBehavior.InMessage], " + ApplyParams;
      auto generic = GenericEntityBehaviorImport(project, subProjectName);
      if (!generic) return generic.error();
      GenericImport = *generic;
    }
  }
  return base::Ok();
}

std::string singleServiceBehaviorData::CaseName() const {
  // The namespace is spelled out because this method hides the free function of the same name. The
  // method name and type are joined first, so createOrder with type command gives
  // createOrderCommand.
  return common::CaseName(FirstLowerName + SingleServiceType);
}

File ProxyServiceBehaviorFile(const ProxyServiceBehaviorData& data) {
  std::vector<std::string> imports = {"akka.actor.typed.scaladsl.Behaviors", "akka.actor.typed.{ActorRef, Behavior}"};
  for (const auto& d : data.SingleServiceBehaviorDatas) {
    // The template names the request types bare, so each is imported from inside its behaviour
    // object, such as CreateOrderBehavior.CreateOrderCommand. The behaviour object itself needs no
    // import, being in the proxy's package.
    imports.push_back(platform::gostr::Format("%s.%sBehavior.%s%s", data.PackName, d.FirstUpperName,
                                              d.FirstUpperName, d.SingleServiceType));
  }
  imports.push_back(data.Import);
  if (!data.GenericImport.empty()) imports.push_back(data.GenericImport);
  return ScalaFile(data.RelativePath, data.PackName, imports, "proxy-service-behavior-object-struct",
                   std::string(kProxyTemplate), tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
