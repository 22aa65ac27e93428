/*
 * Runs the code generator for the word "actor" and compares the paths and Scala text it writes
 * with literal expectations. A test may assign build to put its own model in place of the order
 * model, then Run calls codegen::Generate on the output folder and returns relative paths, and
 * Text reads the written files back. The tests share the output folder dir and the model builder
 * from the fixture. A file that already exists is kept and left out of the result, so cases that
 * run in a loop clear dir before generating again. Further tests cover the other generator words,
 * a failing parser, layout::Place by itself and the bundled example package.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/file.h"
#include "kindrel/codegen/generate.h"
#include "kindrel/codegen/layout/layout.h"
#include "model_fixture.h"

namespace quorvel::kindrel::testing {

namespace expr = ::quorvel::dsl::expr;

namespace {

using ::quorvel::codegen::Options;
namespace layout = ::quorvel::kindrel::codegen::layout;

// An absent parent module has to be passed as an explicit empty string: leaving pn out gives
// "order", which would put the files under an extra order folder. An empty spn means no
// sub-project.
Options ActorOptions(const std::string& type, const std::string& name, const std::string& spn = "",
                     const std::string& pn = "order") {
  return {{"subProjectName", spn}, {"actorType", type}, {"actorName", name}, {"parentModuleName", pn}};
}

// Wraps one generator run so that tests can compare short relative paths. A failed run and a run
// that writes nothing both return an empty vector, so a test that must tell them apart passes an
// error string and looks at that as well.
class ActorTest : public ModelTest {
 protected:
  // The written paths relative to the output folder, in the returned order.
  std::vector<std::string> Run(const Options& options, std::string* error = nullptr) {
    // The folder is passed with a trailing slash here, while OtherWords and
    // FailedReadingMakesNoFolder pass it without one, so both spellings are exercised.
    auto r = codegen::Generate(dir.string() + "/", "actor", options);
    if (!r) {
      // The string is assigned on failure alone and never cleared on success. A caller that reuses
      // one string over several runs has to clear it itself, or an old message looks like a new
      // failure.
      if (error) *error = r.error().message;
      return {};
    }
    std::vector<std::string> rel;
    // lexically_relative compares path text without touching the disk and gives an empty path when
    // one side is absolute and the other is not. Making dir absolute first lets the returned
    // absolute paths be cut down to forms such as "src/main/scala/...".
    for (const auto& p : *r) rel.push_back(fs::path(p).lexically_relative(fs::absolute(dir)).string());
    return rel;
  }
  // Takes a path in the form Run returns, relative to the output folder, so an element of its
  // result can be passed straight on.
  std::string Text(const std::string& rel) { return ReadFile(dir / rel); }
};

// Brings an expected list into the order the generator returns. The argument is a copy, so the
// caller's list keeps its own order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Checks where each actor type writes, with and without a sub-project and a parent module. The
// entity and application files move into the parent module's folder; the shard repository file
// stays directly in repository/ whatever the parent module is.
TEST_F(ActorTest, OutputPathsByActorType) {
  const std::string main = "src/main/scala/com/tessivar/ordercenter/";
  // The sub-project shows up twice: as written in the top folder, "order-center" plus "admin-api"
  // giving order-center-admin-api, and without its hyphen in the source path, giving adminapi.
  const std::string sub = "order-center-admin-api/src/main/scala/com/tessivar/ordercenter/adminapi/";
  const std::vector<std::string> methods = {"CreateOrder", "UpdateOrder", "GetOrder", "ListOrder", "RemoveOrder"};
  // Lists the six application files: the service behaviour and one per method. Here pn is a path
  // prefix and needs its own trailing slash, "sales/" giving
  // application/sales/GetOrderBehavior.scala, whereas the option in the same row is the bare
  // "sales".
  auto app = [&](const std::string& root, const std::string& pn) {
    std::vector<std::string> v = {root + "actor/behaviors/application/" + pn + "OrderServiceBehavior.scala"};
    for (const auto& m : methods) v.push_back(root + "actor/behaviors/application/" + pn + m + "Behavior.scala");
    return v;
  };
  // Adds the repository file to the six application files, which makes seven for
  // shardRepositoryBehavior. SecondRunKeepsFiles relies on the same total.
  auto plus = [](std::vector<std::string> v, const std::string& extra) {
    v.push_back(extra);
    return v;
  };
  struct Case {
    std::string type, spn, pn;
    std::vector<std::string> want;
  };
  // Each row gives the actor type, the sub-project, the parent module and the files wanted. The
  // last row holds a type the generator does not know, for which no file is expected.
  const Case cases[] = {
      {"entityBehavior", "", "", {main + "actor/behaviors/domain/OrderEntityBehavior.scala"}},
      {"entityBehavior", "", "sales", {main + "actor/behaviors/domain/sales/OrderEntityBehavior.scala"}},
      {"entityBehavior", "admin-api", "", {sub + "actor/behaviors/domain/OrderEntityBehavior.scala"}},
      {"entityBehavior", "admin-api", "sales", {sub + "actor/behaviors/domain/sales/OrderEntityBehavior.scala"}},
      {"serviceBehavior", "", "sales", app(main, "sales/")},
      {"serviceBehavior", "admin-api", "sales", app(sub, "sales/")},
      {"serviceBehavior", "", "", app(main, "")},
      {"shardRepositoryBehavior", "", "sales",
       plus(app(main, "sales/"), main + "actor/behaviors/infrastructure/repository/ShardOrderRepositoryBehavior.scala")},
      {"shardRepositoryBehavior", "admin-api", "",
       plus(app(sub, ""), sub + "actor/behaviors/infrastructure/repository/ShardOrderRepositoryBehavior.scala")},
      {"otherBehavior", "", "sales", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " spn=" + c.spn + " pn=" + c.pn);
    // Several rows write the same paths: the serviceBehavior and shardRepositoryBehavior rows for
    // "sales" share six files. Without a fresh folder the later run would leave those out of its
    // result and the comparison would fail.
    fs::remove_all(dir);
    std::string err;
    // Only the expected side is sorted, so this also requires the generator to return its paths in
    // sorted order.
    EXPECT_EQ(Run(ActorOptions(c.type, "order", c.spn, c.pn), &err), Sorted(c.want)) << err;
    // A run has to unregister the generators it registered, or they would still be there for the
    // next run in the same process.
    EXPECT_EQ(::quorvel::codegen::RegisteredGeneratorCount(), 0u);
  }
}

// Ties the package line to the folder the file is in. The parent module adds its segments to the
// package for entity and application files, but not for the shard repository, matching the paths
// above.
TEST_F(ActorTest, PackageLines) {
  struct Case {
    std::string type, spn, pn, file, pkg;
  };
  const std::string main = "src/main/scala/com/tessivar/ordercenter/";
  const std::string sub = "order-center-admin-api/src/main/scala/com/tessivar/ordercenter/adminapi/";
  // The last two rows need quoting for different reasons: match is a Scala keyword, order-api has
  // a hyphen and 2x begins with a digit. The plain segment sales stays unquoted, so
  // order-api/2x/sales becomes `order-api`.`2x`.sales.
  const Case cases[] = {
      {"entityBehavior", "", "", main + "actor/behaviors/domain/OrderEntityBehavior.scala",
       "com.tessivar.ordercenter.actor.behaviors.domain"},
      {"entityBehavior", "admin-api", "sales", sub + "actor/behaviors/domain/sales/OrderEntityBehavior.scala",
       "com.tessivar.ordercenter.adminapi.actor.behaviors.domain.sales"},
      {"serviceBehavior", "admin-api", "sales", sub + "actor/behaviors/application/sales/GetOrderBehavior.scala",
       "com.tessivar.ordercenter.adminapi.actor.behaviors.application.sales"},
      {"serviceBehavior", "", "", main + "actor/behaviors/application/OrderServiceBehavior.scala",
       "com.tessivar.ordercenter.actor.behaviors.application"},
      {"shardRepositoryBehavior", "admin-api", "sales",
       sub + "actor/behaviors/infrastructure/repository/ShardOrderRepositoryBehavior.scala",
       "com.tessivar.ordercenter.adminapi.actor.behaviors.infrastructure.repository"},
      // A parent module that is no plain identifier keeps its folder and is
      // backquoted in the package, segment by segment.
      {"entityBehavior", "", "match", main + "actor/behaviors/domain/match/OrderEntityBehavior.scala",
       "com.tessivar.ordercenter.actor.behaviors.domain.`match`"},
      {"serviceBehavior", "", "order-api/2x/sales", main + "actor/behaviors/application/order-api/2x/sales/GetOrderBehavior.scala",
       "com.tessivar.ordercenter.actor.behaviors.application.`order-api`.`2x`.sales"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(dir);
    (void)Run(ActorOptions(c.type, "order", c.spn, c.pn));
    // rfind with position 0 can match at the very start only, so a result of 0 means "starts
    // with". The blank line after the package name matters: without it, a wanted package ending in
    // domain would also accept one ending in domain.sales.
    EXPECT_EQ(Text(c.file).rfind("\npackage " + c.pkg + "\n\n", 0), 0u) << Text(c.file).substr(0, 200);
  }
}

// Looks for the parts of the event-sourced entity in one generated file: imports, messages,
// events, failure texts, the sharding key, event tags, and the supervision and snapshot settings.
TEST_F(ActorTest, EntityBehaviourTexts) {
  (void)Run(ActorOptions("entityBehavior", "order", "", ""));
  const std::string t = Text("src/main/scala/com/tessivar/ordercenter/actor/behaviors/domain/OrderEntityBehavior.scala");
  // Each string has to occur exactly as written, with its line breaks and indentation, so a change
  // of layout in the generated Scala breaks the test too. The order in which the strings follow
  // one another in the file is not checked.
  const char* present[] = {
      "\nimport scala.concurrent.duration._\n\nimport akka.actor.typed.scaladsl.{ActorContext, Behaviors}\n\n"
      "import akka.actor.typed.{ActorRef, ActorSystem, Behavior, SupervisorStrategy}\n\n"
      "import akka.cluster.sharding.typed.{ClusterShardingSettings, HashCodeNoEnvelopeMessageExtractor}\n\n"
      "import akka.cluster.sharding.typed.scaladsl.{ClusterSharding, Entity, EntityTypeKey}\n\n"
      "import akka.persistence.typed.{PersistenceId, RecoveryCompleted}\n\n"
      "import akka.persistence.typed.scaladsl.{Effect, EventSourcedBehavior, RetentionCriteria}\n\n",
      "object OrderEntityBehavior {",
      // The parameters have the domain events' types; the create payload
      // has no orderId, which the message carries all the same.
      "final case class CreateOrderCommand(\n      orderId: String,\n      orderName: String,\n"
      "      tags: Option[List[Long]],\n      createdAt: Option[String],\n      amount: Option[Long],\n"
      "      city: String,\n      street: Option[String],\n      replyTo: ActorRef[CreateOrderEvent]\n  ) extends InMessage",
      // The event holds the payload's fields only.
      "val hadCreateOrder = HadCreateOrder(\n            orderName = createOrderCommand.orderName,\n",
      // The update's event holds every field as an Option.
      "val hadUpdateOrder = HadUpdateOrder(\n            orderId = Some(updateOrderCommand.orderId),\n"
      "            orderName = updateOrderCommand.orderName,\n",
      "final case class UpdateOrderCommand(\n      orderId: String,\n      orderName: Option[String],\n"
      "      amount: Option[Long],\n      replyTo: ActorRef[UpdateOrderEvent]\n  ) extends InMessage",
      "final case class GetOrderQuery(\n      orderId: String,\n      replyTo: ActorRef[GetOrderData]\n  )",
      "final case class RemoveOrderCommand(",
      "override def orderId: String = \"\"",
      "final case class CreateOrderSuccessEvent(order: Order, hadCreateOrder: HadCreateOrder) extends CreateOrderEvent",
      "final case class HadRemoveOrderPersistentEvent(hadRemoveOrder: HadRemoveOrder) extends PersistentEvent",
      "\"创建订单失败，无效的状态转换\"",
      "\"更新订单失败，无效的状态转换\"",
      "\"移除订单失败，无效的状态转换\"",
      "CreateOrderFailEvent(s\"订单已经存在\")",
      "UpdateOrderFailEvent(\"订单不存在\")",
      "GetOrderDataFail(\"订单不存在\")",
      "EntityTypeKey[InMessage](\"Order\")",
      "Set(\"order-create-order\", s\"order-event-$n\")",
      "Set(\"order-remove-order\", s\"order-event-$n\")",
      "s\"${state.toString} recovery completed\"",
      "RetentionCriteria.snapshotEvery(numberOfEvents = 100, keepNSnapshots = 2)",
      "SupervisorStrategy.restartWithBackoff(200.millis, 5.seconds, 0.1)",
      "HashCodeNoEnvelopeMessageExtractor[InMessage](numberOfShards = 30)",
      // Entities the cluster moves come back without waiting for a message.
      ".withSettings(ClusterShardingSettings(system).withRememberEntities(true))",
      // A created entity's removal event leaves it deleted; its creation
      // event leaves it as it is.
      "case hadRemoveOrderPersistentEvent: HadRemoveOrderPersistentEvent =>\n          Deleted(order)\n",
      "case hadCreateOrderPersistentEvent: HadCreateOrderPersistentEvent =>\n          Created(order)\n",
      "message.orderId",
      "OrderEntityBehavior(entityContext.shard, entityContext.entityId)",
      "case GracefulStop => Effect.stop()",
  };
  for (const char* p : present) EXPECT_NE(t.find(p), std::string::npos) << p;
  // The order service does have a list method. The entity stands for a single order and leaves
  // lists to the repository, so not even the method's name may turn up here.
  EXPECT_EQ(t.find("ListOrder"), std::string::npos);
  // No double opening brace may be left in the finished Scala text.
  EXPECT_EQ(t.find("{{"), std::string::npos);
}

// Shows that method names and types are compared with regard to case. CreateItem and Command
// differ from the expected spellings by one capital each, and each loses the special treatment its
// lower-case form would get.
TEST_F(ActorTest, EntityEdgeNames) {
  // A capitalised method name is no create message, and a capitalised type
  // is no command: its reply type is the query reply.
  build = [] {
    auto& root = expr::Root();
    root.Project->Name = "p";
    root.AddSchema("item", ObjectOf({}));
    auto* svc = root.AddService("item");
    auto* m = svc->AddMethod("CreateItem");
    m->Type = "command";
    m->Payload = ObjectOf({{"name", &expr::String, true}});
    auto* q = svc->AddMethod("renameItem");
    q->Type = "Command";
    q->Payload = ObjectOf({});
  };
  (void)Run(ActorOptions("entityBehavior", "item", "", ""));
  const std::string t = Text("src/main/scala/com/tessivar/p/actor/behaviors/domain/ItemEntityBehavior.scala");
  // The message name still ends in Command, while the reply type is GetItemData, the one a query
  // has. The payload is empty, so itemId and replyTo are all the message holds.
  EXPECT_NE(t.find("final case class RenameItemCommand(\n      itemId: String,\n      replyTo: ActorRef[GetItemData]"),
            std::string::npos);
  // Because CreateItem is not taken for the create method, the event is built with positional
  // arguments, the payload's field and then the time. A recognised create names them, as in
  // orderName = createOrderCommand.orderName.
  EXPECT_NE(t.find("HadCreateItem(\n            createItemCommand.name,\n            now\n          )"),
            std::string::npos);
  // Pattern variables start with a lower-case letter whatever the design says.
  EXPECT_NE(t.find("case createItemCommand: CreateItemCommand =>"), std::string::npos);
  EXPECT_EQ(t.find("case CreateItemCommand:"), std::string::npos);
  // The persistent event has to be matched by type and not taken apart by a constructor pattern.
  EXPECT_EQ(t.find("HadCreateItemPersistentEvent(hadCreateItem) =>"), std::string::npos);
  // A method whose type is not exactly "command" changes no state, so no event may be generated
  // for it.
  EXPECT_EQ(t.find("HadRenameItem"), std::string::npos);
}

// The proxy receives every request of the service and passes it to a behaviour spawned for it. The
// test fixes its imports, its two actor references and what it does with a message.
TEST_F(ActorTest, ProxyImportsAndCases) {
  (void)Run(ActorOptions("serviceBehavior", "order", "", "sales"));
  const std::string pkg = "com.tessivar.ordercenter.actor.behaviors.application.sales";
  const std::string t =
      Text("src/main/scala/com/tessivar/ordercenter/actor/behaviors/application/sales/OrderServiceBehavior.scala");
  // The method imports follow the order of the methods in the service, not the alphabet: create,
  // update, get, list, remove. Each message name ends in its method's type, so GetOrder gives
  // GetOrderQuery and CreateOrder gives CreateOrderCommand. The entity import carries the parent
  // module sales as well.
  const std::string header = "\npackage " + pkg +
                             "\n\n\nimport akka.actor.typed.scaladsl.Behaviors\n\nimport akka.actor.typed.{ActorRef, Behavior}\n\n"
                             "import " + pkg + ".CreateOrderBehavior.CreateOrderCommand\n\n"
                             "import " + pkg + ".UpdateOrderBehavior.UpdateOrderCommand\n\n"
                             "import " + pkg + ".GetOrderBehavior.GetOrderQuery\n\n"
                             "import " + pkg + ".ListOrderBehavior.ListOrderQuery\n\n"
                             "import " + pkg + ".RemoveOrderBehavior.RemoveOrderCommand\n\n"
                             "import com.tessivar.ordercenter.actor.behaviors.domain.sales.OrderEntityBehavior\n\n"
                             "object OrderServiceBehavior {";
  // The header is compared as a prefix of the file, so an additional import or blank line anywhere
  // in it fails the test.
  EXPECT_EQ(t.rfind(header, 0), 0u) << t;
  EXPECT_NE(t.find("def apply(orderShardRegion: ActorRef[OrderEntityBehavior.InMessage], "
                   "OrderRepositoryActorRef: ActorRef[OrderRepositoryBehavior.InMessage]): Behavior[Any]"),
            std::string::npos);
  // One request gets one anonymous child: the proxy spawns it, forwards the message unchanged and
  // keeps its own behaviour. The list child receives the repository, while the create child
  // checked below receives the entity's shard region.
  EXPECT_NE(t.find("case listOrderQuery: ListOrderQuery =>\n          val listOrderActorRef = "
                   "context.spawnAnonymous(ListOrderBehavior(OrderRepositoryActorRef))\n"
                   "          listOrderActorRef ! listOrderQuery\n          Behaviors.same"),
            std::string::npos);
  EXPECT_NE(t.find("context.spawnAnonymous(CreateOrderBehavior(orderShardRegion))"), std::string::npos);
}

// Checks the behaviours the proxy spawns, one file per method. Create, update and get talk to the
// entity through the shard region; list talks to the repository.
TEST_F(ActorTest, SingleServiceBehaviours) {
  (void)Run(ActorOptions("serviceBehavior", "order", "", "sales"));
  const std::string dirApp = "src/main/scala/com/tessivar/ordercenter/actor/behaviors/application/sales/";
  const std::string create = Text(dirApp + "CreateOrderBehavior.scala");
  // Required fields are plain and the others are Options. The fields of this class are indented
  // with tabs and each ends in a comma, unlike the message classes in the entity file.
  EXPECT_NE(create.find("final case class PayloadData(\n\torderName: String,\n\ttags: Option[List[Long]],\n"
                        "\tcreatedAt: Option[String],\n\tamount: Option[Long],\n\tcity: String,\n"
                        "\tstreet: Option[String],\n)"),
            std::string::npos)
      << create;
  EXPECT_NE(create.find("case OrderEntityBehavior.CreateOrderSuccessEvent(order, hadCreateOrder) =>"),
            std::string::npos);
  EXPECT_NE(create.find("replyTo ! CreateOrderFailData(\"服务器繁忙\")"), std::string::npos);
  const std::string update = Text(dirApp + "UpdateOrderBehavior.scala");
  // Every field of the update may be left out but the id, which the entity
  // message takes plain.
  EXPECT_NE(update.find("PayloadData(\n\torderId: String,\n\torderName: Option[String],\n\tamount: Option[Long],\n)"),
            std::string::npos);
  // The entity id goes once, as entityId.
  EXPECT_NE(update.find("OrderEntityBehavior.UpdateOrderCommand(\n            orderId = entityId,\n"
                        "            orderName = payloadData.orderName,\n            amount = payloadData.amount,\n"
                        "            replyTo = updateOrderEventAdapter\n          )"),
            std::string::npos)
      << update;
  // The get message passes its arguments by position, the id first and then the adapter that
  // receives the entity's reply.
  const std::string get = Text(dirApp + "GetOrderBehavior.scala");
  EXPECT_NE(get.find("orderShardRegion ! OrderEntityBehavior.GetOrderQuery(entityId, getOrderDataAdapter)"),
            std::string::npos);
  const std::string list = Text(dirApp + "ListOrderBehavior.scala");
  EXPECT_NE(list.find("def apply(OrderRepositoryActorRef: ActorRef[OrderRepositoryBehavior.InMessage])"),
            std::string::npos);
  // An option reaches the query map only when the request holds it, so an omitted offset leaves no
  // entry behind.
  EXPECT_NE(list.find("payloadData.offset.foreach(value => queryOptions += (\"offset\" -> value))"),
            std::string::npos);
  EXPECT_NE(list.find("final case class ListOrderSuccessData(count: Long, orders: List[Order])"), std::string::npos);
}

// The entity has no message for the list method, so a list method written
// as a command is served by a find like a query: the behaviour asks the
// repository, its success data hold the count and the list, and the proxy
// hands it the repository. So is it in the shard repository's behaviours.
TEST_F(ActorTest, ListMethodOfTypeCommandIsServedByAFind) {
  // The type is changed after the standard model is built. Methods holds pointers, so assigning
  // through m changes the model itself and not a copy.
  build = [] {
    BuildOrderModel();
    for (auto* m : expr::Root().Service("order")->Methods) {
      if (m->Name == "listOrder") m->Type = "command";
    }
  };
  const std::string dirApp = "src/main/scala/com/tessivar/ordercenter/actor/behaviors/application/sales/";
  (void)Run(ActorOptions("serviceBehavior", "order", "", "sales"));
  const std::string list = Text(dirApp + "ListOrderBehavior.scala");
  // Only the message name follows the type, ListOrderCommand in place of ListOrderQuery. The rest
  // is what a query gets: the repository reference, the adapted find result and the success data.
  for (const std::string want :
       {"final case class ListOrderCommand(payloadData: PayloadData, replyTo: ActorRef[ListOrderResultData])",
        "private final case class AdaptedFindResult(findResult: OrderRepositoryBehavior.FindResult",
        "final case class ListOrderSuccessData(count: Long, orders: List[Order])",
        "def apply(OrderRepositoryActorRef: ActorRef[OrderRepositoryBehavior.InMessage])",
        "OrderRepositoryActorRef ! OrderRepositoryBehavior.FindQuery(queryOptions, findResultAdapter)"}) {
    EXPECT_NE(list.find(want), std::string::npos) << want << "\n" << list;
  }
  // Guards against sending the entity a message it does not define, which would leave the
  // generated Scala uncompilable.
  EXPECT_EQ(list.find("OrderEntityBehavior.ListOrder"), std::string::npos) << list;
  const std::string proxy = Text(dirApp + "OrderServiceBehavior.scala");
  EXPECT_NE(proxy.find("context.spawnAnonymous(ListOrderBehavior(OrderRepositoryActorRef))"), std::string::npos)
      << proxy;

  // The shard run writes ListOrderBehavior.scala to the same path. Without clearing the folder the
  // first run's file would be kept, and the check below would read the wrong text.
  fs::remove_all(dir);
  (void)Run(ActorOptions("shardRepositoryBehavior", "order", "", "sales"));
  const std::string shard = Text(dirApp + "ListOrderBehavior.scala");
  EXPECT_NE(shard.find("final case class ListOrderSuccessData(count: Long, orders: List[Order])"), std::string::npos)
      << shard;
}

// Uses a service name with an underscore to show which form goes where. Scala types and file names
// take the joined form OrderItem, while variables, tags and field names keep order_item, as in
// order_itemRepositoryShardRegion.
TEST_F(ActorTest, ShardRepositoryNames) {
  build = [] { BuildOrderModel("order_item"); };
  (void)Run(ActorOptions("shardRepositoryBehavior", "order_item", "admin-api", "sales"));
  const std::string t = Text(
      "order-center-admin-api/src/main/scala/com/tessivar/ordercenter/adminapi/actor/behaviors/infrastructure/"
      "repository/ShardOrderItemRepositoryBehavior.scala");
  // The find pages in memory: with no offset and limit it gives the first 20 entries, while an
  // offset of 40 and a limit of 10 would drop 40 and give the next 10. The list field is the
  // service name with an s added, order_items.
  const char* present[] = {
      "\npackage com.tessivar.ordercenter.adminapi.actor.behaviors.infrastructure.repository\n",
      "object ShardOrderItemRepositoryBehavior {",
      "EntityTypeKey[InMessage](\"OrderItemRepository\")",
      "Set(\"order_item-repository-add\", s\"order_item-repository-$n\", \"order_item-repository-event\")",
      "Set(\"order_item-repository-remove\",",
      "UpdateFailure(\"无效的订单操作\")",
      "FindOneFailure(s\"订单不存在\")",
      "FindQuery(\n      entityId: String,\n      offset: Option[Int] = None,\n      limit: Option[Int] = None,",
      "FindSuccess(count: Long = 0, order_items: List[OrderItem] = List.empty)",
      "all.drop(offset.getOrElse(0)).take(limit.getOrElse(20))",
      "val parallelism = 3",
  };
  for (const char* p : present) EXPECT_NE(t.find(p), std::string::npos) << p;
  const std::string app = "order-center-admin-api/src/main/scala/com/tessivar/ordercenter/adminapi/actor/behaviors/"
                          "application/sales/";
  const std::string proxy = Text(app + "OrderItemServiceBehavior.scala");
  // The creation also needs the generic entity behaviour's region.
  EXPECT_NE(proxy.find("def apply(entityShardRegion: ActorRef[EntityEntityBehavior.InMessage], "
                       "order_itemRepositoryShardRegion: ActorRef[ShardOrderItemRepositoryBehavior.InMessage])"),
            std::string::npos)
      << proxy;
  // Creation is given two regions, the get below just one, because an existing entity is reached
  // through the repository alone.
  EXPECT_NE(proxy.find("CreateOrderItemBehavior(entityShardRegion, order_itemRepositoryShardRegion)"), std::string::npos);
  EXPECT_NE(proxy.find("GetOrderItemBehavior(order_itemRepositoryShardRegion)"), std::string::npos);
  // The model has no order_itemName, so no name is kept unique.
  EXPECT_EQ(t.find("order_itemName"), std::string::npos);
  // A creation first asks the generic entity behaviour for its shard
  // entity; a new entity takes its fields from the payload and a fresh id,
  // and goes to the repository that entity names.
  const std::string create = Text(app + "CreateOrderItemBehavior.scala");
  // The strings trace one creation. The behaviour asks for the shard entity, answers with a
  // failure if it gets None, and otherwise builds the new entity and sends AddCommand to the
  // repository under entityData.entityId. The new entity's own random id is not used for that
  // routing.
  const char* creation[] = {
      "import com.tessivar.ordercenter.adminapi.actor.behaviors.domain.EntityEntityBehavior\n",
      "getEntityResultData: EntityEntityBehavior.EntityData,\n      payloadData: PayloadData,",
      "entityShardRegion: ActorRef[EntityEntityBehavior.InMessage],\n      order_itemRepositoryShardRegion: "
      "ActorRef[ShardOrderItemRepositoryBehavior.InMessage]\n  ): Behavior[InMessage] =",
      "entityShardRegion ! EntityEntityBehavior.GetEntityQuery(entityId, getEntityResultDataAdapter)",
      "case EntityEntityBehavior.EntityData(None) =>\n              replyTo ! CreateOrderItemFailData(\"创建失败，无效的分片实体\")",
      "case EntityEntityBehavior.EntityData(Some(entityData)) =>\n              val order_item = OrderItem(\n"
      "                order_itemId = java.util.UUID.randomUUID().toString,\n              )",
      "order_itemRepositoryShardRegion ! ShardOrderItemRepositoryBehavior.AddCommand(entityData.entityId, "
      "order_item, addResultAdapter)",
  };
  for (const char* p : creation) EXPECT_NE(create.find(p), std::string::npos) << p << "\n" << create;
  // The entity's update takes every field as an Option.
  const std::string update = Text(app + "UpdateOrderItemBehavior.scala");
  // The payload holds the id plain, so it is wrapped in Some; order_itemName and amount are
  // Options there already and go through unchanged.
  EXPECT_NE(update.find("order_item.update(Some(payloadData.order_itemId), payloadData.order_itemName, payloadData.amount)"),
            std::string::npos)
      << update;
  const std::string list = Text(app + "ListOrderItemBehavior.scala");
  // In the shard variant the find needs an entityId as its first argument, and offset and limit
  // are passed as Options, so that the repository's own defaults apply when a request leaves them
  // out.
  EXPECT_NE(list.find("ShardOrderItemRepositoryBehavior.FindQuery(entityId, payloadData.offset, payloadData.limit, "
                      "findResultAdapter)"),
            std::string::npos);
  EXPECT_NE(list.find("context.setReceiveTimeout(5.seconds, TimeOut)"), std::string::npos);
}

// archiveOrder is none of create, update, get, list or remove, so there is no repository exchange
// to generate for it. Its file is written all the same, but with a message block that does nothing
// but stop on the timeout.
TEST_F(ActorTest, ShardMethodWithoutFlagsOnlyTimesOut) {
  build = [] {
    BuildOrderModel();
    auto* m = expr::Root().Service("order")->AddMethod("archiveOrder");
    m->Type = "command";
    m->Payload = ObjectOf({});
  };
  (void)Run(ActorOptions("shardRepositoryBehavior", "order", "", "sales"));
  const std::string t =
      Text("src/main/scala/com/tessivar/ordercenter/actor/behaviors/application/sales/ArchiveOrderBehavior.scala");
  EXPECT_NE(t.find("Behaviors.receiveMessage {\n\n        case TimeOut => Behaviors.stopped\n      }"),
            std::string::npos)
      << t;
  // With no request sent to another actor there is no reply to translate, so no adapter message
  // may appear.
  EXPECT_EQ(t.find("Adapted"), std::string::npos);
}

// Checks which combinations of actor type, service name and model are refused. A refused run gives
// a message and no files, and it also leaves no generator registered.
TEST_F(ActorTest, Failures) {
  struct Case {
    std::string type, name;
    std::function<void()> model;
    bool fails;
    std::string message = "";
  };
  // Removes the schema and leaves the service of the same name in place. That separates the actor
  // types that need the model, entity and shard repository, from the plain service behaviour,
  // which still generates.
  auto noSchema = [] {
    BuildOrderModel();
    expr::Root().Schemas.erase(std::remove_if(expr::Root().Schemas.begin(), expr::Root().Schemas.end(),
                                              [](auto* s) { return s->Name() == "order"; }),
                               expr::Root().Schemas.end());
  };
  // The model's id not required.
  auto optionalModelId = [] {
    BuildOrderModel();
    expr::Root().Schema("order")->SetAttribute(ObjectOf({{"orderId", &expr::String, false}}));
  };
  // A row without a message checks only whether the run fails. The two name rows cover an empty
  // service name and a name no service has.
  const Case cases[] = {
      {"entityBehavior", "", [] { BuildOrderModel(); }, true},
      {"serviceBehavior", "nosuch", [] { BuildOrderModel(); }, true},
      {"entityBehavior", "order", noSchema, true},
      {"shardRepositoryBehavior", "order", noSchema, true},
      {"serviceBehavior", "order", noSchema, false},
      // The shard repository keys the entities by the model's id.
      {"shardRepositoryBehavior", "order", optionalModelId, true, "模型order缺少必填的字符串字段orderId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.name + " " + c.message);
    fs::remove_all(dir);
    // The model builder has to be in place before Run, since the generator reads the model during
    // the run.
    build = c.model;
    std::string err;
    auto files = Run(ActorOptions(c.type, c.name, "", "sales"), &err);
    // Works in both directions: a failure has to give a message, and a success must not leave one.
    EXPECT_EQ(!err.empty(), c.fails) << err;
    if (!c.message.empty()) {
      EXPECT_EQ(err, c.message);
    }
    if (c.fails) {
      EXPECT_TRUE(files.empty());
    }
    EXPECT_EQ(::quorvel::codegen::RegisteredGeneratorCount(), 0u);
  }
}

// A request goes to the entity its payload names. A payload without the
// entity's id names none: the message still carries one, a new one, so
// that a creation makes an entity and any other request is answered that
// the entity does not exist.
TEST_F(ActorTest, PayloadWithoutEntityId) {
  build = [] {
    BuildOrderModel();
    // Replaces the payload of removeOrder with one that holds a reason and no orderId. CreateOrder
    // needs no such change, since its payload has no id to begin with.
    expr::Root().Service("order")->Method("removeOrder")->Payload = ObjectOf({{"reason", &expr::String, true}});
  };
  struct Case {
    std::string type, file, line;
  };
  const std::string app = "src/main/scala/com/tessivar/ordercenter/actor/behaviors/application/sales/";
  // The update row is the contrast to the two random ids: its payload holds orderId, so the
  // request goes to that very entity. In the shard rows, likewise, the get passes
  // payloadData.orderId on to the find.
  const Case cases[] = {
      {"entityBehavior", "src/main/scala/com/tessivar/ordercenter/actor/behaviors/domain/sales/OrderEntityBehavior.scala",
       "final case class RemoveOrderCommand(\n      orderId: String,\n      reason: String,\n"},
      {"serviceBehavior", app + "CreateOrderBehavior.scala", "val entityId = java.util.UUID.randomUUID().toString"},
      {"serviceBehavior", app + "RemoveOrderBehavior.scala", "val entityId = java.util.UUID.randomUUID().toString"},
      {"serviceBehavior", app + "UpdateOrderBehavior.scala", "val entityId = payloadData.orderId"},
      {"shardRepositoryBehavior", app + "RemoveOrderBehavior.scala",
       "ShardOrderRepositoryBehavior.FindOneQuery(entityId, \"\", findOneResultAdapter)"},
      {"shardRepositoryBehavior", app + "GetOrderBehavior.scala",
       "ShardOrderRepositoryBehavior.FindOneQuery(entityId, payloadData.orderId, findOneResultAdapter)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.file);
    fs::remove_all(dir);
    std::string err;
    // A run that writes nothing ends the test here, as there would be no file for Text to read.
    ASSERT_FALSE(Run(ActorOptions(c.type, "order", "", "sales"), &err).empty()) << err;
    EXPECT_NE(Text(c.file).find(c.line), std::string::npos) << Text(c.file);
  }
}

// The created entity takes every field of the model from the creation
// event: a field of the same name (in Some where the model's is an Option),
// a value object rebuilt from the fields the flattened payload holds, the
// event's time for a datetime, else the zero value.
TEST_F(ActorTest, CreatedEntityTakesTheModelsFields) {
  build = [] {
    BuildOrderModel();
    auto& root = expr::Root();
    // AsObject gives access to the schema's own field list, so the fields pushed below become part
    // of the model. Their order here is the order of the arguments in the generated Order.
    auto* model = expr::AsObject(root.Schema("order")->Attribute()->Type);
    model->push_back({"orderName", Att(&expr::String, false, "orderName")});
    model->push_back({"address", Att(root.Schema("address"))});
    model->push_back({"placedAt", Att(&expr::Time)});
    model->push_back({"count", Att(&expr::Int64, true, "count")});
    model->push_back({"tags", Att(expr::New<expr::Array>(Att(&expr::Int64)))});
    model->push_back({"note", Att(&expr::String)});
  };
  (void)Run(ActorOptions("entityBehavior", "order", "", ""));
  const std::string t = Text("src/main/scala/com/tessivar/ordercenter/actor/behaviors/domain/OrderEntityBehavior.scala");
  // The creation event has no orderId: the payload holds none.
  EXPECT_NE(t.find("            Order(\n"
                   "              orderId = \"\",\n"
                   "              orderName = Some(hadCreateOrder.orderName),\n"
                   "              address = Some(Address(city = hadCreateOrder.city, street = hadCreateOrder.street)),\n"
                   "              placedAt = Some(hadCreateOrder.occurredOn),\n"
                   "              count = 0L,\n"
                   "              tags = hadCreateOrder.tags,\n"
                   "              note = None,\n"
                   "            )"),
            std::string::npos)
      << t;
}

// Generated files are meant to be edited by hand afterwards, so a second run must neither
// overwrite them nor report them as written.
TEST_F(ActorTest, SecondRunKeepsFiles) {
  // Seven files: the service behaviour, five methods and the repository. Writing them all first is
  // what lets both later runs return nothing.
  ASSERT_EQ(Run(ActorOptions("shardRepositoryBehavior", "order", "", "sales")).size(), 7u);
  const std::string proxy = "src/main/scala/com/tessivar/ordercenter/actor/behaviors/application/sales/OrderServiceBehavior.scala";
  const std::string before = Text(proxy);
  // The serviceBehavior run aims at the same proxy path but would write other text, with the
  // entity's region in place of the repository's. The unchanged text therefore shows that the
  // existing file won.
  EXPECT_TRUE(Run(ActorOptions("serviceBehavior", "order", "", "sales")).empty());
  EXPECT_TRUE(Run(ActorOptions("shardRepositoryBehavior", "order", "", "sales")).empty());
  EXPECT_EQ(Text(proxy), before);
}

// The parent module becomes both a folder and a part of the package, so it has to be valid as
// both. A bad one is refused before any source folder is made.
TEST_F(ActorTest, NamesThatClimbOutAreRefused) {
  std::string err;
  EXPECT_TRUE(Run(ActorOptions("entityBehavior", "order", "", "../../escape"), &err).empty());
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape"));
  // A segment that backquotes cannot hold, or that is no folder name.
  for (const std::string pn : {"a`b", "sales/", "a b"}) {
    SCOPED_TRACE(pn);
    fs::remove_all(dir);
    // Run leaves the string alone on success, so without this the message of the previous name
    // could satisfy the check below.
    err.clear();
    EXPECT_TRUE(Run(ActorOptions("entityBehavior", "order", "", pn), &err).empty());
    // The message has to speak of the Scala package name, which shows that the name check refused
    // the run and not some later step.
    EXPECT_NE(err.find("Scala包名"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "src"));
  }
}

// A run with nothing to generate still counts as a success: it returns an empty list and makes the
// output folder.
TEST_F(ActorTest, OtherWords) {
  // With no options the domain generator writes nothing; "project" and
  // unknown words register no generator.
  for (const std::string word : {"domain", "project", "nosuch"}) {
    SCOPED_TRACE(word);
    fs::remove_all(dir);
    auto r = codegen::Generate(dir.string(), word, {});
    // The result is dereferenced below, which is valid only when it holds a value, so a failure
    // has to end the test here.
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_TRUE(r->empty());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(::quorvel::codegen::RegisteredGeneratorCount(), 0u);
  }
}

// The counterpart to OtherWords: when the design cannot be read, not even the output folder may
// appear.
TEST_F(ActorTest, FailedReadingMakesNoFolder) {
  engine::RegisterParser(std::make_unique<CodeParser>([] {}));
  // A parser whose only act is to return an error. It is registered last, and its message has to
  // reach the caller of Generate word for word.
  struct Failing : engine::Parser {
    platform::base::Status Parse() override { return platform::base::Error{"project.yaml文件加载错误: x"}; }
  };
  engine::RegisterParser(std::make_unique<Failing>());
  auto r = codegen::Generate(dir.string(), "actor", ActorOptions("entityBehavior", "order"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "project.yaml文件加载错误: x");
  EXPECT_FALSE(fs::exists(dir));
}

// Tests the path rules directly, without a model or an output folder. The result pairs a relative
// path with its package name.
TEST(Layout, Place) {
  struct Case {
    std::string pn, sn, folder;
    layout::SourceRoot root;
    std::string path, pkg;
  };
  // In the last row the top folder keeps both names as written, Big_Name.v2-Sub-1, while the
  // source path and the package lose the hyphen of Sub-1 and keep the underscore and the dot. The
  // first row has no sub-project and so no top folder at all.
  const Case cases[] = {
      {"order-center", "", "domain/x", layout::SourceRoot::Main, "src/main/scala/com/tessivar/ordercenter/domain/x/N",
       "com.tessivar.ordercenter.domain.x"},
      {"order-center", "admin-api", "actor/http/routes", layout::SourceRoot::Test,
       "order-center-admin-api/src/test/scala/com/tessivar/ordercenter/adminapi/actor/http/routes/N",
       "com.tessivar.ordercenter.adminapi.actor.http.routes"},
      {"Big_Name.v2", "Sub-1", "f", layout::SourceRoot::Main,
       "Big_Name.v2-Sub-1/src/main/scala/com/tessivar/Big_Name.v2/Sub1/f/N", "com.tessivar.Big_Name.v2.Sub1.f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = layout::Place(c.pn, c.sn, c.folder, "N", c.root);
    // The rows are read through r below, so a refused place has to stop the test first.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RelativePath, c.path);
    EXPECT_EQ(r->PackName, c.pkg);
  }
  // The folder steps up twice after a single step down, so it would end outside its base: a, then
  // back to the start, then one above it.
  EXPECT_FALSE(layout::Place("p", "", "a/../../b", "N"));
  // A sub-project name that begins with a slash is refused as well.
  EXPECT_FALSE(layout::Place("p", "/abs", "a", "N"));
}

}  // namespace
}  // namespace quorvel::kindrel::testing

namespace quorvel::kindrel::testing {
namespace {

// The actor generator over the bundled example package read from its files.
TEST_F(ActorTest, ExamplePackage) {
  // Has to come before the first run, as it decides which design the generator reads.
  UseExamplePackage();
  const std::string main = "shop-web-shop/src/main/scala/com/tessivar/shop/webshop/actor/behaviors/";
  const std::string app = main + "application/customer/";
  struct Case {
    std::string type;
    std::vector<std::string> want;
  };
  // The wanted lists are written in sorted order already, so they need no call to Sorted. The
  // entity row has to stay last: dir is cleared before each case, and the checks after the loop
  // read the entity file the final run leaves behind.
  const Case cases[] = {
      {"serviceBehavior",
       {app + "CreateCustomerBehavior.scala", app + "CustomerServiceBehavior.scala", app + "GetCustomerBehavior.scala",
        app + "ListCustomerBehavior.scala", app + "RemoveCustomerBehavior.scala", app + "UpdateCustomerBehavior.scala"}},
      {"entityBehavior", {main + "domain/customer/CustomerEntityBehavior.scala"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fs::remove_all(dir);
    std::string err;
    EXPECT_EQ(Run(ActorOptions(c.type, "customer", "web-shop", "customer"), &err), c.want) << err;
  }
  const std::string entity = Text(main + "domain/customer/CustomerEntityBehavior.scala");
  EXPECT_EQ(entity.rfind("\npackage com.tessivar.shop.webshop.actor.behaviors.domain.customer\n", 0), 0u);
  // The noun in the failure text comes from the design: 顾客 here, where the order model gives 订单.
  EXPECT_NE(entity.find("\"创建顾客失败，无效的状态转换\""), std::string::npos) << entity;
  EXPECT_NE(entity.find("EntityTypeKey[InMessage](\"Customer\")"), std::string::npos);
  EXPECT_NE(entity.find("Set(\"customer-create-customer\", s\"customer-event-$n\")"), std::string::npos);
  EXPECT_NE(entity.find("final case class Created(customer: Customer) extends State"), std::string::npos);
}

// A service whose name is written with a capital: patterns bind the
// lower-case name, not the constant, and the record fields keep the name as
// written.
TEST_F(ActorTest, ServiceNameWrittenWithACapital) {
  build = [] { BuildOrderModel("Customer", "shop"); };
  std::string err;
  const auto written = Run(ActorOptions("entityBehavior", "Customer", "", "customer"), &err);
  // Guards the index below: written[0] exists only if the run gave a file, and err tells why when
  // it did not.
  ASSERT_EQ(written.size(), 1u) << err;
  const std::string entity = Text(written[0]);
  EXPECT_NE(entity.find("case Created(customer) =>"), std::string::npos) << entity;
  // In a Scala pattern a capitalised name refers to an existing value and binds nothing, so this
  // form would compare the state's content with a constant instead of naming it.
  EXPECT_EQ(entity.find("case Created(Customer)"), std::string::npos);
  EXPECT_NE(entity.find("final case class Created(Customer: Customer) extends State"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::kindrel::testing
