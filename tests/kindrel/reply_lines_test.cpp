// The reply lines of every method kind in every behaviour, pinned whole:
// what each behaviour answers on success, failure and timeout, and which
// answers it matches. The files come from the built program over a small
// design package whose service has one method of each kind: create,
// update, remove, get, list, another query (search) and another command
// (approve).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;

// Builds the YAML text of one method. Every payload field is a string, and only orderId is marked
// as required, so the field names passed in decide what the generated payload looks like.
std::string Method(const std::string& name, const std::string& type, const std::vector<std::string>& fields) {
  // The type is "command" or "query". It is what sets approveOrder apart from searchOrder, since
  // neither name starts with one of the five known verbs.
  std::string s = "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type +
                  "\n  description: d\n  payload:\n";
  // The entries are indented to sit below the payload key written above; YAML reads the nesting
  // from these spaces.
  for (const auto& f : fields) {
    s += "    - name: " + f + "\n      type:\n        primitive: string\n";
    // Being required shows in the output. The update behaviour calls
    // order.update(Some(payloadData.orderId), payloadData.orderName): the required value has to be
    // wrapped, while the optional one is passed as it is.
    if (f == "orderId") s += "      required: true\n";
  }
  // For example, Method("getOrder", "query", {"orderId"}) ends with one payload entry that has the
  // primitive type string and required: true.
  return s;
}

// Maps each file's path within the package to its text. The map is built on the first call and
// handed out by reference after that.
const std::map<std::string, std::string>& Package() {
  // The expected lines further down depend on these texts. The schema's description 订单 appears in
  // failure messages such as 订单不存在, and the route paths decide where a payload gets its orderId:
  // update, remove and get name it in the path, approve does not. A change here usually needs a
  // change in the tables.
  static const std::map<std::string, std::string> files = {
      {"project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: shop\n"},
      {"schemas/order.yaml",
       "version: v1\nkind: Schema\nmetadata:\n  name: order\n  description: 订单\n  attributes:\n"
       "    - name: orderId\n      type:\n        primitive: string\n      required: true\n"
       "    - name: orderName\n      type:\n        primitive: string\n"},
      {"services/order/service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: order\n"},
      {"services/order/methods/createOrder.yaml", Method("createOrder", "command", {"orderName"})},
      {"services/order/methods/updateOrder.yaml", Method("updateOrder", "command", {"orderId", "orderName"})},
      {"services/order/methods/removeOrder.yaml", Method("removeOrder", "command", {"orderId"})},
      {"services/order/methods/getOrder.yaml", Method("getOrder", "query", {"orderId"})},
      {"services/order/methods/listOrder.yaml", Method("listOrder", "query", {"offset"})},
      {"services/order/methods/searchOrder.yaml", Method("searchOrder", "query", {"orderName"})},
      {"services/order/methods/approveOrder.yaml", Method("approveOrder", "command", {"orderId"})},
      {"api/http/order.yaml",
       "version: v1\nkind: HttpApi\nmetadata:\n  service: order\n  path: /orders\n  endpoints:\n"
       "    - method: createOrder\n      route:\n        post: /\n"
       "    - method: updateOrder\n      route:\n        put: /{orderId}\n"
       "    - method: removeOrder\n      route:\n        delete: /{orderId}\n"
       "    - method: getOrder\n      route:\n        get: /{orderId}\n"
       "    - method: listOrder\n      route:\n        get: /\n      params:\n"
       "        - name: offset\n          type:\n            primitive: string\n"
       "    - method: searchOrder\n      route:\n        get: /search\n      params:\n"
       "        - name: orderName\n          type:\n            primitive: string\n"
       "    - method: approveOrder\n      route:\n        post: /approve\n"},
  };
  return files;
}

// Strips spaces and tabs from both ends, which frees the expected lines from the generated
// indentation. Other white space, such as a carriage return, is kept and would show up as a
// difference.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  // A blank line has no first character to find, and substr with npos as its start would throw.
  if (b == std::string::npos) return "";
  // The second argument is a length. For "  ab " the first character is at 2 and the last at 3, so
  // 3 + 1 - 2 = 2 characters are taken.
  return s.substr(b, s.find_last_not_of(" \t") + 1 - b);
}

// Counts leading spaces only. A line that is empty or all spaces gives npos, a huge number, so
// callers should rule out blank lines before they compare.
size_t Indent(const std::string& s) { return s.find_first_not_of(' '); }

// A line that replies, sends, matches an answer, sets the timeout, stops or
// stays, or declares the success or failure data.
bool IsReplyLine(const std::string& t) {
  // Expects a trimmed line, since the prefix and equality tests fail on leading spaces. The " ! "
  // test looks anywhere in the line and so also finds sends inside a callback, as in .thenRun(_ =>
  // replyTo ! AddSuccess(order)). Case classes need a test of their own because they start with
  // "final"; asking for SuccessData( or FailData( leaves out the other case classes.
  return t.rfind("case ", 0) == 0 || t.find(" ! ") != std::string::npos ||
         t.find("setReceiveTimeout") != std::string::npos || t == "Behaviors.stopped" || t == "Behaviors.same" ||
         (t.rfind("final case class ", 0) == 0 &&
          (t.find("SuccessData(") != std::string::npos || t.find("FailData(") != std::string::npos));
}

// Says how a cell cuts its lines out of a file. The choice also settles how the cell's key is
// read: not at all, as a whole line, or as a part of one.
enum class Pick {
  // The cells that use this pass an empty key, which is not looked at.
  File,        // the reply lines of the whole file
  // The key has to equal the whole trimmed line, so it is written out in full up to the arrow.
  Blocks,      // the reply lines of every block that opens with the key line
  // No reply-line filter applies here, which is how plain argument lines such as orderName =
  // requestBody.orderName, can be pinned.
  Containing,  // every line that contains the key
};

// Returns the chosen lines trimmed, each with a newline after it and in file order, ready to be
// compared with a cell's text. If nothing matches, the result is empty.
std::string Select(const std::string& text, Pick pick, const std::string& key) {
  // All lines are kept in a vector because a block is read ahead from its key line by index.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::string out;
  for (size_t i = 0; i < lines.size(); i++) {
    // The trimmed copy is for comparing text; lines[i] keeps its indentation, which the block
    // search needs.
    const std::string t = Trim(lines[i]);
    if (pick == Pick::File && IsReplyLine(t)) out += t + "\n";
    // The key may be a fragment that covers several spellings: "istOrder" finds both ListOrder and
    // listOrder, so the entity's empty list cell rules out either one.
    if (pick == Pick::Containing && t.find(key) != std::string::npos) out += t + "\n";
    // Every occurrence of the key line opens a block. The entity handles a message once in each of
    // its three states, so the cell for createOrderCommand holds three blocks one after the other.
    if (pick == Pick::Blocks && t == key) {
      out += t + "\n";
      // The scan ahead leaves i where it is, so the outer loop still visits the lines inside the
      // block. If a block held its own key line again, the lines of the inner block would be
      // listed twice.
      for (size_t j = i + 1; j < lines.size(); j++) {
        const std::string u = Trim(lines[j]);
        // The block ends at the first line with text that is indented no deeper than the key line.
        // With the key at 6 spaces, a line at 8 still belongs to it and the next case at 6 closes
        // it. Blank lines never close a block.
        if (!u.empty() && Indent(lines[j]) <= Indent(lines[i])) break;
        // Statements that neither reply nor match are dropped, so a cell stays unaffected by
        // changes in the code between them.
        if (IsReplyLine(u)) out += u + "\n";
      }
    }
  }
  return out;
}

// One row of the tables: where to look, how to choose the lines and what they must be. It holds
// only plain pointers and an enum, so a row can be written as a brace list of literals.
struct Cell {
  // Has to be one of the four names that SetUpTestSuite loops over, as it is the key into
  // outputs_.
  const char* behaviour;  // actor type, or "route"
  // Used only in the trace message; changing it does not change what is compared.
  const char* kind;       // method kind
  // The bare name without its folder, matching the way SetUpTestSuite stores the files.
  const char* file;       // file name in that behaviour's output
  Pick pick;
  const char* key;
  // An empty text is a real expectation too: it says that nothing in the file may match. Raw
  // strings start with a newline that Check removes.
  const char* lines;  // whole lines, trimmed, one per line
};

// Outputs of each behaviour, generated once for the whole table.
class ScalaReplyLines : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite. It writes the package to disk,
  // runs the program four times and loads every generated file into memory; the tests then only
  // read outputs_.
  static void SetUpTestSuite() {
    // mkdtemp wants a template that ends in six X characters and replaces them in place, hence a
    // writable string and data() instead of a literal.
    std::string tmpl = (fs::temp_directory_path() / "quorvel-replies-XXXXXX").string();
    root_ = new fs::path(mkdtemp(tmpl.data()));
    for (const auto& [rel, text] : Package()) {
      // The package lies in pkg/p because the program gets the parent folder through -e and the
      // package's folder name p through -n. The name shop in project.yaml is a separate thing.
      const fs::path p = *root_ / "pkg" / "p" / rel;
      // An ofstream does not create missing folders, and the method files lie several levels deep.
      fs::create_directories(p.parent_path());
      // The stream is a temporary that closes at the end of the statement, so each file is
      // complete before the program reads it.
      std::ofstream(p, std::ios::binary) << text;
    }
    outputs_ = new std::map<std::string, std::map<std::string, std::string>>;
    const std::string pkg = (*root_ / "pkg").string() + "/";
    // The first three names are passed on as --at values; "route" is this test's own name for the
    // run of another sub-command.
    for (const std::string type : {"entityBehavior", "serviceBehavior", "shardRepositoryBehavior", "route"}) {
      // Each run needs its own folder, since the runs share file names. CreateOrderBehavior.scala,
      // for one, comes from both serviceBehavior and shardRepositoryBehavior, with different
      // contents.
      const std::string code = (*root_ / type).string() + "/";
      std::vector<std::string> args = {"gen", "akka-actor", "-e", pkg, "-n", "p", "-c", code,
                                       "--at", type, "--an", "order", "--pn", "sales"};
      // The route comes from akka-http, which takes the service through --rn, so the whole
      // argument list is replaced rather than extended.
      if (type == "route") args = {"gen", "akka-http", "-e", pkg, "-n", "p", "-c", code, "--rn", "order"};
      const auto r = RunProcess(QuorvelBin(), args);
      // The first use of a type creates its empty map, and the reference lets the lines below fill
      // it in place.
      auto& files = (*outputs_)[type];
      // The exit status and the error output are stored next to the files, under a key whose
      // brackets keep it apart from the generated names. Check compares it later, so a failed run
      // is reported with the cell that needed it.
      files["(status)"] = std::to_string(r.status) + " " + r.err;
      // The files lie deep in package folders, so the walk goes through all levels and skips the
      // folders themselves.
      for (const auto& e : fs::recursive_directory_iterator(code)) {
        if (!e.is_regular_file()) continue;
        // Binary mode keeps the bytes as they were written, line ends included.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Only the file name is kept as the key. Two files with the same name in different folders
        // of one run would leave just the one visited last.
        files[e.path().filename().string()] = ss.str();
      }
    }
  }
  // Runs once after the suite's last test and releases what SetUpTestSuite created.
  static void TearDownTestSuite() {
    // The folder has to be removed first, while root_ still holds its path.
    fs::remove_all(*root_);
    delete root_;
    delete outputs_;
  }

  // Compares each cell with the output of its behaviour. It takes a pointer and a count so that
  // tables of different lengths can share it.
  static void Check(const Cell* cells, size_t n) {
    for (size_t i = 0; i < n; i++) {
      const Cell& c = cells[i];
      // Names the cell in every failure message; without it a mismatch would not say which row of
      // the table it belongs to.
      SCOPED_TRACE(std::string(c.behaviour) + " / " + c.kind + " / " + c.file + " / " + c.key);
      // operator[] would add an empty map for an unknown behaviour, and at() on the next line
      // would then throw because no status is stored there.
      const auto& files = (*outputs_)[c.behaviour];
      // "0 " with its closing space means exit status 0 and nothing on the error output, so even a
      // warning there fails the cell.
      ASSERT_EQ(files.at("(status)"), "0 ");
      const auto f = files.find(c.file);
      // A missing file ends the whole check, because f is dereferenced below. A plain difference
      // in lines is only an EXPECT, and the cells after it are still compared.
      ASSERT_NE(f, files.end()) << "not generated";
      std::string want = c.lines;
      // The raw strings open with a newline so that their text can start on a line of its own, and
      // just that one is removed. The test for empty comes first because front() must not be
      // called on an empty string.
      if (!want.empty() && want.front() == '\n') want.erase(0, 1);
      // The texts must be equal as a whole: an added reply, a lost one or a changed order fails as
      // much as a changed word.
      EXPECT_EQ(Select(f->second, c.pick, c.key), want);
    }
  }

  // Static because the set-up and clean-up of a suite are static functions, and because all tests
  // of the suite share one run of the program. The fixture owns both pointers.
  static fs::path* root_;
  // The outer key is the behaviour and the inner one the file name, plus "(status)" for the result
  // of the run.
  static std::map<std::string, std::map<std::string, std::string>>* outputs_;
};

// Static members that are not inline need a definition outside the class. Both pointers are null
// until SetUpTestSuite runs.
fs::path* ScalaReplyLines::root_ = nullptr;
std::map<std::string, std::map<std::string, std::string>>* ScalaReplyLines::outputs_ = nullptr;

// One file answers every message of the entity, so its cells choose their lines by block or by
// fragment, not by whole file.
const char* const kEntity = "OrderEntityBehavior.scala";
// Generated in the same run as the five method behaviours that send to it and the two, for search
// and approve, that do not. The cells cover both sides of the exchange.
const char* const kRepository = "ShardOrderRepositoryBehavior.scala";
// All endpoints share this one file, so each route cell needs a key that picks out its own method,
// such as "case GetOrderBehavior.".
const char* const kRoute = "OrderRoute.scala";

// Lines on which the generated files agree with each other.
const Cell kCells[] = {
    // The entity answers each message in each of its three states.
    {"entityBehavior", "create", kEntity, Pick::Blocks, "case createOrderCommand: CreateOrderCommand =>", R"(
case createOrderCommand: CreateOrderCommand =>
case Created(order) =>
createOrderCommand.replyTo ! CreateOrderSuccessEvent(order, hadCreateOrder)
case _ =>
createOrderCommand.replyTo ! CreateOrderFailEvent("创建订单失败，无效的状态转换")
case createOrderCommand: CreateOrderCommand =>
createOrderCommand.replyTo ! CreateOrderFailEvent(s"订单已经存在")
case createOrderCommand: CreateOrderCommand =>
createOrderCommand.replyTo ! CreateOrderFailEvent("订单不存在")
context.self ! GracefulStop
)"},
    {"entityBehavior", "update", kEntity, Pick::Blocks, "case updateOrderCommand: UpdateOrderCommand =>", R"(
case updateOrderCommand: UpdateOrderCommand =>
updateOrderCommand.replyTo ! UpdateOrderFailEvent("订单不存在")
context.self ! GracefulStop
case updateOrderCommand: UpdateOrderCommand =>
case Created(order) =>
updateOrderCommand.replyTo ! UpdateOrderSuccessEvent(order, hadUpdateOrder)
case _ =>
updateOrderCommand.replyTo ! UpdateOrderFailEvent("更新订单失败，无效的状态转换")
case updateOrderCommand: UpdateOrderCommand =>
updateOrderCommand.replyTo ! UpdateOrderFailEvent("订单不存在")
context.self ! GracefulStop
)"},
    {"entityBehavior", "remove", kEntity, Pick::Blocks, "case removeOrderCommand: RemoveOrderCommand =>", R"(
case removeOrderCommand: RemoveOrderCommand =>
removeOrderCommand.replyTo ! RemoveOrderFailEvent("订单不存在")
context.self ! GracefulStop
case removeOrderCommand: RemoveOrderCommand =>
case Deleted(order) =>
removeOrderCommand.replyTo ! RemoveOrderSuccessEvent(order, hadRemoveOrder)
context.self ! GracefulStop
case _ =>
removeOrderCommand.replyTo ! RemoveOrderFailEvent("移除订单失败，无效的状态转换")
case removeOrderCommand: RemoveOrderCommand =>
removeOrderCommand.replyTo ! RemoveOrderFailEvent("订单不存在")
context.self ! GracefulStop
)"},
    {"entityBehavior", "get", kEntity, Pick::Blocks, "case getOrderQuery: GetOrderQuery =>", R"(
case getOrderQuery: GetOrderQuery =>
getOrderQuery.replyTo ! GetOrderDataFail("订单不存在")
context.self ! GracefulStop
case getOrderQuery: GetOrderQuery =>
getOrderQuery.replyTo ! GetOrderDataSuccess(order)
case getOrderQuery: GetOrderQuery =>
getOrderQuery.replyTo ! GetOrderDataFail("订单不存在")
context.self ! GracefulStop
)"},
    // The list method has no message of the entity's.
    {"entityBehavior", "list", kEntity, Pick::Containing, "istOrder", ""},
    {"entityBehavior", "other query", kEntity, Pick::Blocks, "case searchOrderQuery: SearchOrderQuery =>", R"(
case searchOrderQuery: SearchOrderQuery =>
searchOrderQuery.replyTo ! GetOrderDataFail("订单不存在")
context.self ! GracefulStop
case searchOrderQuery: SearchOrderQuery =>
searchOrderQuery.replyTo ! GetOrderDataSuccess(order)
case searchOrderQuery: SearchOrderQuery =>
searchOrderQuery.replyTo ! GetOrderDataFail("订单不存在")
context.self ! GracefulStop
)"},
    {"entityBehavior", "other command", kEntity, Pick::Blocks, "case approveOrderCommand: ApproveOrderCommand =>", R"(
case approveOrderCommand: ApproveOrderCommand =>
approveOrderCommand.replyTo ! ApproveOrderFailEvent("订单不存在")
context.self ! GracefulStop
case approveOrderCommand: ApproveOrderCommand =>
case Created(order) =>
approveOrderCommand.replyTo ! ApproveOrderSuccessEvent(order, hadApproveOrder)
case _ =>
approveOrderCommand.replyTo ! ApproveOrderFailEvent("无效的状态转换")
case approveOrderCommand: ApproveOrderCommand =>
approveOrderCommand.replyTo ! ApproveOrderFailEvent("订单不存在")
context.self ! GracefulStop
)"},

    // Commands and the get method go to the entity, the other queries to a
    // repository; every answer is replied once and the behaviour stops.
    {"serviceBehavior", "create", "CreateOrderBehavior.scala", Pick::File, "", R"(
final case class CreateOrderSuccessData(order: Order) extends CreateOrderResultData
final case class CreateOrderFailData(reason: String) extends CreateOrderResultData
case CreateOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
orderShardRegion ! OrderEntityBehavior.CreateOrderCommand(
Behaviors.same
case AdaptedCreateOrderEvent(createOrderEvent, replyTo) =>
case OrderEntityBehavior.CreateOrderSuccessEvent(order, hadCreateOrder) =>
replyTo ! CreateOrderSuccessData(order)
Behaviors.stopped
case OrderEntityBehavior.CreateOrderFailEvent(reason) =>
replyTo ! CreateOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! CreateOrderFailData("服务器繁忙")
Behaviors.stopped
)"},
    {"serviceBehavior", "update", "UpdateOrderBehavior.scala", Pick::File, "", R"(
final case class UpdateOrderSuccessData(order: Order) extends UpdateOrderResultData
final case class UpdateOrderFailData(reason: String) extends UpdateOrderResultData
case UpdateOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
orderShardRegion ! OrderEntityBehavior.UpdateOrderCommand(
Behaviors.same
case AdaptedUpdateOrderEvent(updateOrderEvent, replyTo) =>
case OrderEntityBehavior.UpdateOrderSuccessEvent(order, hadUpdateOrder) =>
replyTo ! UpdateOrderSuccessData(order)
Behaviors.stopped
case OrderEntityBehavior.UpdateOrderFailEvent(reason) =>
replyTo ! UpdateOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! UpdateOrderFailData("服务器繁忙")
Behaviors.stopped
)"},
    {"serviceBehavior", "remove", "RemoveOrderBehavior.scala", Pick::File, "", R"(
final case class RemoveOrderSuccessData(order: Order) extends RemoveOrderResultData
final case class RemoveOrderFailData(reason: String) extends RemoveOrderResultData
case RemoveOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
orderShardRegion ! OrderEntityBehavior.RemoveOrderCommand(
Behaviors.same
case AdaptedRemoveOrderEvent(removeOrderEvent, replyTo) =>
case OrderEntityBehavior.RemoveOrderSuccessEvent(order, hadRemoveOrder) =>
replyTo ! RemoveOrderSuccessData(order)
Behaviors.stopped
case OrderEntityBehavior.RemoveOrderFailEvent(reason) =>
replyTo ! RemoveOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! RemoveOrderFailData("服务器繁忙")
Behaviors.stopped
)"},
    {"serviceBehavior", "get", "GetOrderBehavior.scala", Pick::File, "", R"(
final case class GetOrderSuccessData(order: Order) extends GetOrderResultData
final case class GetOrderFailData(reason: String) extends GetOrderResultData
case GetOrderQuery(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
orderShardRegion ! OrderEntityBehavior.GetOrderQuery(entityId, getOrderDataAdapter)
Behaviors.same
case AdaptedGetOrderData(getOrderData, replyTo) =>
case OrderEntityBehavior.GetOrderDataSuccess(order) =>
replyTo ! GetOrderSuccessData(order)
Behaviors.stopped
case OrderEntityBehavior.GetOrderDataFail(reason) =>
replyTo ! GetOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! GetOrderFailData("服务器繁忙")
Behaviors.stopped
)"},
    {"serviceBehavior", "list", "ListOrderBehavior.scala", Pick::File, "", R"(
final case class ListOrderSuccessData(count: Long, orders: List[Order]) extends ListOrderResultData
final case class ListOrderFailData(reason: String) extends ListOrderResultData
case ListOrderQuery(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
OrderRepositoryActorRef ! OrderRepositoryBehavior.FindQuery(queryOptions, findResultAdapter)
Behaviors.same
case AdaptedFindResult(findResult, replyTo) =>
case OrderRepositoryBehavior.FindSuccess(count, orders) =>
replyTo ! ListOrderSuccessData(count, orders)
Behaviors.stopped
case OrderRepositoryBehavior.FindFailure(reason) =>
replyTo ! ListOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! ListOrderFailData("服务器繁忙")
Behaviors.stopped
)"},
    {"serviceBehavior", "other command", "ApproveOrderBehavior.scala", Pick::File, "", R"(
final case class ApproveOrderSuccessData(order: Order) extends ApproveOrderResultData
final case class ApproveOrderFailData(reason: String) extends ApproveOrderResultData
case ApproveOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
orderShardRegion ! OrderEntityBehavior.ApproveOrderCommand(
Behaviors.same
case AdaptedApproveOrderEvent(approveOrderEvent, replyTo) =>
case OrderEntityBehavior.ApproveOrderSuccessEvent(order, hadApproveOrder) =>
replyTo ! ApproveOrderSuccessData(order)
Behaviors.stopped
case OrderEntityBehavior.ApproveOrderFailEvent(reason) =>
replyTo ! ApproveOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! ApproveOrderFailData("服务器繁忙")
Behaviors.stopped
)"},

    // The repository answers its five messages ...
    {"shardRepositoryBehavior", "create", kRepository, Pick::Blocks, "case AddCommand(_, order, replyTo) =>", R"(
case AddCommand(_, order, replyTo) =>
replyTo ! AddFailure(s"订单[]已经存在")
.thenRun(_ => replyTo ! AddSuccess(order))
)"},
    {"shardRepositoryBehavior", "update", kRepository, Pick::Blocks, "case UpdateCommand(_, order, replyTo) =>", R"(
case UpdateCommand(_, order, replyTo) =>
Effect.stop().thenRun(_ => replyTo ! UpdateFailure("无效的订单操作"))
replyTo ! UpdateFailure(s"订单[]已经存在")
.thenRun(_ => replyTo ! UpdateSuccess(order))
replyTo ! UpdateFailure(s"订单不存在")
)"},
    {"shardRepositoryBehavior", "remove", kRepository, Pick::Blocks, "case RemoveCommand(_, order, replyTo) =>", R"(
case RemoveCommand(_, order, replyTo) =>
Effect.stop().thenRun(_ => replyTo ! RemoveFailure("无效的订单操作"))
.thenRun(_ => replyTo ! RemoveSuccess(order))
replyTo ! RemoveFailure(s"订单不存在")
)"},
    {"shardRepositoryBehavior", "get", kRepository, Pick::Blocks, "case FindOneQuery(_, orderId, replyTo) =>", R"(
case FindOneQuery(_, orderId, replyTo) =>
Effect.stop().thenRun(_ => replyTo ! FindOneFailure("无效的订单操作"))
case Some(order) =>
replyTo ! FindOneSuccess(order)
case None =>
replyTo ! FindOneFailure(s"订单不存在")
)"},
    {"shardRepositoryBehavior", "list", kRepository, Pick::Blocks, "case FindQuery(_, offset, limit, replyTo) =>", R"(
case FindQuery(_, offset, limit, replyTo) =>
Effect.stop().thenRun(_ => replyTo ! FindFailure("无效的订单操作"))
replyTo ! FindSuccess(count, page)
)"},
    // ... and each method's behaviour turns its request into them.
    {"shardRepositoryBehavior", "create", "CreateOrderBehavior.scala", Pick::File, "", R"(
final case class CreateOrderSuccessData(order: Order) extends CreateOrderResultData
final case class CreateOrderFailData(reason: String) extends CreateOrderResultData
case CreateOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(5.seconds, TimeOut)
entityShardRegion ! EntityEntityBehavior.GetEntityQuery(entityId, getEntityResultDataAdapter)
Behaviors.same
case AdaptedGetEntityResultData(getEntityResultData, payloadData, replyTo) =>
case EntityEntityBehavior.EntityData(None) =>
replyTo ! CreateOrderFailData("创建失败，无效的分片实体")
Behaviors.stopped
case EntityEntityBehavior.EntityData(Some(entityData)) =>
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.AddCommand(entityData.entityId, order, addResultAdapter)
Behaviors.same
case AdaptedAddResult(addResult, replyTo) =>
case ShardOrderRepositoryBehavior.AddSuccess(order) =>
replyTo ! CreateOrderSuccessData(order)
Behaviors.stopped
case ShardOrderRepositoryBehavior.AddFailure(reason) =>
replyTo ! CreateOrderFailData(reason)
Behaviors.stopped
case TimeOut => Behaviors.stopped
)"},
    {"shardRepositoryBehavior", "update", "UpdateOrderBehavior.scala", Pick::File, "", R"(
final case class UpdateOrderSuccessData(order: Order) extends UpdateOrderResultData
final case class UpdateOrderFailData(reason: String) extends UpdateOrderResultData
case UpdateOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(5.seconds, TimeOut)
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.FindOneQuery(entityId, payloadData.orderId, findOneResultAdapter)
Behaviors.same
case AdaptedFindOneResult(findOneResult, payloadData, replyTo) =>
case ShardOrderRepositoryBehavior.FindOneSuccess(order) =>
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.UpdateCommand("order", order.update(Some(payloadData.orderId), payloadData.orderName), updateResultAdapter)
Behaviors.same
case ShardOrderRepositoryBehavior.FindOneFailure(reason) =>
replyTo ! UpdateOrderFailData(reason)
Behaviors.stopped
case AdaptedUpdateResult(updateResult, replyTo) =>
case ShardOrderRepositoryBehavior.UpdateSuccess(order) =>
replyTo ! UpdateOrderSuccessData(order)
Behaviors.stopped
case ShardOrderRepositoryBehavior.UpdateFailure(reason) =>
replyTo ! UpdateOrderFailData(reason)
Behaviors.stopped
case TimeOut => Behaviors.stopped
)"},
    {"shardRepositoryBehavior", "remove", "RemoveOrderBehavior.scala", Pick::File, "", R"(
final case class RemoveOrderSuccessData(order: Order) extends RemoveOrderResultData
final case class RemoveOrderFailData(reason: String) extends RemoveOrderResultData
case RemoveOrderCommand(payloadData, replyTo) =>
context.setReceiveTimeout(5.seconds, TimeOut)
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.FindOneQuery(entityId, payloadData.orderId, findOneResultAdapter)
Behaviors.same
case AdaptedFindOneResult(findOneResult, payloadData, replyTo) =>
case ShardOrderRepositoryBehavior.FindOneSuccess(order) =>
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.RemoveCommand("order", order, removeResultAdapter)
Behaviors.same
case ShardOrderRepositoryBehavior.FindOneFailure(reason) =>
replyTo ! RemoveOrderFailData(reason)
Behaviors.stopped
case AdaptedRemoveResult(removeResult, replyTo) =>
case ShardOrderRepositoryBehavior.RemoveSuccess(order) =>
replyTo ! RemoveOrderSuccessData(order)
Behaviors.stopped
case ShardOrderRepositoryBehavior.RemoveFailure(reason) =>
replyTo ! RemoveOrderFailData(reason)
Behaviors.stopped
case TimeOut => Behaviors.stopped
)"},
    {"shardRepositoryBehavior", "get", "GetOrderBehavior.scala", Pick::File, "", R"(
final case class GetOrderSuccessData(order: Order) extends GetOrderResultData
final case class GetOrderFailData(reason: String) extends GetOrderResultData
case GetOrderQuery(payloadData, replyTo) =>
context.setReceiveTimeout(5.seconds, TimeOut)
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.FindOneQuery(entityId, payloadData.orderId, findOneResultAdapter)
Behaviors.same
case AdaptedFindOneResult(findOneResult, replyTo) =>
case ShardOrderRepositoryBehavior.FindOneSuccess(order) =>
replyTo ! GetOrderSuccessData(order)
Behaviors.stopped
case ShardOrderRepositoryBehavior.FindOneFailure(reason) =>
replyTo ! GetOrderFailData(reason)
Behaviors.stopped
case TimeOut => Behaviors.stopped
)"},
    {"shardRepositoryBehavior", "list", "ListOrderBehavior.scala", Pick::File, "", R"(
final case class ListOrderSuccessData(count: Long, orders: List[Order]) extends ListOrderResultData
final case class ListOrderFailData(reason: String) extends ListOrderResultData
case ListOrderQuery(payloadData, replyTo) =>
context.setReceiveTimeout(5.seconds, TimeOut)
orderRepositoryShardRegion ! ShardOrderRepositoryBehavior.FindQuery(entityId, None, None, findResultAdapter)
Behaviors.same
case AdaptedFindResult(findResult, replyTo) =>
case ShardOrderRepositoryBehavior.FindSuccess(count, orders) =>
replyTo ! ListOrderSuccessData(count, orders)
Behaviors.stopped
case ShardOrderRepositoryBehavior.FindFailure(reason) =>
replyTo ! ListOrderFailData(reason)
Behaviors.stopped
case TimeOut => Behaviors.stopped
)"},
    // A method that is none of the five only stops on its timeout; a query's
    // success data hold a count and a list all the same, as the service
    // behaviour's do and as the route's case for it matches them.
    {"shardRepositoryBehavior", "other query", "SearchOrderBehavior.scala", Pick::File, "", R"(
final case class SearchOrderSuccessData(count: Long, orders: List[Order]) extends SearchOrderResultData
final case class SearchOrderFailData(reason: String) extends SearchOrderResultData
case TimeOut => Behaviors.stopped
)"},
    {"shardRepositoryBehavior", "other command", "ApproveOrderBehavior.scala", Pick::File, "", R"(
final case class ApproveOrderSuccessData(order: Order) extends ApproveOrderResultData
final case class ApproveOrderFailData(reason: String) extends ApproveOrderResultData
case TimeOut => Behaviors.stopped
)"},

    // The route asks the service actor and completes with the answer it matches.
    {"route", "all", kRoute, Pick::Containing, "Timeout =", R"(
implicit val timeout: Timeout = 3.seconds
)"},
    {"route", "create", kRoute, Pick::Containing, "CreateOrderBehavior.", R"(
val createOrderResultData: Future[CreateOrderBehavior.CreateOrderResultData] = orderServiceActor.ask(CreateOrderBehavior.CreateOrderCommand(CreateOrderBehavior.PayloadData(
case CreateOrderBehavior.CreateOrderSuccessData(order) => complete(StatusCodes.OK -> CreateOrderSuccessResponse(data = CreateOrderBehavior.CreateOrderSuccessData(order)))
case CreateOrderBehavior.CreateOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
    {"route", "update", kRoute, Pick::Containing, "UpdateOrderBehavior.", R"(
val updateOrderResultData: Future[UpdateOrderBehavior.UpdateOrderResultData] = orderServiceActor.ask(UpdateOrderBehavior.UpdateOrderCommand(UpdateOrderBehavior.PayloadData(
case UpdateOrderBehavior.UpdateOrderSuccessData(order) => complete(StatusCodes.OK -> UpdateOrderSuccessResponse(data = UpdateOrderBehavior.UpdateOrderSuccessData(order)))
case UpdateOrderBehavior.UpdateOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
    {"route", "remove", kRoute, Pick::Containing, "case RemoveOrderBehavior.", R"(
case RemoveOrderBehavior.RemoveOrderSuccessData(order) => complete(StatusCodes.OK -> RemoveOrderSuccessResponse(data = RemoveOrderBehavior.RemoveOrderSuccessData(order)))
case RemoveOrderBehavior.RemoveOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
    {"route", "get", kRoute, Pick::Containing, "case GetOrderBehavior.", R"(
case GetOrderBehavior.GetOrderSuccessData(order) => complete(StatusCodes.OK -> GetOrderSuccessResponse(data = GetOrderBehavior.GetOrderSuccessData(order)))
case GetOrderBehavior.GetOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
    {"route", "list", kRoute, Pick::Containing, "ListOrderBehavior.", R"(
val payloadData = ListOrderBehavior.PayloadData(
val listOrderResultData: Future[ListOrderBehavior.ListOrderResultData] = orderServiceActor.ask(ListOrderBehavior.ListOrderQuery(payloadData, _))
case ListOrderBehavior.ListOrderSuccessData(count, orders) => complete(StatusCodes.OK -> ListOrderSuccessResponse(data = ListOrderBehavior.ListOrderSuccessData(count, orders)))
case ListOrderBehavior.ListOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
    {"route", "other query", kRoute, Pick::Containing, ".ask(SearchOrderBehavior.", R"(
val searchOrderResultData: Future[SearchOrderBehavior.SearchOrderResultData] = orderServiceActor.ask(SearchOrderBehavior.SearchOrderQuery(SearchOrderBehavior.PayloadData(
)"},
    {"route", "other command", kRoute, Pick::Containing, "ApproveOrderBehavior.", R"(
val approveOrderResultData: Future[ApproveOrderBehavior.ApproveOrderResultData] = orderServiceActor.ask(ApproveOrderBehavior.ApproveOrderCommand(ApproveOrderBehavior.PayloadData(
case ApproveOrderBehavior.ApproveOrderSuccessData(order) => complete(StatusCodes.OK -> ApproveOrderSuccessResponse(data = ApproveOrderBehavior.ApproveOrderSuccessData(order)))
case ApproveOrderBehavior.ApproveOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
    {"serviceBehavior", "other query", "SearchOrderBehavior.scala", Pick::File, "", R"(
final case class SearchOrderSuccessData(count: Long, orders: List[Order]) extends SearchOrderResultData
final case class SearchOrderFailData(reason: String) extends SearchOrderResultData
case SearchOrderQuery(payloadData, replyTo) =>
context.setReceiveTimeout(3.seconds, TimeOut(replyTo))
OrderRepositoryActorRef ! OrderRepositoryBehavior.FindQuery(queryOptions, findResultAdapter)
Behaviors.same
case AdaptedFindResult(findResult, replyTo) =>
case OrderRepositoryBehavior.FindSuccess(count, orders) =>
replyTo ! SearchOrderSuccessData(count, orders)
Behaviors.stopped
case OrderRepositoryBehavior.FindFailure(reason) =>
replyTo ! SearchOrderFailData(reason)
Behaviors.stopped
case TimeOut(replyTo) =>
replyTo ! SearchOrderFailData("服务器繁忙")
Behaviors.stopped
)"},
    {"route", "other query", kRoute, Pick::Containing, "case SearchOrderBehavior.", R"(
case SearchOrderBehavior.SearchOrderSuccessData(count, orders) => complete(StatusCodes.OK -> SearchOrderSuccessResponse(data = SearchOrderBehavior.SearchOrderSuccessData(count, orders)))
case SearchOrderBehavior.SearchOrderFailData(reason) => complete(StatusCodes.OK -> FailResponse(code = 400, msg = reason))
)"},
};

// The table also pins where the behaviours differ on a timeout. A service behaviour waits 3
// seconds, replies with its failure data and stops; a repository's method behaviour waits 5
// seconds and stops without a reply. std::size counts the rows at compile time, so a new cell is
// checked without further changes.
TEST_F(ScalaReplyLines, EveryMethodKindInEveryBehaviour) { Check(kCells, std::size(kCells)); }

// The route hands the path's identifier to each payload by name, as the
// payload declares it (update, remove and get, in endpoint order), and
// the payload's other fields from the body (update, create, and approve,
// whose path names no identifier).
const Cell kPathCells[] = {
    {"route", "update", kRoute, Pick::Containing, "= orderId.toString", R"(
orderId = orderId.toString,
orderId = orderId.toString,
orderId = orderId.toString,
)"},
    {"route", "update", kRoute, Pick::Containing, "= requestBody.", R"(
orderName = requestBody.orderName,
orderName = requestBody.orderName,
orderId = requestBody.orderId,
)"},
};

// Each of the two cells covers several endpoints at once, and the number of lines is part of the
// check. Three lines take orderId from the path, and three take a field from the body. The fields
// of list and search come from query parameters, so a requestBody line for either of them would be
// a fourth and fail the second cell.
TEST_F(ScalaReplyLines, PathIdentifierReachesThePayload) { Check(kPathCells, std::size(kPathCells)); }

}  // namespace
