// Stand-ins for spray-json's formats: readers, writers, the default
// protocol's implicit formats for the basic types, options, lists and maps,
// and the product formats jsonFormat0 to jsonFormat22 of case classes.
package spray.json {
  import scala.reflect.ClassTag

  abstract class JsValue

  trait JsonReader[T] {
    def read(json: JsValue): T
  }
  trait JsonWriter[T] {
    def write(obj: T): JsValue
  }
  trait JsonFormat[T] extends JsonReader[T] with JsonWriter[T]
  trait RootJsonReader[T] extends JsonReader[T]
  trait RootJsonWriter[T] extends JsonWriter[T]
  trait RootJsonFormat[T] extends JsonFormat[T] with RootJsonReader[T] with RootJsonWriter[T]

  trait BasicFormats {
    implicit object IntJsonFormat extends JsonFormat[Int] { def read(j: JsValue): Int = ???; def write(x: Int): JsValue = ??? }
    implicit object LongJsonFormat extends JsonFormat[Long] { def read(j: JsValue): Long = ???; def write(x: Long): JsValue = ??? }
    implicit object FloatJsonFormat extends JsonFormat[Float] { def read(j: JsValue): Float = ???; def write(x: Float): JsValue = ??? }
    implicit object DoubleJsonFormat extends JsonFormat[Double] { def read(j: JsValue): Double = ???; def write(x: Double): JsValue = ??? }
    implicit object ByteJsonFormat extends JsonFormat[Byte] { def read(j: JsValue): Byte = ???; def write(x: Byte): JsValue = ??? }
    implicit object ShortJsonFormat extends JsonFormat[Short] { def read(j: JsValue): Short = ???; def write(x: Short): JsValue = ??? }
    implicit object BooleanJsonFormat extends JsonFormat[Boolean] { def read(j: JsValue): Boolean = ???; def write(x: Boolean): JsValue = ??? }
    implicit object StringJsonFormat extends JsonFormat[String] { def read(j: JsValue): String = ???; def write(x: String): JsValue = ??? }
  }

  trait StandardFormats {
    implicit def optionFormat[T: JsonFormat]: JsonFormat[Option[T]] = ???
  }

  trait CollectionFormats {
    implicit def listFormat[T: JsonFormat]: RootJsonFormat[List[T]] = ???
    implicit def mapFormat[K: JsonFormat, V: JsonFormat]: RootJsonFormat[Map[K, V]] = ???
  }

  trait ProductFormats {
    type JF[T] = JsonFormat[T]
    def jsonFormat0[T](construct: () => T): RootJsonFormat[T] = ???
    def jsonFormat1[P1 :JF, T <: Product :ClassTag](construct: (P1) => T): RootJsonFormat[T] = ???
    def jsonFormat2[P1 :JF, P2 :JF, T <: Product :ClassTag](construct: (P1, P2) => T): RootJsonFormat[T] = ???
    def jsonFormat3[P1 :JF, P2 :JF, P3 :JF, T <: Product :ClassTag](construct: (P1, P2, P3) => T): RootJsonFormat[T] = ???
    def jsonFormat4[P1 :JF, P2 :JF, P3 :JF, P4 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4) => T): RootJsonFormat[T] = ???
    def jsonFormat5[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5) => T): RootJsonFormat[T] = ???
    def jsonFormat6[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6) => T): RootJsonFormat[T] = ???
    def jsonFormat7[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7) => T): RootJsonFormat[T] = ???
    def jsonFormat8[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8) => T): RootJsonFormat[T] = ???
    def jsonFormat9[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9) => T): RootJsonFormat[T] = ???
    def jsonFormat10[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10) => T): RootJsonFormat[T] = ???
    def jsonFormat11[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11) => T): RootJsonFormat[T] = ???
    def jsonFormat12[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12) => T): RootJsonFormat[T] = ???
    def jsonFormat13[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13) => T): RootJsonFormat[T] = ???
    def jsonFormat14[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14) => T): RootJsonFormat[T] = ???
    def jsonFormat15[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15) => T): RootJsonFormat[T] = ???
    def jsonFormat16[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16) => T): RootJsonFormat[T] = ???
    def jsonFormat17[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, P17 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17) => T): RootJsonFormat[T] = ???
    def jsonFormat18[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, P17 :JF, P18 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17, P18) => T): RootJsonFormat[T] = ???
    def jsonFormat19[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, P17 :JF, P18 :JF, P19 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17, P18, P19) => T): RootJsonFormat[T] = ???
    def jsonFormat20[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, P17 :JF, P18 :JF, P19 :JF, P20 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17, P18, P19, P20) => T): RootJsonFormat[T] = ???
    def jsonFormat21[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, P17 :JF, P18 :JF, P19 :JF, P20 :JF, P21 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17, P18, P19, P20, P21) => T): RootJsonFormat[T] = ???
    def jsonFormat22[P1 :JF, P2 :JF, P3 :JF, P4 :JF, P5 :JF, P6 :JF, P7 :JF, P8 :JF, P9 :JF, P10 :JF, P11 :JF, P12 :JF, P13 :JF, P14 :JF, P15 :JF, P16 :JF, P17 :JF, P18 :JF, P19 :JF, P20 :JF, P21 :JF, P22 :JF, T <: Product :ClassTag](construct: (P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17, P18, P19, P20, P21, P22) => T): RootJsonFormat[T] = ???
  }

  trait DefaultJsonProtocol extends BasicFormats with StandardFormats with CollectionFormats with ProductFormats
  object DefaultJsonProtocol extends DefaultJsonProtocol
}
