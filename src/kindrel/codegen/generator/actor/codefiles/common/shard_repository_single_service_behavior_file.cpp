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
// The pieces below are put together once per method kind; inside them $M
// is the method, $U and $u the entity, $T the message's type and $uc the
// entity as a pattern variable.
constexpr std::string_view kHead = R"(object {{ .FirstUpperName }}Behavior {
{{- $M := .FirstUpperName }}{{ $U := .EntityFirstUpperName }}{{ $u := .EntityFirstLowerName }}{{ $T := .SingleServiceType }}{{ $uc := .EntityCaseName }}

  sealed trait InMessage

  sealed trait OutMessage

  final case class PayloadData{{ .PayloadDef }}

  final case class {{ $M }}{{ $T }}(payloadData: PayloadData, replyTo: ActorRef[{{ $M }}ResultData]) extends InMessage
)";

// The adapted answer of one repository message (Add, Update, Remove,
// FindOne, Find), named var in the behaviour's cases.
std::string Adapted(const std::string& kind, const std::string& var) {
  return "  private final case class Adapted" + kind + "Result(" + var + ": Shard{{ $U }}RepositoryBehavior." + kind +
         "Result, replyTo: ActorRef[{{ $M }}ResultData])\n      extends InMessage\n";
}

// The adapted answer of the find that comes before an update or a removal,
// which keeps the payload for the second message.
constexpr std::string_view kAdaptedFindOneWithPayload = R"(  private final case class AdaptedFindOneResult(
      findOneResult: Shard{{ $U }}RepositoryBehavior.FindOneResult,
      payloadData: PayloadData,
      replyTo: ActorRef[{{ $M }}ResultData]
  ) extends InMessage
)";

constexpr std::string_view kResultData = R"(  private case object TimeOut extends InMessage

  sealed trait {{ $M }}ResultData extends OutMessage
{{ if .AnswersWithList }}
  final case class {{ $M }}SuccessData(count: Long, {{ scalaName $u "s" }}: List[{{ $U }}]) extends {{ $M }}ResultData
{{- else }}
  final case class {{ $M }}SuccessData({{ scalaName $u }}: {{ $U }}) extends {{ $M }}ResultData
{{- end }}

  final case class {{ $M }}FailData(reason: String) extends {{ $M }}ResultData
)";

constexpr std::string_view kCreateApply = R"(  def apply(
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

)";

constexpr std::string_view kRepositoryApply = R"(  def apply({{ scalaName $u "RepositoryShardRegion" }}: ActorRef[Shard{{ $U }}RepositoryBehavior.InMessage]): Behavior[InMessage] =
    Behaviors.setup { context =>
      Behaviors.receiveMessage {)";

// The request that finds the entity first; the update and the removal keep
// the payload in the answer.
std::string FindOneRequest(bool keepsPayload) {
  return std::string(R"(
        case {{ $M }}{{ $T }}(payloadData, replyTo) =>
          val entityId = {{ .RepositoryId }}
          val findOneResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior.FindOneResult] =
            context.messageAdapter(result => AdaptedFindOneResult(result, )") +
         (keepsPayload ? "payloadData, " : "") + R"(replyTo))
          context.setReceiveTimeout(5.seconds, TimeOut)
          {{ scalaName $u "RepositoryShardRegion" }} ! Shard{{ $U }}RepositoryBehavior.FindOneQuery(entityId, {{ .EntityId }}, findOneResultAdapter)
          Behaviors.same

)";
}

// The answer of one repository message: its success replies the entity,
// its failure the reason, and either ends the behaviour.
std::string Answer(const std::string& kind, const std::string& var, const std::string& head) {
  return "        case " + head + " =>\n          " + var + " match {\n" +
         "            case Shard{{ $U }}RepositoryBehavior." + kind + "Success({{ $uc }}) =>\n" +
         "              replyTo ! {{ $M }}SuccessData({{ $uc }})\n              Behaviors.stopped\n" +
         "            case Shard{{ $U }}RepositoryBehavior." + kind + "Failure(reason) =>\n" +
         "              replyTo ! {{ $M }}FailData(reason)\n              Behaviors.stopped\n          }\n";
}

// The update and the removal: the found entity (updated, or as found) goes
// to the repository with the message of the kind.
std::string FindThen(const std::string& kind, const std::string& var, const std::string& entity) {
  std::string lower = kind;
  lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
  return FindOneRequest(true) +
         "        case AdaptedFindOneResult(findOneResult, payloadData, replyTo) =>\n"
         "          findOneResult match {\n"
         "            case Shard{{ $U }}RepositoryBehavior.FindOneSuccess({{ $uc }}) =>\n"
         "              val " + lower + "ResultAdapter: ActorRef[Shard{{ $U }}RepositoryBehavior." + kind + "Result] =\n"
         "                context.messageAdapter(result => Adapted" + kind + "Result(result, replyTo))\n"
         "              {{ scalaName $u \"RepositoryShardRegion\" }} ! Shard{{ $U }}RepositoryBehavior." + kind +
         "Command({{ .RepositoryId }}, " + entity + ", " + lower + "ResultAdapter)\n"
         "              Behaviors.same\n"
         "            case Shard{{ $U }}RepositoryBehavior.FindOneFailure(reason) =>\n"
         "              replyTo ! {{ $M }}FailData(reason)\n"
         "              Behaviors.stopped\n"
         "          }\n\n" +
         Answer(kind, var, "Adapted" + kind + "Result(" + var + ", replyTo)");
}

constexpr std::string_view kListRequest = R"(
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
)";

constexpr std::string_view kTail = R"(
        case TimeOut => Behaviors.stopped
      }
    }
}
)";

const std::string& ShardSingleTemplate() {
  static const std::string t =
      std::string(kHead) + "{{ if .IsCreate }}\n" + Adapted("Add", "addResult") + R"(
  private final case class AdaptedGetEntityResultData(
      getEntityResultData: EntityEntityBehavior.EntityData,
      payloadData: PayloadData,
      replyTo: ActorRef[{{ $M }}ResultData]
  ) extends InMessage
)" + "{{ else if .IsUpdate }}\n" + std::string(kAdaptedFindOneWithPayload) + "\n" + Adapted("Update", "updateResult") +
      "{{ else if .IsRemove }}\n" + std::string(kAdaptedFindOneWithPayload) + "\n" + Adapted("Remove", "removeResult") +
      "{{ else if .IsGet }}\n" + Adapted("FindOne", "findOneResult") + "{{ else if .IsList }}\n" +
      Adapted("Find", "findResult") + "{{ end }}\n" + std::string(kResultData) + "{{ if .IsCreate }}\n" +
      std::string(kCreateApply) + Answer("Add", "addResult", "AdaptedAddResult(addResult, replyTo)") + "{{ else }}\n" +
      std::string(kRepositoryApply) + "\n{{- if .IsUpdate }}" +
      FindThen("Update", "updateResult", "{{ $uc }}.update({{ .UpdateArgs }})") + "{{- else if .IsRemove }}" +
      FindThen("Remove", "removeResult", "{{ $uc }}") + "{{- else if .IsGet }}" + FindOneRequest(false) +
      Answer("FindOne", "findOneResult", "AdaptedFindOneResult(findOneResult, replyTo)") + "{{- else if .IsList }}" +
      std::string(kListRequest) + "{{- end }}\n{{ end }}" + std::string(kTail);
  return t;
}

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
                   "shard-repository-single-service-behavior-object-struct", ShardSingleTemplate(),
                   tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
