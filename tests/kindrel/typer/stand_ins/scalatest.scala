// Stand-ins for the ScalaTest 3.2 styles the route tests mix in.
package org.scalatest {
  trait Assertion
  trait Suite
  trait BeforeAndAfterAll extends Suite {
    protected def beforeAll(): Unit = ()
    protected def afterAll(): Unit = ()
  }
}

package org.scalatest.funspec {
  trait AnyFunSpecLike extends org.scalatest.Suite {
    protected def describe(description: String)(fun: => Unit): Unit = ???
    protected def it(specText: String)(testFun: => Any): Unit = ???
  }
}

package org.scalatest.matchers.should {
  trait Matchers {
    implicit class AnyShouldWrapper[T](val leftSideValue: T) {
      def shouldBe(right: Any): org.scalatest.Assertion = ???
    }
  }
}
