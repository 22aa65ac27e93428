// One repository-backed behaviour per method: turns the request into one or
// two messages to the shard repository, waits with a timeout, replies, stops.
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "codegen/policy/policy.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace policy = ::quorvel::codegen::policy;

namespace {

// Every request goes to the one repository named by RepositoryId; the
// answer cases that send a second message read it from the payload they
// carry, since the request's own value is out of scope there. A creation
// first asks the generic entity behaviour (EntityEntityBehavior, which the
// project supplies) for the shard entity it lands in; the new entity takes
// the model's fields from the payload, a fresh identifier, and the current
// time for its datetimes, and goes to the repository that entity names.
constexpr std::string_view kShardSingleTemplate = R"(object {{ .FirstUpperName }}Behavior {
{{- $M := .FirstUpperName }}{{ $U := .EntityFirstUpperName }}{{ $u := .EntityFirstLowerName }}{{ $T := .SingleServiceType }}{{ $uc := .EntityCaseName }}

  sealed trait InMessage

  sealed trait OutMessage

  final case class PayloadData{{ .PayloadDef }}

  final case class {{ $M }}{{ $T }}(payloadData: PayloadData, replyTo: ActorRef[{{ $M }}ResultData]) extends InMessage
{{ if .IsCreate }}
  private final case class AdaptedAddResult(addResult: Shard{{ $U }}RepositoryBehavior.AddResult, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage

  private final case class AdaptedGetEntityResultData(
      getEntityResultData: EntityEntityBehavior.EntityData,
      payloadData: PayloadData,
      replyTo: ActorRef[{{ $M }}ResultData]
  ) extends InMessage
{{ else if .IsUpdate }}
  private final case class AdaptedFindOneResult(
      findOneResult: Shard{{ $U }}RepositoryBehavior.FindOneResult,
      payloadData: PayloadData,
      replyTo: ActorRef[{{ $M }}ResultData]
  ) extends InMessage

  private final case class AdaptedUpdateResult(updateResult: Shard{{ $U }}RepositoryBehavior.UpdateResult, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{ else if .IsRemove }}
  private final case class AdaptedFindOneResult(
      findOneResult: Shard{{ $U }}RepositoryBehavior.FindOneResult,
      payloadData: PayloadData,
      replyTo: ActorRef[{{ $M }}ResultData]
  ) extends InMessage

  private final case class AdaptedRemoveResult(removeResult: Shard{{ $U }}RepositoryBehavior.RemoveResult, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{ else if .IsGet }}
  private final case class AdaptedFindOneResult(findOneResult: Shard{{ $U }}RepositoryBehavior.FindOneResult, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{ else if .IsList }}
  private final case class AdaptedFindResult(findResult: Shard{{ $U }}RepositoryBehavior.FindResult, replyTo: ActorRef[{{ $M }}ResultData])
      extends InMessage
{{ end }}
  private case object TimeOut extends InMessage

  sealed trait {{ $M }}ResultData extends OutMessage
{{ if .AnswersWithList }}
  final case class {{ $M }}SuccessData(count: Long, {{ scalaName $u "s" }}: List[{{ $U }}]) extends {{ $M }}ResultData
{{- else }}
  final case class {{ $M }}SuccessData({{ scalaName $u }}: {{ $U }}) extends {{ $M }}ResultData
{{- end }}

  final case class {{ $M }}FailData(reason: String) extends {{ $M }}ResultData
{{ if .IsCreate }}
  def apply(
      entityShardRegion: ActorRef[EntityEntityBehavior.InMessage],
      {{ scalaName $u "RepositoryShardRegion" }}: ActorRef[Shard{{ $U }}RepositoryBehavior.InMessage]
  ): Behavior[InMessage] =
    Behaviors.setup { context =>
      import org.joda.time.DateTime

      Behaviors.receiveMessage {
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
          val entityId = {{ .RepositoryId }}
          val getEntityResultDataAdapter: ActorRef[EntityEntityBehavior.EntityData] =
            context.messageAdapter(result => AdaptedGetEntityResultData(result, payloadData, replyTo))
          context.setReceiveTimeout(5.seconds, TimeOut)
          entityShardRegion ! EntityEntityBehavior.GetEntityQuery(entityId, getEntityResultDataAdapter)
          Behaviors.same

        case AdaptedGetEntityResultData(getEntityResultData, payloadData, replyTo) =>
          getEntityResultData match {
            case EntityEntityBehavior.EntityData(None) =>
              replyTo ! {{ $M }}FailData("创建失败，无效的分片实体")
              Behaviors.stopped
            case EntityEntityBehavior.EntityData(Some(entityData)) =>
              val {{ $uc }} = {{ $U }}(
{{- range .CreatedFields }}
                {{ scalaName .FirstLowerName }} = {{ .Value }},
{{- end }}
              )
              val addResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.AddResult] =
                context.messageAdapter(result => AdaptedAddResult(result, replyTo))
              {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.AddCommand(entityData.entityId, {{ $uc }}, addResultAdapter)
              Behaviors.same
          }

        case AdaptedAddResult(addResult, replyTo) =>
          addResult match {
            case Shard{{ $U }}RepositoryBehavior.AddSuccess({{ $uc }}) =>
              replyTo ! {{ $M }}SuccessData({{ $uc }})
              Behaviors.stopped
            case Shard{{ $U }}RepositoryBehavior.AddFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{ else }}
  def apply({{ scalaName $u "RepositoryShardRegion" }}: ActorRef[Shard{{ $U }}RepositoryBehavior.InMessage]): Behavior[InMessage] =
    Behaviors.setup { context =>
      Behaviors.receiveMessage {
{{- if .IsUpdate }}
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
          val entityId = {{ .RepositoryId }}
          val findOneResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.FindOneResult] =
            context.messageAdapter(result => AdaptedFindOneResult(result, payloadData, replyTo))
          context.setReceiveTimeout(5.seconds, TimeOut)
          {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.FindOneQuery(entityId, {{ .EntityId }}, findOneResultAdapter)
          Behaviors.same

        case AdaptedFindOneResult(findOneResult, payloadData, replyTo) =>
          findOneResult match {
            case Shard{{ $U }}RepositoryBehavior.FindOneSuccess({{ $uc }}) =>
              val updateResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.UpdateResult] =
                context.messageAdapter(result => AdaptedUpdateResult(result, replyTo))
              {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.UpdateCommand({{ .RepositoryId }}, {{ $uc }}.update({{ .UpdateArgs }}), updateResultAdapter)
              Behaviors.same
            case Shard{{ $U }}RepositoryBehavior.FindOneFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }

        case AdaptedUpdateResult(updateResult, replyTo) =>
          updateResult match {
            case Shard{{ $U }}RepositoryBehavior.UpdateSuccess({{ $uc }}) =>
              replyTo ! {{ $M }}SuccessData({{ $uc }})
              Behaviors.stopped
            case Shard{{ $U }}RepositoryBehavior.UpdateFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- else if .IsRemove }}
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
          val entityId = {{ .RepositoryId }}
          val findOneResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.FindOneResult] =
            context.messageAdapter(result => AdaptedFindOneResult(result, payloadData, replyTo))
          context.setReceiveTimeout(5.seconds, TimeOut)
          {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.FindOneQuery(entityId, {{ .EntityId }}, findOneResultAdapter)
          Behaviors.same

        case AdaptedFindOneResult(findOneResult, payloadData, replyTo) =>
          findOneResult match {
            case Shard{{ $U }}RepositoryBehavior.FindOneSuccess({{ $uc }}) =>
              val removeResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.RemoveResult] =
                context.messageAdapter(result => AdaptedRemoveResult(result, replyTo))
              {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.RemoveCommand({{ .RepositoryId }}, {{ $uc }}, removeResultAdapter)
              Behaviors.same
            case Shard{{ $U }}RepositoryBehavior.FindOneFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }

        case AdaptedRemoveResult(removeResult, replyTo) =>
          removeResult match {
            case Shard{{ $U }}RepositoryBehavior.RemoveSuccess({{ $uc }}) =>
              replyTo ! {{ $M }}SuccessData({{ $uc }})
              Behaviors.stopped
            case Shard{{ $U }}RepositoryBehavior.RemoveFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- else if .IsGet }}
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
          val entityId = {{ .RepositoryId }}
          val findOneResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.FindOneResult] =
            context.messageAdapter(result => AdaptedFindOneResult(result, replyTo))
          context.setReceiveTimeout(5.seconds, TimeOut)
          {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.FindOneQuery(entityId, {{ .EntityId }}, findOneResultAdapter)
          Behaviors.same

        case AdaptedFindOneResult(findOneResult, replyTo) =>
          findOneResult match {
            case Shard{{ $U }}RepositoryBehavior.FindOneSuccess({{ $uc }}) =>
              replyTo ! {{ $M }}SuccessData({{ $uc }})
              Behaviors.stopped
            case Shard{{ $U }}RepositoryBehavior.FindOneFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- else if .IsList }}
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
          val entityId = {{ .RepositoryId }}
          val findResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.FindResult] =
            context.messageAdapter(result => AdaptedFindResult(result, replyTo))
          context.setReceiveTimeout(5.seconds, TimeOut)
          {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.FindQuery(entityId, {{ .Offset }}, {{ .Limit }}, findResultAdapter)
          Behaviors.same

        case AdaptedFindResult(findResult, replyTo) =>
          findResult match {
            case Shard{{ $U }}RepositoryBehavior.FindSuccess(count, {{ scalaBinder $u "s" }}) =>
              replyTo ! {{ $M }}SuccessData(count, {{ scalaBinder $u "s" }})
              Behaviors.stopped
            case Shard{{ $U }}RepositoryBehavior.FindFailure(reason) =>
              replyTo ! {{ $M }}FailData(reason)
              Behaviors.stopped
          }
{{- end }}
{{ end }}
        case TimeOut => Behaviors.stopped
      }
    }
}
)";

// The offset or limit of a find: the payload's field of that name as the
// Option[Int] the repository takes, None without one.
template <typename Read>
std::string PageValue(const std::vector<fields::Field>& payload, const std::string& name, Read read) {
  const fields::Field* f = fields::Find(payload, name);
  if (f == nullptr) return "None";
  if (f->Type == "Option[Int]") return read(name);
  if (f->Type == "Int") return "Some(" + read(name) + ")";
  if (f->Type == "Option[Long]") return read(name) + ".map(_.toInt)";
  if (f->Type == "Long") return "Some(" + read(name) + ".toInt)";
  return "None";
}

}  // namespace

base::Status ShardRepositorySingleServiceBehaviorData::LoadFrom(expr::MethodExpr* method, expr::CustomType* model,
                                                                expr::ProjectExpr* project,
                                                                const std::string& subProjectName,
                                                                const std::string& parentModuleName) {
  FirstUpperName = layout::FirstUpper(method->Name);
  FirstLowerName = method->Name;
  const std::string serviceName = method->Service != nullptr ? method->Service->Name : "";
  EntityFirstUpperName = layout::FirstUpper(serviceName);
  EntityFirstLowerName = serviceName;
  const std::string& U = EntityFirstUpperName;
  SingleServiceType = layout::FirstUpper(method->Type);
  IsCreate = method->Name == "create" + U;
  IsUpdate = method->Name == "update" + U;
  IsRemove = method->Name == "remove" + U;
  IsGet = method->Name == "get" + U;
  IsList = method->Name == "list" + U;
  AnswersWithList = fields::AnswersWithList(method);
  auto payload = fields::PayloadFields(method);
  if (!payload) return payload.error();
  PayloadDef = fields::ParameterList(*payload);
  const std::string u = EntityFirstLowerName;
  const std::string id = u + "Id";
  auto read = [&](const std::string& name) { return "payloadData." + policy::ScalaIdentifier(name); };
  // The payload's own repository name where it has one, else the one
  // repository of the service's entities.
  const fields::Field* repository = fields::Find(*payload, "entityId");
  RepositoryId = repository != nullptr && repository->Type == "String" ? read("entityId")
                                                                       : "\"" + policy::ScalaStringText(u) + "\"";
  // The entity a request finds: none where the payload names none.
  EntityId = fields::Find(*payload, id) != nullptr ? read(id) : "\"\"";
  // The entity's update takes every field as an Option (fields::EventFields).
  auto updated = fields::EventFields(method);
  if (!updated) return updated.error();
  UpdateArgs.clear();
  for (size_t i = 0; i < payload->size() && i < updated->size(); ++i) {
    const std::string given = read((*payload)[i].Name);
    UpdateArgs += (UpdateArgs.empty() ? "" : ", ") +
                  fields::Converted(given, (*payload)[i].Type, (*updated)[i].Type).value_or(given);
  }
  Offset = PageValue(*payload, "offset", read);
  Limit = PageValue(*payload, "limit", read);
  CreatedFields.clear();
  if (IsCreate) {
    const fields::Source source{&*payload, "payloadData.", "DateTime.now().toString(\"yyyy-MM-dd HH:mm:ss\")"};
    for (const fields::Field& f : fields::ModelFields(model)) {
      std::string value = fields::ValueFrom(f.Name, f.Attribute, source);
      // Every new entity gets a fresh identifier.
      if (f.Name == id) {
        value = fields::Converted("java.util.UUID.randomUUID().toString", "String", f.Type).value_or(value);
      }
      CreatedFields.push_back({f.Name, value});
    }
  }
  auto domain = layout::DomainImport(project->Name, subProjectName, EntityFirstUpperName);
  if (!domain) return domain.error();
  auto repositoryImport = ShardRepositoryImport(project, subProjectName, EntityFirstUpperName);
  if (!repositoryImport) return repositoryImport.error();
  Imports = {*repositoryImport, *domain};
  if (IsCreate) {
    auto generic = GenericEntityBehaviorImport(project, subProjectName);
    if (!generic) return generic.error();
    Imports.push_back(*generic);
  }
  auto placed = layout::Place(project->Name, subProjectName,
                              layout::SubFolder("actor/behaviors/application", parentModuleName),
                              FirstUpperName + "Behavior.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

std::string ShardRepositorySingleServiceBehaviorData::EntityCaseName() const {
  return CaseName(EntityFirstLowerName);
}

File ShardRepositorySingleServiceBehaviorFile(const ShardRepositorySingleServiceBehaviorData& data) {
  std::vector<std::string> imports = {"akka.actor.typed.scaladsl.Behaviors", "akka.actor.typed.{ActorRef, Behavior}",
                                      "scala.concurrent.duration._"};
  imports.insert(imports.end(), data.Imports.begin(), data.Imports.end());
  return ScalaFile(data.RelativePath, data.PackName, imports,
                   "shard-repository-single-service-behavior-object-struct", std::string(kShardSingleTemplate),
                   tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
