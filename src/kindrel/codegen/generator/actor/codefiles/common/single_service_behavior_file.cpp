// One single-service behaviour per method: forwards the request to the
// entity's shard region (commands and the get method) or to a repository
// (the other queries), waits for the answer with a timeout, replies, stops.
#include "codegen/policy/policy.h"
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// Queries other than the get method, and the list method whatever its type
// (the entity has no message for it), are answered by the repository's
// find, which gives a count and a list: their adapted answer is
// AdaptedFindResult and their success data hold the count and the list.
// Entity answers are matched by their qualified names, and the entity's own
// id is passed once, as entityId.
constexpr std::string_view kSingleTemplate = R"(object {{ .FirstUpperName }}Behavior {
{{- $M := .FirstUpperName }}{{ $m := .FirstLowerName }}{{ $U := .EntityFirstUpperName }}{{ $u := .EntityFirstLowerName }}{{ $T := .SingleServiceType }}{{ $uc := .EntityCaseName }}

  sealed trait InMessage

  sealed trait OutMessage

  final case class PayloadData{{ .PayloadDef }}

  final case class {{ $M }}{{ $T }}(payloadData: PayloadData, replyTo: ActorRef[{{ $M }}ResultData]) extends InMessage
{{ if .SendsCommand }}
  private final case class Adapted{{ $M }}Event({{ scalaName $m "Event" }}: {{ $U }}EntityBehavior.{{ $M }}Event, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{- else if .IsGet }}
  private final case class Adapted{{ $M }}Data({{ scalaName $m "Data" }}: {{ $U }}EntityBehavior.Get{{ $U }}Data, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{- else }}
  private final case class AdaptedFindResult(findResult: {{ $U }}RepositoryBehavior.FindResult, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{- end }}

  private case class TimeOut(replyTo: ActorRef[{{ $M }}ResultData]) extends InMessage

  sealed trait {{ $M }}ResultData extends OutMessage
{{ if .SendsCommand }}
  final case class {{ $M }}SuccessData({{ scalaName $u }}: {{ $U }}) extends {{ $M }}ResultData
{{- else if .IsGet }}
  final case class {{ $M }}SuccessData({{ scalaName $u }}: {{ $U }}) extends {{ $M }}ResultData
{{- else }}
  final case class {{ $M }}SuccessData(count: Long, {{ scalaName $u "s" }}: List[{{ $U }}]) extends {{ $M }}ResultData
{{- end }}

  final case class {{ $M }}FailData(reason: String) extends {{ $M }}ResultData
{{ if .SendsCommand }}
  def apply({{ scalaName $u "ShardRegion" }}: ActorRef[{{ $U }}EntityBehavior.InMessage]): Behavior[InMessage] =
{{- else if .IsGet }}
  def apply({{ scalaName $u "ShardRegion" }}: ActorRef[{{ $U }}EntityBehavior.InMessage]): Behavior[InMessage] =
{{- else }}
  def apply({{ $U }}RepositoryActorRef: ActorRef[{{ $U }}RepositoryBehavior.InMessage]): Behavior[InMessage] =
{{- end }}
    Behaviors.setup { context =>
      Behaviors.receiveMessage {
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
{{- if .SendsCommand }}
          val {{ scalaName $m "EventAdapter" }}: ActorRef[{{ $U }}EntityBehavior.{{ $M }}Event] =
            context.messageAdapter(event => Adapted{{ $M }}Event(event, replyTo))
          val entityId = {{ .EntityId }}
          context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
          {{ scalaName $u "ShardRegion" }} ! {{ $U }}EntityBehavior.{{ $M }}{{ $T }}(
            {{ scalaName $u "Id" }} = entityId,
{{- range .PayloadDatas }}{{ if not .IsEntityId }}
            {{ scalaName .FirstLowerName }} = payloadData.{{ scalaName .FirstLowerName }},
{{- end }}{{ end }}
            replyTo = {{ scalaName $m "EventAdapter" }}
          )
          Behaviors.same

        case Adapted{{ $M }}Event({{ scalaBinder $m "Event" }}, replyTo) =>
          {{ scalaBinder $m "Event" }} match {
            case {{ $U }}EntityBehavior.{{ $M }}SuccessEvent({{ $uc }}, had{{ $M }}) =>
              replyTo ! {{ $M }}SuccessData({{ $uc }})
              Behaviors.stopped
            case {{ $U }}EntityBehavior.{{ $M }}FailEvent(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- else if .IsGet }}
          val {{ scalaName $m "DataAdapter" }}: ActorRef[{{ $U }}EntityBehavior.Get{{ $U }}Data] =
            context.messageAdapter(data => Adapted{{ $M }}Data(data, replyTo))
          val entityId = {{ .EntityId }}
          context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
          {{ scalaName $u "ShardRegion" }} ! {{ $U }}EntityBehavior.{{ $M }}{{ $T }}(
{{- range .PayloadDatas }}{{ if .IsEntityId }}entityId{{ else }}payloadData.{{ scalaName .FirstLowerName }}{{ end }}, {{ end -}}
{{ scalaName $m "DataAdapter" }})
          Behaviors.same

        case Adapted{{ $M }}Data(get{{ $U }}Data, replyTo) =>
          get{{ $U }}Data match {
            case {{ $U }}EntityBehavior.Get{{ $U }}DataSuccess({{ $uc }}) =>
              replyTo ! {{ $M }}SuccessData({{ $uc }})
              Behaviors.stopped
            case {{ $U }}EntityBehavior.Get{{ $U }}DataFail(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- else }}
          val findResultAdapter: ActorRef[{{ $U }}RepositoryBehavior.FindResult] =
            context.messageAdapter(result => AdaptedFindResult(result, replyTo))
          context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
          var queryOptions: Map[String, Any] = Map.empty
{{- range .PayloadDatas }}
{{- if .IsOption }}
          payloadData.{{ scalaName .FirstLowerName }}.foreach(value => queryOptions += ("{{ scalaText .FirstLowerName }}" -> value))
{{- else }}
          queryOptions += ("{{ scalaText .FirstLowerName }}" -> payloadData.{{ scalaName .FirstLowerName }})
{{- end }}
{{- end }}
          {{ $U }}RepositoryActorRef ! {{ $U }}RepositoryBehavior.FindQuery(queryOptions, findResultAdapter)
          Behaviors.same

        case AdaptedFindResult(findResult, replyTo) =>
          findResult match {
            case {{ $U }}RepositoryBehavior.FindSuccess(count, {{ scalaBinder $u "s" }}) =>
              replyTo ! {{ $M }}SuccessData(count, {{ scalaBinder $u "s" }})
              Behaviors.stopped
            case {{ $U }}RepositoryBehavior.FindFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- end }}

        case TimeOut(replyTo) =>
          replyTo ! {{ $M }}FailData("服务器繁忙")
          Behaviors.stopped
      }
    }
}
)";

}  // namespace

// Fills the record that the template above reads, from one design method and its service. For the
// command "createOrder" of the service "order" it yields CreateOrder, Order and Command, so the
// request case class becomes CreateOrderCommand. The first failing step returns its error and
// leaves the later fields as they were, so a record whose load failed must not be handed to
// SingleServiceBehaviorFile.
base::Status SingleServiceBehaviorData::LoadFrom(expr::MethodExpr* method, expr::ProjectExpr* project,
                                                 const std::string& subProjectName,
                                                 const std::string& parentModuleName) {
  // The design's spelling is kept as the lower form and only the upper form is derived, so the
  // comparisons with method->Name below work on the raw design name.
  FirstUpperName = layout::FirstUpper(method->Name);
  FirstLowerName = method->Name;
  // A method may have no service. The entity name is then empty and the identifier looked for
  // below shrinks to plain "Id".
  const std::string serviceName = method->Service != nullptr ? method->Service->Name : "";
  EntityFirstUpperName = layout::FirstUpper(serviceName);
  EntityFirstLowerName = serviceName;
  // U refers to the member, not to a copy, so EntityFirstUpperName has to be set before this line
  // and left alone for the rest of the function.
  const std::string& U = EntityFirstUpperName;
  // This suffix names both the request received here and the message sent on to the entity, as in
  // OrderEntityBehavior.CreateOrderCommand. Both sides have to derive it from the method's type in
  // the same way, or the generated Scala names a class that does not exist.
  SingleServiceType = layout::FirstUpper(method->Type);
  IsCommand = method->Type == "command";
  // Roles are found by exact, case-sensitive name: for "order" only "createOrder" is the creation,
  // and "createOrders" is an ordinary method. The prefixes differ, so at most one of these five
  // name flags is set.
  IsCreate = method->Name == "create" + U;
  IsUpdate = method->Name == "update" + U;
  IsRemove = method->Name == "remove" + U;
  // The type plays no part in this flag. The template tests SendsCommand first, so a command named
  // "getOrder" that does not answer with a list takes the command branch and not the get branch.
  IsGet = method->Name == "get" + U;
  IsList = method->Name == "list" + U;
  // Decides the answer's shape and the target: when true, the request goes to the shard region and
  // one entity comes back. A command that answers with a list falls through to the repository's
  // find, unless it carries the get name. CheckPayloadNames in the generator repeats this
  // condition to reserve replyTo, so the two have to change together.
  SendsCommand = IsCommand && !fields::AnswersWithList(method);
  auto payload = fields::PayloadFields(method);
  if (!payload) return payload.error();
  // Cleared so that loading the same record twice does not list the payload fields twice.
  PayloadDatas.clear();
  // For the service "order" this is "orderId", compared below with the field names as the design
  // spells them, before any Scala escaping.
  const std::string id = EntityFirstLowerName + "Id";
  for (const fields::Field& f : *payload) {
    // Payload order is kept because the get branch passes its arguments by position: with fields
    // orderId and region the call becomes (entityId, payloadData.region, adapter). The option flag
    // makes the query branch add a key only when a value is present, so an absent filter does not
    // reach the repository. The last flag keeps the identifier from being passed twice in a
    // command.
    PayloadDatas.push_back({f.Name, fields::IsOptionType(f.Type), f.Name == id});
  }
  // Built from the same list as PayloadDatas, so each payloadData field the template reads is
  // declared in the PayloadData case class.
  PayloadDef = fields::ParameterList(*payload);
  // The entity is addressed by the payload's identifier; a payload without
  // one addresses a new entity (a creation makes it, any other method is
  // answered that the entity does not exist).
  EntityId = fields::Find(*payload, id) != nullptr ? "payloadData." + ::quorvel::codegen::policy::ScalaIdentifier(id)
                                                   : "java.util.UUID.randomUUID().toString";
  // Brings the entity's own type into scope, which the success data of the three branches name.
  auto domain = layout::DomainImport(project->Name, subProjectName, U);
  if (!domain) return domain.error();
  auto entity = layout::EntityBehaviorImport(project->Name, subProjectName, parentModuleName, U);
  if (!entity) return entity.error();
  // The order matters: SingleServiceBehaviorFile reads these two entries by index, the entity
  // behaviour first and the domain import second.
  Imports = {*entity, *domain};
  // The file takes the name of the object the template declares, so "createOrder" gives
  // CreateOrderBehavior.scala holding CreateOrderBehavior. The name comes from the method and not
  // the entity, which gives the methods of one service separate files.
  auto placed = layout::Place(project->Name, subProjectName,
                              layout::SubFolder("actor/behaviors/application", parentModuleName),
                              FirstUpperName + "Behavior.scala");
  if (!placed) return placed.error();
  // Path and package come from one placement, so the package clause matches the folder the file is
  // written to.
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

// Derived on demand from the entity name. The template uses it in a Scala pattern and again in the
// reply. A pattern binds a plain lower-case name but compares against a backquoted one, which is
// why this takes the binder form and not the identifier form used for EntityId.
std::string SingleServiceBehaviorData::EntityCaseName() const { return CaseName(EntityFirstLowerName); }

// Needs a record whose LoadFrom succeeded: Imports is indexed at 0 and 1 without a size check, and
// an unloaded record may hold none. The duration import is what makes 3.seconds in the template
// compile, and the two akka imports cover the names used in each branch.
File SingleServiceBehaviorFile(const SingleServiceBehaviorData& data) {
  return ScalaFile(data.RelativePath, data.PackName,
                   {"akka.actor.typed.scaladsl.Behaviors", "akka.actor.typed.{ActorRef, Behavior}",
                    "scala.concurrent.duration._", data.Imports[0], data.Imports[1]},
                   "single-service-behavior-object-struct", std::string(kSingleTemplate), tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
