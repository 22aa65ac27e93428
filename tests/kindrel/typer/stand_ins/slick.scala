// Stand-ins for Slick 3.3's lifted embedding on a JDBC profile, as far as
// the generated table schemas, data-access objects and database actions use
// it. Columns compare only with values of the same base type, optional or
// not, as the library's option mappers allow.
package slick.dbio {
  import scala.concurrent.ExecutionContext

  trait DBIOAction[+R] {
    def zip[R2](that: DBIOAction[R2]): DBIOAction[(R, R2)]
    def map[R2](f: R => R2)(implicit executor: ExecutionContext): DBIOAction[R2]
  }
  object DBIOAction {
    def seq(actions: DBIOAction[Any]*): DBIOAction[Unit] = ???
    def sequence[R](in: Vector[DBIOAction[R]]): DBIOAction[Vector[R]] = ???
  }
}

package slick {
  package object dbio {
    type DBIO[+R] = DBIOAction[R]
    val DBIO = DBIOAction
  }
}

package slick.lifted {
  import slick.dbio.DBIO

  trait Rep[T]
  trait TypedType[T]

  final class Tag
  abstract class Index

  // What a column of base type B compares to, and what the comparison gives.
  trait Comparable[P1, P2, R]
  object Comparable {
    implicit def plain[B]: Comparable[B, B, Boolean] = ???
    implicit def leftOption[B]: Comparable[Option[B], B, Option[Boolean]] = ???
    implicit def rightOption[B]: Comparable[B, Option[B], Option[Boolean]] = ???
    implicit def bothOptions[B]: Comparable[Option[B], Option[B], Option[Boolean]] = ???
  }

  final class ProvenShape[U]
  abstract class AbstractTable[T] extends Rep[T] {
    type TableElementType
    def * : ProvenShape[T]
  }

  // Conditions a filter accepts.
  trait CanBeQueryCondition[-T]
  object CanBeQueryCondition {
    implicit val booleanRep: CanBeQueryCondition[Rep[Boolean]] = ???
    implicit val optionalBooleanRep: CanBeQueryCondition[Rep[Option[Boolean]]] = ???
    implicit val plainBoolean: CanBeQueryCondition[Boolean] = ???
  }

  // Values a query maps its rows to, with the type of the mapped rows.
  trait Shape[F, T]
  object Shape {
    implicit def rep[A]: Shape[Rep[A], A] = ???
    implicit def tuple2[A1, A2]: Shape[(Rep[A1], Rep[A2]), (A1, A2)] = ???
    implicit def tuple3[A1, A2, A3]: Shape[(Rep[A1], Rep[A2], Rep[A3]), (A1, A2, A3)] = ???
    implicit def tuple4[A1, A2, A3, A4]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4]), (A1, A2, A3, A4)] = ???
    implicit def tuple5[A1, A2, A3, A4, A5]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5]), (A1, A2, A3, A4, A5)] = ???
    implicit def tuple6[A1, A2, A3, A4, A5, A6]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6]), (A1, A2, A3, A4, A5, A6)] = ???
    implicit def tuple7[A1, A2, A3, A4, A5, A6, A7]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7]), (A1, A2, A3, A4, A5, A6, A7)] = ???
    implicit def tuple8[A1, A2, A3, A4, A5, A6, A7, A8]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8]), (A1, A2, A3, A4, A5, A6, A7, A8)] = ???
    implicit def tuple9[A1, A2, A3, A4, A5, A6, A7, A8, A9]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9]), (A1, A2, A3, A4, A5, A6, A7, A8, A9)] = ???
    implicit def tuple10[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10)] = ???
    implicit def tuple11[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11)] = ???
    implicit def tuple12[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12)] = ???
    implicit def tuple13[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13)] = ???
    implicit def tuple14[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14)] = ???
    implicit def tuple15[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15)] = ???
    implicit def tuple16[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16)] = ???
    implicit def tuple17[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17)] = ???
    implicit def tuple18[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18)] = ???
    implicit def tuple19[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19)] = ???
    implicit def tuple20[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19], Rep[A20]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20)] = ???
    implicit def tuple21[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19], Rep[A20], Rep[A21]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21)] = ???
    implicit def tuple22[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22]: Shape[(Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19], Rep[A20], Rep[A21], Rep[A22]), (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22)] = ???
  }

  abstract class Query[+E, U, C[_]] {
    def filter[T](f: E => T)(implicit wt: CanBeQueryCondition[T]): Query[E, U, C]
    def map[F, T](f: E => F)(implicit shape: Shape[F, T]): Query[F, T, C]
    def length: Rep[Int]
    def take(num: Int): Query[E, U, C]
    def drop(num: Int): Query[E, U, C]
  }
  abstract class TableQuery[E <: AbstractTable[_]] extends Query[E, E#TableElementType, Seq]
  object TableQuery {
    def apply[E <: AbstractTable[_]]: TableQuery[E] = ???
  }
}

package slick.jdbc {
  import scala.concurrent.Future
  import slick.dbio.{DBIO, DBIOAction}
  import slick.lifted._

  trait JdbcProfile {
    trait API {
      type Rep[T] = slick.lifted.Rep[T]
      type Tag = slick.lifted.Tag
      type TableQuery[E <: AbstractTable[_]] = slick.lifted.TableQuery[E]
      val TableQuery = slick.lifted.TableQuery
      type DBIO[+R] = slick.dbio.DBIO[R]
      val DBIO = slick.dbio.DBIOAction

      abstract class Table[T](tag: Tag, tableName: String) extends AbstractTable[T] {
        final type TableElementType = T
        def column[C](name: String)(implicit tt: TypedType[C]): Rep[C] = ???
        def index[T2](name: String, on: T2, unique: Boolean = false): Index = ???
      }

      trait Database {
        def run[R](a: DBIOAction[R]): Future[R]
        def close(): Unit
      }

      implicit def intType: TypedType[Int] = ???
      implicit def longType: TypedType[Long] = ???
      implicit def floatType: TypedType[Float] = ???
      implicit def doubleType: TypedType[Double] = ???
      implicit def booleanType: TypedType[Boolean] = ???
      implicit def byteType: TypedType[Byte] = ???
      implicit def stringType: TypedType[String] = ???
      implicit def localDateTimeType: TypedType[java.time.LocalDateTime] = ???
      implicit def optionType[T](implicit t: TypedType[T]): TypedType[Option[T]] = ???

      implicit def valueToConstColumn[T](v: T)(implicit tt: TypedType[T]): Rep[T] = ???

      implicit class ColumnExtensionMethods[P1](val c: Rep[P1]) {
        def ===[P2, R](e: Rep[P2])(implicit om: Comparable[P1, P2, R]): Rep[R] = ???
      }
      implicit class BooleanColumnExtensionMethods(val c: Rep[Boolean]) {
        def &&(b: Rep[Boolean]): Rep[Boolean] = ???
      }
      implicit class OptionalBooleanColumnExtensionMethods(val c: Rep[Option[Boolean]]) {
        def &&(b: Rep[Option[Boolean]]): Rep[Option[Boolean]] = ???
      }
      implicit class OptionColumnExtensionMethods[B1](val c: Rep[Option[B1]]) {
        def getOrElse(default: => B1): Rep[B1] = ???
      }
      implicit def repQueryActionExtensionMethods[R](rep: Rep[R]): QueryResult[R] = ???
      implicit def streamableQueryActionExtensionMethods[U, C[_]](q: Query[_, U, C]): QueryActions[U, C] = ???
      implicit def tableQueryToInsert[E <: AbstractTable[_]](q: TableQuery[E]): InsertActions[E#TableElementType] = ???
      implicit def queryToInsert[U, C[_]](q: Query[_, U, C]): InsertActions[U] = ???

      implicit class ActionTransactions[R](val a: DBIOAction[R]) {
        def transactionally: DBIOAction[R] = ???
      }
      implicit class PlainSqlInterpolation(val s: StringContext) {
        def sqlu(params: Any*): DBIO[Int] = ???
      }

      implicit def provenShape1[A1](r: Rep[A1]): ProvenShape[A1] = ???
      implicit def provenShape2[A1, A2](t: (Rep[A1], Rep[A2])): ProvenShape[(A1, A2)] = ???
      implicit def provenShape3[A1, A2, A3](t: (Rep[A1], Rep[A2], Rep[A3])): ProvenShape[(A1, A2, A3)] = ???
      implicit def provenShape4[A1, A2, A3, A4](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4])): ProvenShape[(A1, A2, A3, A4)] = ???
      implicit def provenShape5[A1, A2, A3, A4, A5](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5])): ProvenShape[(A1, A2, A3, A4, A5)] = ???
      implicit def provenShape6[A1, A2, A3, A4, A5, A6](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6])): ProvenShape[(A1, A2, A3, A4, A5, A6)] = ???
      implicit def provenShape7[A1, A2, A3, A4, A5, A6, A7](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7)] = ???
      implicit def provenShape8[A1, A2, A3, A4, A5, A6, A7, A8](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8)] = ???
      implicit def provenShape9[A1, A2, A3, A4, A5, A6, A7, A8, A9](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9)] = ???
      implicit def provenShape10[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10)] = ???
      implicit def provenShape11[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11)] = ???
      implicit def provenShape12[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12)] = ???
      implicit def provenShape13[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13)] = ???
      implicit def provenShape14[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14)] = ???
      implicit def provenShape15[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15)] = ???
      implicit def provenShape16[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16)] = ???
      implicit def provenShape17[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17)] = ???
      implicit def provenShape18[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18)] = ???
      implicit def provenShape19[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19)] = ???
      implicit def provenShape20[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19], Rep[A20])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20)] = ???
      implicit def provenShape21[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19], Rep[A20], Rep[A21])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21)] = ???
      implicit def provenShape22[A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22](t: (Rep[A1], Rep[A2], Rep[A3], Rep[A4], Rep[A5], Rep[A6], Rep[A7], Rep[A8], Rep[A9], Rep[A10], Rep[A11], Rep[A12], Rep[A13], Rep[A14], Rep[A15], Rep[A16], Rep[A17], Rep[A18], Rep[A19], Rep[A20], Rep[A21], Rep[A22])): ProvenShape[(A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22)] = ???
    }
    val api: API
  }

  final class QueryResult[R] {
    def result: DBIO[R] = ???
  }
  final class QueryActions[U, C[_]] {
    def result: DBIO[C[U]] = ???
    def delete: DBIO[Int] = ???
    def update(value: U): DBIO[Int] = ???
  }
  final class InsertActions[U] {
    def +=(value: U): DBIO[Int] = ???
  }

  trait PostgresProfile extends JdbcProfile
}
