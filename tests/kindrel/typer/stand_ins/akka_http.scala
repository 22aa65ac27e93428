// Stand-ins for the Akka HTTP 10.2 routing DSL, its spray-json support and
// its route testkit, as far as the generated routes and route tests use
// them: signatures only. The directives keep the library's shapes (a
// directive applied to a block, to a function of its extractions, or to a
// partial function), simplified from its magnets to plain overloads.
package akka.http.scaladsl.model {
  abstract class StatusCode
  object StatusCodes {
    val OK: StatusCode = ???
    val BadRequest: StatusCode = ???
  }

  abstract class ContentType
  object ContentType {
    abstract class Binary extends ContentType
    abstract class NonBinary extends ContentType
    abstract class WithFixedCharset extends NonBinary
  }
  object ContentTypes {
    val `application/json`: ContentType.WithFixedCharset = ???
    val `text/plain(UTF-8)`: ContentType.NonBinary = ???
  }

  sealed trait HttpEntity
  sealed trait RequestEntity extends HttpEntity
  sealed trait ResponseEntity extends HttpEntity
  sealed trait UniversalEntity extends RequestEntity with ResponseEntity
  object HttpEntity {
    abstract class Strict extends UniversalEntity
    def apply(string: String): Strict = ???
    def apply(bytes: Array[Byte]): Strict = ???
    def apply(contentType: ContentType.NonBinary, string: String): Strict = ???
    def apply(contentType: ContentType, bytes: Array[Byte]): Strict = ???
    val Empty: Strict = ???
  }

  abstract class HttpMessage
  abstract class HttpRequest extends HttpMessage {
    def withUri(uri: Uri): HttpRequest
    def withEntity(entity: RequestEntity): HttpRequest
  }
  abstract class HttpResponse extends HttpMessage

  // Akka HTTP 10.2's overloads: a text is parsed, and pairs or a map make
  // the query; without an expected type an argument such as Map() is not
  // typed by the overload it would fit.
  abstract class Uri {
    def withQuery(query: Uri.Query): Uri
    def withPath(path: Uri.Path): Uri
    def withRawQueryString(rawQuery: String): Uri
  }
  object Uri {
    def apply(input: String): Uri = ???
    abstract class Path
    object Path {
      def apply(string: String): Path = ???
    }
    abstract class Query
    object Query {
      val Empty: Query = ???
      def apply(input: String): Query = ???
      def apply(input: Option[String]): Query = ???
      def apply(params: (String, String)*): Query = ???
      def apply(params: Map[String, String]): Query = ???
    }
  }
}

package akka.http.scaladsl.marshalling {
  import akka.http.scaladsl.model.{HttpEntity, HttpResponse, StatusCode}

  trait Marshaller[-A, +B]
  object Marshaller {
    implicit val MessageEntityMarshaller: ToEntityMarshaller[HttpEntity] = ???
    implicit def fromStatusCodeAndValue[T](implicit mt: ToEntityMarshaller[T]): ToResponseMarshaller[(StatusCode, T)] = ???
  }

  final class ToResponseMarshallable private ()
  object ToResponseMarshallable {
    implicit def apply[A](value: A)(implicit marshaller: ToResponseMarshaller[A]): ToResponseMarshallable = ???
  }
}

package akka.http.scaladsl {
  import akka.http.scaladsl.model.{HttpEntity, HttpRequest, HttpResponse}

  package object marshalling {
    type ToEntityMarshaller[T] = Marshaller[T, HttpEntity]
    type ToResponseMarshaller[T] = Marshaller[T, HttpResponse]
  }
  package object unmarshalling {
    type FromEntityUnmarshaller[T] = Unmarshaller[HttpEntity, T]
    type FromRequestUnmarshaller[T] = Unmarshaller[HttpRequest, T]
    type FromResponseUnmarshaller[T] = Unmarshaller[HttpResponse, T]
    type FromStringUnmarshaller[T] = Unmarshaller[String, T]
  }
}

package akka.http.scaladsl.unmarshalling {
  import akka.http.scaladsl.model.{HttpRequest, HttpResponse}

  trait Unmarshaller[-A, B]
  object Unmarshaller {
    implicit def messageUnmarshallerFromEntityUnmarshaller[T](implicit um: FromEntityUnmarshaller[T]): FromRequestUnmarshaller[T] = ???
    implicit def responseUnmarshallerFromEntityUnmarshaller[T](implicit um: FromEntityUnmarshaller[T]): FromResponseUnmarshaller[T] = ???
    implicit val intFromString: FromStringUnmarshaller[Int] = ???
    implicit val longFromString: FromStringUnmarshaller[Long] = ???
    implicit val shortFromString: FromStringUnmarshaller[Short] = ???
    implicit val byteFromString: FromStringUnmarshaller[Byte] = ???
    implicit val floatFromString: FromStringUnmarshaller[Float] = ???
    implicit val doubleFromString: FromStringUnmarshaller[Double] = ???
    implicit val booleanFromString: FromStringUnmarshaller[Boolean] = ???
    implicit val stringFromString: FromStringUnmarshaller[String] = ???
    implicit val uuidFromString: FromStringUnmarshaller[java.util.UUID] = ???
  }
}

package akka.http.scaladsl.marshallers.sprayjson {
  import akka.http.scaladsl.marshalling.ToEntityMarshaller
  import akka.http.scaladsl.unmarshalling.FromEntityUnmarshaller
  import spray.json.{RootJsonReader, RootJsonWriter}

  trait SprayJsonSupport {
    implicit def sprayJsonUnmarshaller[T](implicit reader: RootJsonReader[T]): FromEntityUnmarshaller[T] = ???
    implicit def sprayJsonMarshaller[T](implicit writer: RootJsonWriter[T]): ToEntityMarshaller[T] = ???
  }
  object SprayJsonSupport extends SprayJsonSupport
}

package akka.http.scaladsl.server {
  import scala.concurrent.Future
  import akka.http.scaladsl.marshalling.ToResponseMarshallable
  import akka.http.scaladsl.unmarshalling.{FromRequestUnmarshaller, FromStringUnmarshaller}

  abstract class RequestContext
  abstract class RouteResult

  // Matchers that extract nothing (path segments written as strings), one,
  // two or three values; "/" joins them, the extractions in order.
  abstract class PathMatcher0 {
    def /(other: PathMatcher0): PathMatcher0
    def /[T](other: PathMatcher1[T]): PathMatcher1[T]
    def /[A, B](other: PathMatcher2[A, B]): PathMatcher2[A, B]
  }
  abstract class PathMatcher1[T] {
    def /(other: PathMatcher0): PathMatcher1[T]
    def /[U](other: PathMatcher1[U]): PathMatcher2[T, U]
  }
  abstract class PathMatcher2[A, B] {
    def /(other: PathMatcher0): PathMatcher2[A, B]
    def /[C](other: PathMatcher1[C]): PathMatcher3[A, B, C]
  }
  abstract class PathMatcher3[A, B, C] {
    def /(other: PathMatcher0): PathMatcher3[A, B, C]
  }

  abstract class Directive0 {
    def apply(inner: => Route): Route
  }
  abstract class Directive1[A] {
    def apply(inner: A => Route): Route
  }
  abstract class Directive2[A, B] {
    def apply(inner: (A, B) => Route): Route
  }
  abstract class Directive3[A, B, C] {
    def apply(inner: (A, B, C) => Route): Route
  }
  abstract class Directive4[A, B, C, D] {
    def apply(inner: (A, B, C, D) => Route): Route
  }
  abstract class Directive5[A, B, C, D, E] {
    def apply(inner: (A, B, C, D, E) => Route): Route
  }
  abstract class Directive6[A, B, C, D, E, F] {
    def apply(inner: (A, B, C, D, E, F) => Route): Route
  }

  abstract class StandardRoute extends (RequestContext => Future[RouteResult])

  // A named parameter: required, or optional with ".?".
  final class NameReceptacle[T](val name: String) {
    def ?(implicit fsu: FromStringUnmarshaller[T]): ParamSpec[Option[T]] = ???
  }
  final class ParamSpec[T] private ()
  object ParamSpec {
    implicit def forReceptacle[T](r: NameReceptacle[T])(implicit fsu: FromStringUnmarshaller[T]): ParamSpec[T] = ???
  }

  trait Directives {
    implicit class SymbolParameter(val symbol: Symbol) {
      def as[T]: NameReceptacle[T] = ???
    }

    // A path segment written as a string matches that segment.
    implicit def _segmentStringToPathMatcher(segment: String): PathMatcher0 = ???

    val JavaUUID: PathMatcher1[java.util.UUID] = ???
    val Segment: PathMatcher1[String] = ???
    val IntNumber: PathMatcher1[Int] = ???
    val LongNumber: PathMatcher1[Long] = ???
    val DoubleNumber: PathMatcher1[Double] = ???
    val Neutral: PathMatcher0 = ???

    def concat(routes: Route*): Route = ???
    def pathPrefix(pm: PathMatcher0): Directive0 = ???
    def pathPrefix[T](pm: PathMatcher1[T]): Directive1[T] = ???
    def pathPrefix[A, B](pm: PathMatcher2[A, B]): Directive2[A, B] = ???
    def pathPrefix[A, B, C](pm: PathMatcher3[A, B, C]): Directive3[A, B, C] = ???
    def rawPathPrefix(pm: PathMatcher0): Directive0 = ???
    def rawPathPrefix[T](pm: PathMatcher1[T]): Directive1[T] = ???
    def path(pm: PathMatcher0): Directive0 = ???
    def path[T](pm: PathMatcher1[T]): Directive1[T] = ???
    def path[A, B](pm: PathMatcher2[A, B]): Directive2[A, B] = ???
    def path[A, B, C](pm: PathMatcher3[A, B, C]): Directive3[A, B, C] = ???
    def pathEnd: Directive0 = ???
    def pathSingleSlash: Directive0 = ???

    def get: Directive0 = ???
    def post: Directive0 = ???
    def put: Directive0 = ???
    def delete: Directive0 = ???
    def patch: Directive0 = ???

    def as[T](implicit um: FromRequestUnmarshaller[T]): FromRequestUnmarshaller[T] = um
    def entity[T](um: FromRequestUnmarshaller[T]): Directive1[T] = ???

    def parameters[A](a: ParamSpec[A]): Directive1[A] = ???
    def parameters[A, B](a: ParamSpec[A], b: ParamSpec[B]): Directive2[A, B] = ???
    def parameters[A, B, C](a: ParamSpec[A], b: ParamSpec[B], c: ParamSpec[C]): Directive3[A, B, C] = ???
    def parameters[A, B, C, D](a: ParamSpec[A], b: ParamSpec[B], c: ParamSpec[C], d: ParamSpec[D]): Directive4[A, B, C, D] = ???
    def parameters[A, B, C, D, E](a: ParamSpec[A], b: ParamSpec[B], c: ParamSpec[C], d: ParamSpec[D],
                                  e: ParamSpec[E]): Directive5[A, B, C, D, E] = ???
    def parameters[A, B, C, D, E, F](a: ParamSpec[A], b: ParamSpec[B], c: ParamSpec[C], d: ParamSpec[D],
                                     e: ParamSpec[E], f: ParamSpec[F]): Directive6[A, B, C, D, E, F] = ???

    def onSuccess[T](future: => Future[T]): Directive1[T] = ???
    def complete(m: => ToResponseMarshallable): StandardRoute = ???
  }
  object Directives extends Directives
}

package akka.http.scaladsl {
  import scala.concurrent.Future

  package object server {
    type Route = RequestContext => Future[RouteResult]
  }
}

package akka.http.scaladsl.testkit {
  import scala.concurrent.duration.FiniteDuration
  import scala.reflect.ClassTag
  import akka.http.scaladsl.marshalling.ToEntityMarshaller
  import scala.concurrent.ExecutionContext
  import scala.concurrent.duration._
  import akka.http.scaladsl.model.{HttpRequest, RequestEntity, StatusCode, Uri}
  import akka.http.scaladsl.server.Route
  import akka.util.Timeout
  import akka.http.scaladsl.unmarshalling.FromResponseUnmarshaller

  final case class RouteTestTimeout(duration: FiniteDuration)

  abstract class RouteTestResult {
    def ~>[T](f: RouteTestResult => T): T
  }

  // The request builders of the route testkit (RequestBuilding): a path
  // as a text or a Uri, with an entity or content to marshal.
  abstract class RequestBuilder {
    def apply(): HttpRequest
    def apply(uri: String): HttpRequest
    def apply(uri: Uri): HttpRequest
    def apply(uri: String, entity: RequestEntity): HttpRequest
    def apply(uri: Uri, entity: RequestEntity): HttpRequest
    def apply[T](uri: String, content: T)(implicit m: ToEntityMarshaller[T], timeout: Timeout = Timeout(1.second),
                                          ec: ExecutionContext): HttpRequest
    def apply[T](uri: String, content: Option[T])(implicit m: ToEntityMarshaller[T],
                                                  timeout: Timeout = Timeout(1.second), ec: ExecutionContext): HttpRequest
    def apply[T](uri: Uri, content: T)(implicit m: ToEntityMarshaller[T], timeout: Timeout = Timeout(1.second),
                                       ec: ExecutionContext): HttpRequest
    def apply[T](uri: Uri, content: Option[T])(implicit m: ToEntityMarshaller[T], timeout: Timeout = Timeout(1.second),
                                               ec: ExecutionContext): HttpRequest
  }

  trait RouteTest {
    implicit def system: akka.actor.ActorSystem
    implicit def executor: scala.concurrent.ExecutionContextExecutor
    def testConfig: com.typesafe.config.Config

    val Get: RequestBuilder = ???
    val Post: RequestBuilder = ???
    val Put: RequestBuilder = ???
    val Delete: RequestBuilder = ???
    val Patch: RequestBuilder = ???

    implicit class WithRoute(request: HttpRequest) {
      def ~>(route: Route): RouteTestResult = ???
    }

    def check[T](body: => T): RouteTestResult => T = ???
    def status: StatusCode = ???
    def responseAs[T: FromResponseUnmarshaller: ClassTag]: T = ???
  }

  trait ScalatestRouteTest extends RouteTest
}
