// Stand-ins for the typed actor API of Akka 2.6 as the generated behaviours
// use it: signatures only, bodies are ???. Written from the library's public
// API so that the typer checks what the generated code calls.
package akka.util {
  import scala.concurrent.duration.FiniteDuration

  final case class Timeout(duration: FiniteDuration)
  object Timeout {
    implicit def durationToTimeout(duration: FiniteDuration): Timeout = new Timeout(duration)
  }
}

package org.slf4j {
  trait Logger {
    def info(msg: String): Unit
    def warn(msg: String): Unit
    def error(msg: String): Unit
  }
}

package akka.actor {
  import scala.concurrent.ExecutionContextExecutor

  abstract class ActorSystem {
    def name: String
    implicit def dispatcher: ExecutionContextExecutor
  }
  final case class Address(protocol: String, system: String)
  object AddressFromURIString {
    def parse(addr: String): Address = ???
  }
}

package akka.actor.typed {
  import scala.concurrent.ExecutionContextExecutor
  import scala.concurrent.duration.FiniteDuration

  abstract class Behavior[T]
  trait Signal

  trait RecipientRef[-T] {
    def tell(msg: T): Unit
  }
  trait ActorRef[-T] extends RecipientRef[T] {
    def !(msg: T): Unit
    def tell(msg: T): Unit = this ! msg
  }

  trait Scheduler

  abstract class ActorSystem[-T] extends ActorRef[T] {
    def name: String
    def deadLetters[U]: ActorRef[U]
    def scheduler: Scheduler
    implicit def executionContext: ExecutionContextExecutor
  }

  abstract class SupervisorStrategy
  abstract class BackoffSupervisorStrategy extends SupervisorStrategy
  object SupervisorStrategy {
    def restartWithBackoff(minBackoff: FiniteDuration, maxBackoff: FiniteDuration,
                           randomFactor: Double): BackoffSupervisorStrategy = ???
  }
}

package akka.actor.typed.scaladsl {
  import scala.concurrent.Future
  import scala.concurrent.duration.FiniteDuration
  import scala.reflect.ClassTag
  import scala.util.Try
  import akka.actor.typed.{ActorRef, ActorSystem, Behavior, RecipientRef, Scheduler}
  import akka.util.Timeout

  trait ActorContext[T] {
    def self: ActorRef[T]
    def system: ActorSystem[Nothing]
    def log: org.slf4j.Logger
    def spawnAnonymous[U](behavior: Behavior[U]): ActorRef[U]
    def messageAdapter[U: ClassTag](f: U => T): ActorRef[U]
    def setReceiveTimeout(timeout: FiniteDuration, msg: T): Unit
    def pipeToSelf[Value](future: Future[Value])(mapResult: Try[Value] => T): Unit
  }

  object Behaviors {
    abstract class Receive[T] extends Behavior[T]
    def setup[T](factory: ActorContext[T] => Behavior[T]): Behavior[T] = ???
    def receiveMessage[T](onMessage: T => Behavior[T]): Receive[T] = ???
    def same[T]: Behavior[T] = ???
    def stopped[T]: Behavior[T] = ???
  }

  object AskPattern {
    implicit final class Askable[Req](val ref: RecipientRef[Req]) extends AnyVal {
      def ask[Res](replyTo: ActorRef[Res] => Req)(implicit timeout: Timeout, scheduler: Scheduler): Future[Res] = ???
    }
    implicit def schedulerFromActorSystem(implicit system: ActorSystem[_]): Scheduler = ???
  }

  package object adapter {
    implicit class ClassicActorSystemOps(val sys: akka.actor.ActorSystem) extends AnyVal {
      def toTyped: ActorSystem[Nothing] = ???
      def spawnAnonymous[T](behavior: Behavior[T]): ActorRef[T] = ???
    }
  }
}

package akka.cluster.typed {
  import scala.collection.immutable
  import akka.actor.Address
  import akka.actor.typed.{ActorRef, ActorSystem}

  trait ClusterCommand
  final case class JoinSeedNodes(seedNodes: immutable.Seq[Address]) extends ClusterCommand
  abstract class Cluster {
    def manager: ActorRef[ClusterCommand]
  }
  object Cluster {
    def apply(system: ActorSystem[_]): Cluster = ???
  }
}

package akka.cluster.sharding.typed {
  import akka.actor.typed.ActorSystem

  final class ClusterShardingSettings {
    def withRememberEntities(rememberEntities: Boolean): ClusterShardingSettings = ???
  }
  object ClusterShardingSettings {
    def apply(system: ActorSystem[_]): ClusterShardingSettings = ???
  }

  abstract class ShardingMessageExtractor[E, M] {
    def entityId(message: E): String
    def shardId(entityId: String): String
    def unwrapMessage(message: E): M
  }
  abstract class HashCodeNoEnvelopeMessageExtractor[M](val numberOfShards: Int)
      extends ShardingMessageExtractor[M, M] {
    def shardId(entityId: String): String = ???
    final def unwrapMessage(message: M): M = message
  }
  final case class ShardingEnvelope[M](entityId: String, message: M)
}

package akka.cluster.sharding.typed.scaladsl {
  import scala.reflect.ClassTag
  import akka.actor.typed.{ActorRef, ActorSystem, Behavior}
  import akka.cluster.sharding.typed.{ClusterShardingSettings, ShardingEnvelope, ShardingMessageExtractor}

  trait EntityTypeKey[-T] {
    def name: String
  }
  object EntityTypeKey {
    def apply[T](id: String)(implicit tTag: ClassTag[T]): EntityTypeKey[T] = ???
  }

  final class EntityContext[M](val entityTypeKey: EntityTypeKey[M], val entityId: String,
                               val shard: ActorRef[ClusterSharding.ShardCommand])

  final class Entity[M, E] {
    def withSettings(newSettings: ClusterShardingSettings): Entity[M, E] = ???
    def withMessageExtractor[Envelope](newExtractor: ShardingMessageExtractor[Envelope, M]): Entity[M, Envelope] = ???
    def withStopMessage(newStopMessage: M): Entity[M, E] = ???
  }
  object Entity {
    def apply[M](typeKey: EntityTypeKey[M])(createBehavior: EntityContext[M] => Behavior[M]): Entity[M, ShardingEnvelope[M]] = ???
  }

  abstract class ClusterSharding {
    def init[M, E](entity: Entity[M, E]): ActorRef[E]
  }
  object ClusterSharding {
    trait ShardCommand
    def apply(system: ActorSystem[_]): ClusterSharding = ???
  }
}

package akka.persistence.typed {
  import akka.actor.typed.Signal

  final class PersistenceId private (val id: String)
  object PersistenceId {
    def apply(entityTypeHint: String, entityId: String): PersistenceId = ???
  }
  abstract class RecoveryCompleted extends Signal
  case object RecoveryCompleted extends RecoveryCompleted
}

package akka.persistence.typed.scaladsl {
  import akka.actor.typed.{BackoffSupervisorStrategy, Behavior, Signal}
  import akka.persistence.typed.PersistenceId

  trait Effect[+Event, State]
  trait EffectBuilder[+Event, State] extends Effect[Event, State] {
    def thenRun(callback: State => Unit): EffectBuilder[Event, State]
    def thenStop(): EffectBuilder[Event, State]
  }
  object Effect {
    def persist[Event, State](event: Event): EffectBuilder[Event, State] = ???
    def persist[Event, State](event1: Event, event2: Event, events: Event*): EffectBuilder[Event, State] = ???
    def persist[Event, State](events: scala.collection.immutable.Seq[Event]): EffectBuilder[Event, State] = ???
    def none[Event, State]: EffectBuilder[Event, State] = ???
    def unhandled[Event, State]: EffectBuilder[Event, State] = ???
    def stop[Event, State](): EffectBuilder[Event, State] = ???
  }

  abstract class RetentionCriteria
  abstract class SnapshotCountRetentionCriteria extends RetentionCriteria
  object RetentionCriteria {
    def snapshotEvery(numberOfEvents: Int, keepNSnapshots: Int): SnapshotCountRetentionCriteria = ???
  }

  abstract class EventSourcedBehavior[Command, Event, State] extends Behavior[Command] {
    def withTagger(tagger: Event => Set[String]): EventSourcedBehavior[Command, Event, State]
    def withRetention(criteria: RetentionCriteria): EventSourcedBehavior[Command, Event, State]
    def onPersistFailure(backoffStrategy: BackoffSupervisorStrategy): EventSourcedBehavior[Command, Event, State]
    def receiveSignal(signalHandler: PartialFunction[(State, Signal), Unit]): EventSourcedBehavior[Command, Event, State]
  }
  object EventSourcedBehavior {
    def apply[Command, Event, State](persistenceId: PersistenceId, emptyState: State,
                                     commandHandler: (State, Command) => Effect[Event, State],
                                     eventHandler: (State, Event) => State): EventSourcedBehavior[Command, Event, State] = ???
  }
}

package akka {
  import scala.concurrent.duration.FiniteDuration

  package object testkit {
    implicit class TestDuration(val duration: FiniteDuration) extends AnyVal {
      def dilated(implicit system: akka.actor.ActorSystem): FiniteDuration = ???
    }
  }
}

package org.joda.time {
  final class DateTime {
    def toString(pattern: String): String = ???
  }
  object DateTime {
    def now(): DateTime = ???
  }
}

package com.typesafe.config {
  trait Config
  object ConfigFactory {
    def load(resourceBasename: String): Config = ???
  }
}
