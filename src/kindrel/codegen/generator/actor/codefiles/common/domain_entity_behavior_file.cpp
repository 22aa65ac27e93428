// The event-sourced, cluster-sharded entity behaviour of a design service:
// its protocol (one message per method but the list method), replies,
// persisted events, the three states and the sharding set-up.
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "codegen/policy/policy.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// The event of a command built from its message, persisted; the reply
// tells whether the new state is the one the command leads to (state),
// after which extra runs, or the failure text.
constexpr std::string_view kNamedArgs = R"({{- range .EventArgs }}
            {{ scalaName .FirstLowerName }} = {{ .Value }},
{{- end }}
            occurredOn = now)";
// An ordinary command's event takes the message's fields in order.
constexpr std::string_view kPositionalArgs = R"({{- range .ParameterDefs }}
            {{ $msg.CaseName }}.{{ scalaName .FirstLowerName }},
{{- end }}
            now)";

// Builds template text, not finished Scala, for one command that persists an event. The result is
// spliced into EntityTemplate, where its actions run with the message as the dot and with $uc
// already set. The positional arguments also need $msg, because inside their range the dot is a
// parameter and no longer the message. The failure text may hold template actions of its own. The
// extra text must bring its own indentation and closing line break, since the catch-all case
// follows it directly.
std::string Persisting(std::string_view args, const std::string& state, const std::string& extra,
                       const std::string& failure) {
  // In the generated code thenRun runs once the event is stored and applied, so it matches on the
  // state that applyEvent returned. A remove passes "Deleted" here and answers with success only
  // when the new state is Deleted; another state falls to the last case and its failure text.
  return R"(          val now = DateTime.now().toString("yyyy-MM-dd HH:mm:ss")
          val had{{ .FirstUpperName }} = Had{{ .FirstUpperName }}(
)" + std::string(args) + R"(
          )
          Effect
            .persist(Had{{ .FirstUpperName }}PersistentEvent(had{{ .FirstUpperName }}))
            .thenRun {
              case )" + state + R"(({{ $uc }}) =>
                {{ .CaseName }}.replyTo ! {{ .FirstUpperName }}SuccessEvent({{ $uc }}, had{{ .FirstUpperName }})
)" + extra + R"(              case _ =>
                {{ .CaseName }}.replyTo ! {{ .FirstUpperName }}FailEvent(")" + failure + R"(")
            })";
}

// The state handlers fall back to a catch-all case so that a service without
// a create method, or without any command, still gives complete matches.
// Created.applyEvent calls the entity methods the domain model writes: the
// update method is plain `update`, and creation has no entity method, so a
// creation event leaves a created entity as it is.
const std::string& EntityTemplate() {
  // The text is put together once, on the first call. Its variables are set at the top because
  // inside a range over the messages .FirstUpperName is the method's name, while $U stays the
  // entity's. The order of the branches matters: a create, update or remove method of type command
  // has IsCommand set as well, so the general command branch must come after theirs. With a
  // service order, the command shipOrder matches no special name, so it persists a HadShipOrder
  // event and Created.applyEvent calls shipOrder on the entity with the event's fields.
  static const std::string t = std::string(R"(object {{ .FirstUpperName }}EntityBehavior {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}{{ $D := .EntityDescription }}{{ $K := .SnakeCaseName }}{{ $uc := .EntityCaseName }}{{ $created := .CreatedFields }}

  sealed trait InMessage extends JacksonCborSerializable {
    def {{ scalaName $u "Id" }}: String
  }

  sealed trait OutMessage extends JacksonCborSerializable

  sealed trait PersistentEvent extends JacksonCborSerializable

  sealed trait State extends JacksonCborSerializable {
    def applyCommand(cmd: InMessage, context: ActorContext[InMessage]): Effect[PersistentEvent, State]

    def applyEvent(event: PersistentEvent): State
  }
{{ range .MessageProtocolDatas }}
  final case class {{ .FirstUpperName }}{{ .ProtocolTypeFirstUpperName }}(
{{- if .AddsEntityId }}
      {{ scalaName $u "Id" }}: String,
{{- end }}
{{- range .ParameterDefs }}
      {{ scalaName .FirstLowerName }}: {{ .TypeFirstUpperName }},
{{- end }}
      replyTo: ActorRef[{{ if .IsCommand }}{{ .FirstUpperName }}Event{{ else }}Get{{ $U }}Data{{ end }}]
  ) extends InMessage
{{ end }}
  final case object GracefulStop extends InMessage {
    override def {{ scalaName $u "Id" }}: String = ""
  }
{{ range .MessageProtocolDatas }}{{ if .IsCommand }}
  sealed trait {{ .FirstUpperName }}Event extends OutMessage

  final case class {{ .FirstUpperName }}SuccessEvent({{ scalaName $u }}: {{ $U }}, had{{ .FirstUpperName }}: Had{{ .FirstUpperName }}) extends {{ .FirstUpperName }}Event

  final case class {{ .FirstUpperName }}FailEvent(reason: String) extends {{ .FirstUpperName }}Event
{{ end }}{{ end }}
  sealed trait Get{{ $U }}Data extends OutMessage

  final case class Get{{ $U }}DataSuccess({{ scalaName $u }}: {{ $U }}) extends Get{{ $U }}Data

  final case class Get{{ $U }}DataFail(reason: String) extends Get{{ $U }}Data
{{ range .MessageProtocolDatas }}{{ if .IsCommand }}
  final case class Had{{ .FirstUpperName }}PersistentEvent(had{{ .FirstUpperName }}: Had{{ .FirstUpperName }}) extends PersistentEvent
{{ end }}{{ end }}
  final case class UnCreated() extends State {

    import org.joda.time.DateTime

    override def applyCommand(cmd: InMessage, context: ActorContext[InMessage]): Effect[PersistentEvent, State] =
      cmd match {
{{- range .MessageProtocolDatas }}{{ $msg := . }}
{{- if .IsCreate }}
        case {{ .CaseName }}: {{ .FirstUpperName }}{{ .ProtocolTypeFirstUpperName }} =>
)" + Persisting(kNamedArgs, "Created", "", "创建{{ scalaText $D }}失败，无效的状态转换") + R"(
{{- else if .IsCommand }}
        case {{ .CaseName }}: {{ .FirstUpperName }}{{ .ProtocolTypeFirstUpperName }} =>
          {{ .CaseName }}.replyTo ! {{ .FirstUpperName }}FailEvent("{{ scalaText $D }}不存在")
          context.self ! GracefulStop
          Effect.none
{{- else }}
        case {{ .CaseName }}: {{ .FirstUpperName }}{{ .ProtocolTypeFirstUpperName }} =>
          {{ .CaseName }}.replyTo ! Get{{ $U }}DataFail("{{ scalaText $D }}不存在")
          context.self ! GracefulStop
          Effect.none
{{- end }}
{{- end }}
        case GracefulStop => Effect.stop()
        case _ => Effect.stop()
      }

    override def applyEvent(event: PersistentEvent): State =
      event match {
{{- range .MessageProtocolDatas }}{{ $msg := . }}{{ if .IsCreate }}
        case Had{{ .FirstUpperName }}PersistentEvent(had{{ .FirstUpperName }}) =>
          Created(
            {{ $U }}(
{{- range $created }}
              {{ scalaName .FirstLowerName }} = {{ .Value }},
{{- end }}
            )
          )
{{- end }}{{ end }}
        case _ => this
      }
  }

  final case class Created({{ scalaName $u }}: {{ $U }}) extends State {

    import org.joda.time.DateTime

    override def applyCommand(cmd: InMessage, context: ActorContext[InMessage]): Effect[PersistentEvent, State] =
      cmd match {
{{- range .MessageProtocolDatas }}{{ $msg := . }}
        case {{ .CaseName }}: {{ .FirstUpperName }}{{ .ProtocolTypeFirstUpperName }} =>
{{- if .IsGet }}
          {{ .CaseName }}.replyTo ! Get{{ $U }}DataSuccess({{ scalaName $u }})
          Effect.none
{{- else if .IsCreate }}
          {{ .CaseName }}.replyTo ! Create{{ $U }}FailEvent(s"{{ scalaSText $D }}已经存在")
          Effect.none
{{- else if .IsUpdate }}
)" + Persisting(kNamedArgs, "Created", "", "更新{{ scalaText $D }}失败，无效的状态转换") + R"(
{{- else if .IsRemove }}
)" + Persisting(kNamedArgs, "Deleted", "                context.self ! GracefulStop\n", "移除{{ scalaText $D }}失败，无效的状态转换") + R"(
{{- else if .IsCommand }}
)" + Persisting(kPositionalArgs, "Created", "", "无效的状态转换") + R"(
{{- else }}
          {{ .CaseName }}.replyTo ! Get{{ $U }}DataSuccess({{ scalaName $u }})
          Effect.none
{{- end }}
{{- end }}
        case GracefulStop => Effect.stop()
      }

    override def applyEvent(event: PersistentEvent): State =
      event match {
{{- range .MessageProtocolDatas }}{{ $msg := . }}{{ if .IsCommand }}
        case had{{ .FirstUpperName }}PersistentEvent: Had{{ .FirstUpperName }}PersistentEvent =>
{{- if .IsRemove }}
          Deleted({{ scalaName $u }})
{{- else if .IsCreate }}
          Created({{ scalaName $u }})
{{- else }}
          Created(
            {{ scalaName $u }}.{{ if .IsUpdate }}update{{ else }}{{ scalaName .FirstLowerName }}{{ end }}(
{{- range .ParameterDefs }}
              had{{ $msg.FirstUpperName }}PersistentEvent.had{{ $msg.FirstUpperName }}.{{ scalaName .FirstLowerName }},
{{- end }}
            )
          )
{{- end }}
{{- end }}{{ end }}
        case _ => Created({{ scalaName $u }})
      }
  }

  final case class Deleted({{ scalaName $u }}: {{ $U }}) extends State {

    override def applyCommand(cmd: InMessage, context: ActorContext[InMessage]): Effect[PersistentEvent, State] =
      cmd match {
{{- range .MessageProtocolDatas }}
        case {{ .CaseName }}: {{ .FirstUpperName }}{{ .ProtocolTypeFirstUpperName }} =>
{{- if .IsCommand }}
          {{ .CaseName }}.replyTo ! {{ .FirstUpperName }}FailEvent("{{ scalaText $D }}不存在")
{{- else }}
          {{ .CaseName }}.replyTo ! Get{{ $U }}DataFail("{{ scalaText $D }}不存在")
{{- end }}
          context.self ! GracefulStop
          Effect.none
{{- end }}
        case GracefulStop => Effect.stop()
        case _ => Effect.stop()
      }

    override def applyEvent(event: PersistentEvent): State = Deleted({{ scalaName $u }})
  }

  val EntityKey: EntityTypeKey[InMessage] = EntityTypeKey[InMessage]("{{ $U }}")

  def apply(shard: ActorRef[ClusterSharding.ShardCommand], entityId: String): Behavior[InMessage] =
    Behaviors.setup { context =>
      EventSourcedBehavior[InMessage, PersistentEvent, State](
        persistenceId = PersistenceId(EntityKey.name, entityId),
        emptyState = UnCreated(),
        commandHandler = (state, cmd) => state.applyCommand(cmd, context),
        eventHandler = (state, event) => state.applyEvent(event)
      )
        .withTagger { event =>
          val parallelism = EventProcessorSettings(context.system).parallelism
          val n = math.abs(entityId.hashCode % parallelism)
          event match {
{{- range .MessageProtocolDatas }}{{ if .IsCommand }}
            case _: Had{{ .FirstUpperName }}PersistentEvent =>
              Set("{{ scalaText $K }}-{{ scalaText .SnakeCaseName }}", s"{{ scalaSText $K }}-event-$n")
{{- end }}{{ end }}
            case _ => Set.empty[String]
          }
        }
        .withRetention(RetentionCriteria.snapshotEvery(numberOfEvents = 100, keepNSnapshots = 2))
        .onPersistFailure(SupervisorStrategy.restartWithBackoff(200.millis, 5.seconds, 0.1))
        .receiveSignal {
          case (state, RecoveryCompleted) =>
            context.log.info(s"${state.toString} recovery completed")
        }
    }

  def initShardRegion(system: ActorSystem[_]): ActorRef[InMessage] =
    ClusterSharding(system).init(
      Entity(EntityKey) { entityContext =>
        {{ $U }}EntityBehavior(entityContext.shard, entityContext.entityId)
      }
        .withSettings(ClusterShardingSettings(system).withRememberEntities(true))
        .withMessageExtractor(new HashCodeNoEnvelopeMessageExtractor[InMessage](numberOfShards = 30) {
          override def entityId(message: InMessage): String = message.{{ scalaName $u "Id" }}
        })
        .withStopMessage(GracefulStop)
    )
}
)");
  return t;
}

}  // namespace

// Fills the record in three steps: names, then placement and import, then one message per method.
// An error returns at once and leaves the record partly filled, so it is fit for
// DomainEntityBehaviorFile only after Ok. The service and the project are dereferenced without a
// test and must not be null.
base::Status DomainEntityBehaviorData::LoadFrom(expr::ServiceExpr* service, expr::CustomType* schema,
                                                expr::ProjectExpr* project, const std::string& subProjectName,
                                                const std::string& parentModuleName) {
  FirstUpperName = layout::FirstUpper(service->Name);
  FirstLowerName = service->Name;
  // Despite the field's name, the value is in the form Kebab gives. It begins both event tags: the
  // entity's name joined to the method's, and the entity's name followed by "-event-" and n. That
  // n is the absolute value of the hash's remainder: a hash of -7 with a parallelism of 4 leaves
  // -3, so n is 3. Taking the remainder first keeps n between 0 and 3, where the absolute value of
  // the smallest Int would stay negative. Changing these names changes the tags of newly written
  // events.
  SnakeCaseName = layout::Kebab(service->Name);
  // The description is only wording for the failure replies, so a null schema or attribute gives
  // an empty text instead of an error.
  EntityDescription = schema != nullptr && schema->Attribute() != nullptr ? schema->Attribute()->Description : "";
  // The file name has to agree with the object that the template declares: a service order gives
  // OrderEntityBehavior in both.
  auto placed = layout::Place(project->Name, subProjectName, layout::SubFolder("actor/behaviors/domain", parentModuleName),
                              FirstUpperName + "EntityBehavior.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  // The import is not among the template's fields; it reaches the output through the import list
  // in DomainEntityBehaviorFile.
  auto domain = layout::DomainImport(project->Name, subProjectName, FirstUpperName);
  if (!domain) return domain.error();
  DomainImport = *domain;
  // Both lists are only appended to below, so a second load would otherwise repeat the messages.
  // The create branch also takes an empty CreatedFields to mean that it has not been filled yet.
  MessageProtocolDatas.clear();
  CreatedFields.clear();
  const std::string& U = FirstUpperName;
  const std::string id = fields::EntityIdName(service);
  for (auto* method : service->Methods) {
    // Only the exact name is skipped: for a service order, listOrder gets no message, but
    // listOrders does and, unless its type is command, is answered with the single entity like a
    // get.
    if (method->Name == "list" + U) continue;
    messageProtocolData m;
    m.FirstUpperName = layout::FirstUpper(method->Name);
    m.FirstLowerName = method->Name;
    m.SnakeCaseName = layout::Kebab(method->Name);
    // The capitalised type ends the message's class name, so createOrder of type command becomes
    // CreateOrderCommand.
    m.ProtocolTypeFirstUpperName = layout::FirstUpper(method->Type);
    // These four flags come from the exact method name and exclude one another, since the prefixes
    // differ. They say nothing about the type, which IsCommand holds separately.
    m.IsCreate = method->Name == "create" + U;
    m.IsUpdate = method->Name == "update" + U;
    m.IsRemove = method->Name == "remove" + U;
    m.IsGet = method->Name == "get" + U;
    // This flag picks the reply type, the method's own Event or the shared Get data, and decides
    // whether the success, failure and persistent event classes are written at all.
    m.IsCommand = method->Type == "command";
    // The parameters have the types of the domain events' fields, which
    // are built from them as they are.
    auto payload = fields::PayloadFields(method);
    if (!payload) return payload.error();
    // The payload's order must be kept: the positional event arguments and the call of the
    // entity's method in Created.applyEvent both follow ParameterDefs without naming the
    // parameters.
    for (const fields::Field& f : *payload) m.ParameterDefs.push_back({f.Name, f.Type});
    // The InMessage trait demands the identifier of each message, and the sharding extractor
    // routes by it. For an order, a payload with only a name gets an extra orderId parameter in
    // front; one that already has orderId must not, or the case class would declare it twice.
    m.AddsEntityId = fields::Find(*payload, id) == nullptr;
    // The event's fields are the payload's; the update's event holds each
    // as an Option, which the message's plain identifier is wrapped into.
    auto event = fields::EventFields(method);
    if (!event) return event.error();
    // Fields are paired by position, so EventFields has to list them in the payload's order. The
    // loop stops at the shorter list, and the template itself adds occurredOn after these
    // arguments.
    for (size_t i = 0; i < event->size() && i < payload->size(); ++i) {
      // CaseName reads the method's name and type, so both must be set by now. A field name of
      // createOrder gives createOrderCommand.name, which has to match the variable the template
      // binds in its case line.
      const std::string given = m.CaseName() + "." + ::quorvel::codegen::policy::ScalaIdentifier((*payload)[i].Name);
      // Where Converted offers no conversion between the two types, the message's value is passed
      // as it stands.
      m.EventArgs.push_back(
          {(*event)[i].Name, fields::Converted(given, (*payload)[i].Type, (*event)[i].Type).value_or(given)});
    }
    // Only the first create method that yields fields fills the list, since UnCreated.applyEvent
    // uses the one list for each creation event. The "had" prefix must equal the variable bound in
    // that handler's pattern, such as hadCreateOrder. The source points into this iteration's
    // event, so the values are worked out here and not after the loop.
    if (m.IsCreate && CreatedFields.empty()) {
      // The created entity takes every field of the model: from the event
      // where it holds one of that name (or, for a value object, its
      // fields), its time for a datetime, else the zero value.
      const fields::Source source{&*event, "had" + m.FirstUpperName + ".", "had" + m.FirstUpperName + ".occurredOn"};
      for (const fields::Field& f : fields::ModelFields(schema)) {
        CreatedFields.push_back({f.Name, fields::ValueFrom(f.Name, f.Attribute, source)});
      }
    }
    // The move comes last because the steps above still read the message.
    MessageProtocolDatas.push_back(std::move(m));
  }
  // A service without methods also ends here with both lists empty; the template's fixed cases
  // still form complete matches.
  return base::Ok();
}

// The name is worked out on each call, so LoadFrom can use it before the message is complete. The
// namespace must be written out, as the plain name would find this member, which takes no
// argument, and hide the free function.
std::string messageProtocolData::CaseName() const {
  return common::CaseName(FirstLowerName + ProtocolTypeFirstUpperName);
}

// This is the variable in patterns such as Created(order), from which the success reply takes the
// new entity. No member here is called CaseName, so the plain name finds the free function.
std::string DomainEntityBehaviorData::EntityCaseName() const { return CaseName(FirstLowerName); }

// Joins the loaded record, the imports and the template into one Scala file. A type newly used in
// the template needs its import added to this list, or inside the template as the states do with
// DateTime. The duration import, for one, is what lets the restart settings write 200.millis and
// 5.seconds.
File DomainEntityBehaviorFile(const DomainEntityBehaviorData& data) {
  return ScalaFile(data.RelativePath, data.PackName,
                   {
                       "scala.concurrent.duration._",
                       "akka.actor.typed.scaladsl.{ActorContext, Behaviors}",
                       "akka.actor.typed.{ActorRef, ActorSystem, Behavior, SupervisorStrategy}",
                       "akka.cluster.sharding.typed.{ClusterShardingSettings, HashCodeNoEnvelopeMessageExtractor}",
                       "akka.cluster.sharding.typed.scaladsl.{ClusterSharding, Entity, EntityTypeKey}",
                       "akka.persistence.typed.{PersistenceId, RecoveryCompleted}",
                       "akka.persistence.typed.scaladsl.{Effect, EventSourcedBehavior, RetentionCriteria}",
                       data.DomainImport,
                   },
                   "domain-entity-behavior-object-struct", EntityTemplate(), tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
