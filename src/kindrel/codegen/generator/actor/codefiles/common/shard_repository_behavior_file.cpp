// The shard repository behaviour: the service's entities in one
// event-sourced, cluster-sharded actor, keyed by their id.
#include "kindrel/codegen/generator/actor/codefiles/common/codefiles.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"
#include "codegen/naming.h"

namespace quorvel::kindrel::codegen::generator::actor::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// The event match of applyEvent is complete: the three events are all there is.
// Entities are keyed by their {entity}Id; a name field ({entity}Name), where
// the model has one, must be unique among them.
constexpr std::string_view kRepositoryTemplate = R"(object Shard{{ .FirstUpperName }}RepositoryBehavior {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}{{ $D := .EntityDescription }}{{ $K := .SnakeCaseName }}{{ $uc := .EntityCaseName }}

  sealed trait InMessage extends JacksonCborSerializable {
    def entityId: String
  }

  sealed trait OutMessage extends JacksonCborSerializable

  sealed trait PersistentEvent extends JacksonCborSerializable

  sealed trait State extends JacksonCborSerializable {
    def applyCommand(cmd: InMessage): Effect[PersistentEvent, State]

    def applyEvent(event: PersistentEvent): State
  }

  final case class AddCommand(entityId: String, {{ scalaName $u }}: {{ $U }}, replyTo: ActorRef[AddResult]) extends InMessage

  sealed trait AddResult extends OutMessage

  final case class AddSuccess({{ scalaName $u }}: {{ $U }}) extends AddResult

  final case class AddFailure(reason: String) extends AddResult

  final case class UpdateCommand(entityId: String, {{ scalaName $u }}: {{ $U }}, replyTo: ActorRef[UpdateResult]) extends InMessage

  sealed trait UpdateResult extends OutMessage

  final case class UpdateSuccess({{ scalaName $u }}: {{ $U }}) extends UpdateResult

  final case class UpdateFailure(reason: String) extends UpdateResult

  final case class RemoveCommand(entityId: String, {{ scalaName $u }}: {{ $U }}, replyTo: ActorRef[RemoveResult]) extends InMessage

  sealed trait RemoveResult extends OutMessage

  final case class RemoveSuccess({{ scalaName $u }}: {{ $U }}) extends RemoveResult

  final case class RemoveFailure(reason: String) extends RemoveResult

  final case class FindOneQuery(entityId: String, {{ scalaName $u "Id" }}: String, replyTo: ActorRef[FindOneResult]) extends InMessage

  sealed trait FindOneResult extends OutMessage

  final case class FindOneSuccess({{ scalaName $u }}: {{ $U }}) extends FindOneResult

  final case class FindOneFailure(reason: String) extends FindOneResult

  final case class FindQuery(
      entityId: String,
      offset: Option[Int] = None,
      limit: Option[Int] = None,
      replyTo: ActorRef[FindResult]
  ) extends InMessage

  sealed trait FindResult extends OutMessage

  final case class FindSuccess(count: Long = 0, {{ scalaName $u "s" }}: List[{{ $U }}] = List.empty) extends FindResult

  final case class FindFailure(reason: String) extends FindResult

  final case object GracefulStop extends InMessage {
    override def entityId: String = ""
  }

  final case class {{ $U }}AddedPersistentEvent({{ scalaName $u }}: {{ $U }}, occurredOn: String) extends PersistentEvent

  final case class {{ $U }}UpdatedPersistentEvent({{ scalaName $u }}: {{ $U }}, occurredOn: String) extends PersistentEvent

  final case class {{ $U }}RemovedPersistentEvent({{ scalaName $u }}: {{ $U }}, occurredOn: String) extends PersistentEvent

  final case class Storage({{ scalaName $u "s" }}: Map[String, {{ $U }}]) extends State {

    import org.joda.time.DateTime

    override def applyCommand(cmd: InMessage): Effect[PersistentEvent, State] =
      cmd match {
        case AddCommand(_, {{ $uc }}, replyTo) =>
{{- if .HasNameField }}
          if ({{ scalaName $u "s" }}.values.exists(_.{{ scalaName $u "Name" }} == {{ $uc }}.{{ scalaName $u "Name" }})) {
            replyTo ! AddFailure(s"{{ scalaSText $D }}[]已经存在")
            Effect.none
          } else {
{{- else }}
          {
{{- end }}
            val now = DateTime.now().toString("yyyy-MM-dd HH:mm:ss")
            Effect
              .persist({{ $U }}AddedPersistentEvent({{ $uc }}, now))
              .thenRun(_ => replyTo ! AddSuccess({{ $uc }}))
          }
        case UpdateCommand(_, {{ $uc }}, replyTo) =>
          if ({{ scalaName $u "s" }}.isEmpty) {
            Effect.stop().thenRun(_ => replyTo ! UpdateFailure("无效的{{ scalaText $D }}操作"))
          } else if ({{ scalaName $u "s" }}.contains({{ $uc }}.{{ scalaName $u "Id" }})) {
{{- if .HasNameField }}
            if ({{ scalaName $u "s" }}.values.exists(other => other.{{ scalaName $u "Id" }} != {{ $uc }}.{{ scalaName $u "Id" }} && other.{{ scalaName $u "Name" }} == {{ $uc }}.{{ scalaName $u "Name" }})) {
              replyTo ! UpdateFailure(s"{{ scalaSText $D }}[]已经存在")
              Effect.none
            } else {
{{- else }}
            {
{{- end }}
              val now = DateTime.now().toString("yyyy-MM-dd HH:mm:ss")
              Effect
                .persist({{ $U }}UpdatedPersistentEvent({{ $uc }}, now))
                .thenRun(_ => replyTo ! UpdateSuccess({{ $uc }}))
            }
          } else {
            replyTo ! UpdateFailure(s"{{ scalaSText $D }}不存在")
            Effect.none
          }
        case RemoveCommand(_, {{ $uc }}, replyTo) =>
          if ({{ scalaName $u "s" }}.isEmpty) {
            Effect.stop().thenRun(_ => replyTo ! RemoveFailure("无效的{{ scalaText $D }}操作"))
          } else if ({{ scalaName $u "s" }}.contains({{ $uc }}.{{ scalaName $u "Id" }})) {
            val now = DateTime.now().toString("yyyy-MM-dd HH:mm:ss")
            Effect
              .persist({{ $U }}RemovedPersistentEvent({{ $uc }}, now))
              .thenRun(_ => replyTo ! RemoveSuccess({{ $uc }}))
          } else {
            replyTo ! RemoveFailure(s"{{ scalaSText $D }}不存在")
            Effect.none
          }
        case FindOneQuery(_, {{ scalaBinder $u "Id" }}, replyTo) =>
          if ({{ scalaName $u "s" }}.isEmpty) {
            Effect.stop().thenRun(_ => replyTo ! FindOneFailure("无效的{{ scalaText $D }}操作"))
          } else {
            {{ scalaName $u "s" }}.get({{ scalaBinder $u "Id" }}) match {
              case Some({{ $uc }}) =>
                replyTo ! FindOneSuccess({{ $uc }})
                Effect.none
              case None =>
                replyTo ! FindOneFailure(s"{{ scalaSText $D }}不存在")
                Effect.none
            }
          }
        case FindQuery(_, offset, limit, replyTo) =>
          if ({{ scalaName $u "s" }}.isEmpty) {
            Effect.stop().thenRun(_ => replyTo ! FindFailure("无效的{{ scalaText $D }}操作"))
          } else {
            val all = {{ scalaName $u "s" }}.values.toList
            val count = all.length
            val page =
              if (offset.isDefined || limit.isDefined) all.drop(offset.getOrElse(0)).take(limit.getOrElse(20))
              else all
            replyTo ! FindSuccess(count, page)
            Effect.none
          }
        case GracefulStop => Effect.stop()
        case _ => Effect.stop()
      }

    override def applyEvent(event: PersistentEvent): State =
      event match {
        case {{ $U }}AddedPersistentEvent({{ $uc }}, _) =>
          copy({{ scalaName $u "s" }} = {{ scalaName $u "s" }}.updated({{ $uc }}.{{ scalaName $u "Id" }}, {{ $uc }}))
        case {{ $U }}UpdatedPersistentEvent({{ $uc }}, _) =>
          copy({{ scalaName $u "s" }} = {{ scalaName $u "s" }}.updated({{ $uc }}.{{ scalaName $u "Id" }}, {{ $uc }}))
        case {{ $U }}RemovedPersistentEvent({{ $uc }}, _) =>
          copy({{ scalaName $u "s" }} = {{ scalaName $u "s" }} - {{ $uc }}.{{ scalaName $u "Id" }})
      }
  }

  val EntityKey: EntityTypeKey[InMessage] = EntityTypeKey[InMessage]("{{ $U }}Repository")

  def apply(shard: ActorRef[ClusterSharding.ShardCommand], entityId: String): Behavior[InMessage] =
    Behaviors.setup { context =>
      EventSourcedBehavior[InMessage, PersistentEvent, State](
        persistenceId = PersistenceId(EntityKey.name, entityId),
        emptyState = Storage(Map.empty),
        commandHandler = (state, cmd) => state.applyCommand(cmd),
        eventHandler = (state, event) => state.applyEvent(event)
      )
        .withTagger { event =>
          val parallelism = 3
          val n = math.abs(entityId.hashCode % parallelism)
          event match {
            case _: {{ $U }}AddedPersistentEvent =>
              Set("{{ scalaText $K }}-repository-add", s"{{ scalaSText $K }}-repository-$n", "{{ scalaText $K }}-repository-event")
            case _: {{ $U }}UpdatedPersistentEvent =>
              Set("{{ scalaText $K }}-repository-update", s"{{ scalaSText $K }}-repository-$n", "{{ scalaText $K }}-repository-event")
            case _: {{ $U }}RemovedPersistentEvent =>
              Set("{{ scalaText $K }}-repository-remove", s"{{ scalaSText $K }}-repository-$n", "{{ scalaText $K }}-repository-event")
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
        Shard{{ $U }}RepositoryBehavior(entityContext.shard, entityContext.entityId)
      }
        .withSettings(ClusterShardingSettings(system).withRememberEntities(true))
        .withMessageExtractor(new HashCodeNoEnvelopeMessageExtractor[InMessage](numberOfShards = 30) {
          override def entityId(message: InMessage): String = message.entityId
        })
        .withStopMessage(GracefulStop)
    )
}
)";

}  // namespace

// Works out the values the repository template reads. The two names come first because the name
// field, the domain import and the file name are built from them. The first error is returned at
// once, leaving later fields as they were, so the result should be rendered only after Ok.
base::Status ShardRepositoryBehaviorData::LoadFrom(expr::ServiceExpr* service, expr::CustomType* schema,
                                                   expr::ProjectExpr* project, const std::string& subProjectName) {
  // Spells the generated object, its event classes and the entity key: order gives
  // ShardOrderRepositoryBehavior, OrderAddedPersistentEvent and the key OrderRepository. The key's
  // name is part of the PersistenceId, so a renamed service generates actors that look under a new
  // id and do not find the events stored under the old one.
  FirstUpperName = layout::FirstUpper(service->Name);
  // Kept as the service spells it, since the template adds its suffixes to it. For order, orders
  // is the map in Storage and orderId the field it is keyed by, so the model must have that field.
  // This is a different key from the entityId of each message, which picks the sharded actor
  // holding the whole map.
  FirstLowerName = service->Name;
  // Used only for the event tags. For order, an added event carries order-repository-add,
  // order-repository-event and one of order-repository-0 to order-repository-2. The number comes
  // from the actor's entityId, not from the entity in the event, so the events of one actor share
  // one numbered tag. The remainder is taken before the absolute value, which keeps the number in
  // range for negative hashes as well. Events already stored keep the tags they were written with,
  // so a change here splits old from new for whoever reads by tag.
  SnakeCaseName = ::quorvel::codegen::SnakeCase(service->Name);
  // Appears only in the texts of failure replies. A model that is null or has no attribute gives
  // an empty description, and the replies then carry just the fixed words around it.
  EntityDescription = schema != nullptr && schema->Attribute() != nullptr ? schema->Attribute()->Description : "";
  // Switches on the uniqueness checks. For order the field looked for is orderName: an add is
  // refused when any stored entity has that name, and an update only when one with another orderId
  // has it, so an entity can be updated without changing its name. Without the field the template
  // opens a plain block in place of the if and else, so that the same closing brace fits both
  // forms.
  HasNameField = fields::Find(fields::ModelFields(schema), FirstLowerName + "Name") != nullptr;
  // The template writes the entity's type without a package in its messages, events and Storage,
  // so the generated file depends on this import.
  auto domain = layout::DomainImport(project->Name, subProjectName, FirstUpperName);
  if (!domain) return domain.error();
  DomainImport = *domain;
  // The folder is fixed and takes no parent module, unlike that of the per-method behaviours, so a
  // service has one repository file within a subproject. The file name repeats the object name in
  // the template, and the two should change together.
  auto placed = layout::Place(project->Name, subProjectName, "actor/behaviors/infrastructure/repository",
                              "Shard" + FirstUpperName + "RepositoryBehavior.scala");
  if (!placed) return placed.error();
  // Path and package are taken from the same placement, so the package clause agrees with the
  // folder the file is written to.
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  return base::Ok();
}

// A name for pattern positions, such as the second place of AddCommand(_, ..., replyTo). Scala
// binds a new variable there only for a plain name starting in lower case; a capitalised or
// backquoted one is compared with an existing value instead. The template therefore uses this form
// wherever it matches an entity, and the ordinary escaped name for fields and parameters.
std::string ShardRepositoryBehaviorData::EntityCaseName() const { return CaseName(FirstLowerName); }

// In the generated actor, applyCommand decides and replies, while applyEvent alone changes the
// map. Success replies to writes run after the event is persisted, so a caller is not told of a
// change that was not stored. Recovery replays events through applyEvent, which is why the time is
// taken in applyCommand and carried in the event. A find with an offset or limit pages the
// entities: with 50 stored, offset 10 and no limit, it skips 10, returns the next 20 and still
// reports a count of 50.
File ShardRepositoryBehaviorFile(const ShardRepositoryBehaviorData& data) {
  // The imports serve the fixed parts of the template, and only the last one depends on the
  // service. The duration import is needed for the 200.millis and 5.seconds of the restart
  // backoff. DateTime is missing from the list because the template imports it inside Storage, the
  // one place that uses it. An Akka type newly used in the template has to be added here too, or
  // the generated Scala will not compile.
  return ScalaFile(data.RelativePath, data.PackName,
                   {
                       "scala.concurrent.duration._",
                       "akka.actor.typed.scaladsl.Behaviors",
                       "akka.actor.typed.{ActorRef, ActorSystem, Behavior, SupervisorStrategy}",
                       "akka.cluster.sharding.typed.{ClusterShardingSettings, HashCodeNoEnvelopeMessageExtractor}",
                       "akka.cluster.sharding.typed.scaladsl.{ClusterSharding, Entity, EntityTypeKey}",
                       "akka.persistence.typed.{PersistenceId, RecoveryCompleted}",
                       "akka.persistence.typed.scaladsl.{Effect, EventSourcedBehavior, RetentionCriteria}",
                       data.DomainImport,
                   },
                   "shard-repository-behavior-object-struct", std::string(kRepositoryTemplate), tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::actor::codefiles::common
