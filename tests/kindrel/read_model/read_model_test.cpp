// The read model files: which files each framework gives, where they go,
// the Slick table, data-access object and actions, and that they parse.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kindrel/domain/scala_check.h"

namespace quorvel::kindrel::testing {
namespace {

using ::quorvel::codegen::Options;

// An empty spn stands for no sub-project. The generated paths then start at src/main/scala, while
// "web-shop" puts a shop-web-shop folder in front of them.
Options ReadOptions(const std::string& model, const std::string& pf, const std::string& spn = "") {
  // All three options are passed each time, with subProjectName present but empty when a case has
  // none.
  return {{"modelName", model}, {"subProjectName", spn}, {"persistenceFramework", pf}};
}

// Generates the read model with Slick into out and checks that the file
// holds every line.
void ExpectSlickLines(const fs::path& out, const std::string& model, const std::string& spn, const std::string& file,
                      const std::vector<std::string>& lines) {
  // ASSERT returns from this helper alone, so a caller that loops over cases goes on to its next
  // case after a failure here.
  auto r = codegen::Generate(out.string(), "read", ReadOptions(model, "slick", spn));
  ASSERT_TRUE(r) << r.error().message;
  std::string text;
  for (const auto& p : *r) {
    // The match is on the bare file name, so the folder plays no part here; FilesByFramework pins
    // the folders.
    if (fs::path(p).filename() == file) text = ReadFile(p);
  }
  // An absent file and an empty one both leave text empty. Stopping here gives one message with
  // the file's name instead of one failure for each expected line.
  ASSERT_FALSE(text.empty()) << file;
  // A "line" is any substring. It may span several lines through \n, and its leading spaces count,
  // which pins the indentation too. The order of the entries and how often they occur are not
  // checked.
  for (const auto& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n----\n" << text;
}

// Tests on this fixture name models of the example package: customer, order and OrderLine. Tests
// that declare their own models use ReadModelOfItsOwn instead.
class ReadModelTest : public ModelTest {
 protected:
  void SetUp() override {
    // The base set-up runs before the example package is chosen, and the tests take their output
    // folder, dir, from the base.
    ModelTest::SetUp();
    UseExamplePackage();
  }
};

TEST_F(ReadModelTest, FilesByFramework) {
  const std::string m = "src/main/scala/com/tessivar/shop/";
  // The sub-project shows up twice and in two forms: as the folder shop-web-shop with its hyphen,
  // and as the package part webshop without it.
  const std::string w = "shop-web-shop/src/main/scala/com/tessivar/shop/webshop/";
  // The paths are compared as one vector, so their order matters as well as their number.
  struct Case {
    std::string pf, spn;
    std::vector<std::string> paths;
  };
  // The framework name is matched by case: "Slick" gives the same two files as "jdbc", and only
  // "slick" adds the DAO, the actions and the schema. An empty name gives the DTO alone.
  const Case cases[] = {
      {"", "", {m + "application/dto/CustomerDto.scala"}},
      {"jdbc", "",
       {m + "actor/behaviors/infrastructure/dao/CustomerDaoBehavior.scala", m + "application/dto/CustomerDto.scala"}},
      {"Slick", "web-shop",
       {w + "actor/behaviors/infrastructure/dao/CustomerDaoBehavior.scala", w + "application/dto/CustomerDto.scala"}},
      {"slick", "",
       {m + "actor/behaviors/infrastructure/dao/CustomerDaoBehavior.scala", m + "application/dto/CustomerDto.scala",
        m + "infrastructure/dao/SlickCustomerDao.scala", m + "infrastructure/slick/dbIoAction/CustomerDbIoAction.scala",
        m + "infrastructure/slick/schema/CustomerSchema.scala"}},
      {"slick", "web-shop",
       {w + "actor/behaviors/infrastructure/dao/CustomerDaoBehavior.scala", w + "application/dto/CustomerDto.scala",
        w + "infrastructure/dao/SlickCustomerDao.scala", w + "infrastructure/slick/dbIoAction/CustomerDbIoAction.scala",
        w + "infrastructure/slick/schema/CustomerSchema.scala"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pf + "/" + c.spn);
    // Each case writes to a folder of its own (0, 1, 2 and so on), so files left by one case
    // cannot affect the next.
    const fs::path out = dir / std::to_string(n++);
    auto r = codegen::Generate(out.string(), "read", ReadOptions("customer", c.pf, c.spn));
    ASSERT_TRUE(r) << r.error().message;
    // Paths are taken relative to out, which lets the table hold them without the temporary
    // folder.
    EXPECT_EQ(Relative(*r, out), c.paths);
    const std::string pkg = c.spn.empty() ? "com.tessivar.shop" : "com.tessivar.shop.webshop";
    for (const auto& p : *r) {
      const std::string folder = fs::path(p).parent_path().string();
      // Adding 1 drops the leading slash, so .../scala/com/tessivar/shop/application/dto becomes
      // com/tessivar/shop/application/dto. If the folder is not found, npos + 1 wraps to 0 and the
      // whole path is kept, which the package check then rejects.
      const std::string below = folder.substr(folder.find("/com/tessivar/") + 1);
      std::string dotted = below;
      // Turns the folder into the package name it should declare:
      // com/tessivar/shop/application/dto gives com.tessivar.shop.application.dto.
      for (char& ch : dotted) ch = ch == '/' ? '.' : ch;
      // Calling rfind with position 0 tests for a prefix, so the file has to open with a blank
      // line and then its package line. The closing newline keeps a longer package name from
      // passing as a match.
      EXPECT_EQ(ReadFile(p).rfind("\npackage " + dotted + "\n", 0), 0u) << p;
      // The added dot demands a package below pkg, not just one that starts with the same letters.
      // For a sub-project this also proves that webshop is part of the name.
      EXPECT_EQ(dotted.rfind(pkg + ".", 0), 0u) << dotted;
    }
  }
}

TEST_F(ReadModelTest, QuotedLines) {
  struct Case {
    // The file is a bare name that ExpectSlickLines looks up among the generated paths.
    std::string model, spn, file;
    std::vector<std::string> lines;
  };
  // The fragments depend on one column order: id, customerId, name, email, tags, street, city,
  // zip, createdAt, version. So createdAt is row._9 in the DAO, and the insert lists ten values in
  // that order, with None for street, city, zip and version. createdAt is text in the DTO but
  // LocalDateTime in the table, hence the toString on reading and the parse on writing.
  const Case cases[] = {
      {"customer", "", "CustomerDto.scala",
       // The model's fields flattened: the address's fields in its place,
       // optional since no required field of the model bears their names.
       {"case class CustomerDto(\n  id: String,\n  customerId: String,\n  name: String,\n  email: String,\n"
        "  tags: Option[List[String]],\n  street: Option[String],\n  city: Option[String],\n  zip: Option[String],\n"
        "  createdAt: Option[String],\n  version: Option[Long],\n)"}},
      {"customer", "", "CustomerSchema.scala",
       {"import java.time.LocalDateTime", "import com.tessivar.shop.infrastructure.slick.postgres.CustomPostgresProfile.api._",
        "  class Customers(tag: Tag) extends Table[(String,String,String,String,Option[List[String]],Option[String],"
        "Option[String],Option[String],Option[LocalDateTime],Option[Long])](tag, \"customers\") {",
        "    def street = column[Option[String]](\"street\")", "    def idxCity = index(\"customer_idx_city\", city)",
        "    def id = column[String](\"id\")", "    def tags = column[Option[List[String]]](\"tags\")",
        "    def createdAt = column[Option[LocalDateTime]](\"created_at\")",
        "    def * = (id,customerId,name,email,tags,street,city,zip,createdAt,version)",
        "    def idxCreatedAt = index(\"customer_idx_created_at\", createdAt)",
        "  val customers = TableQuery[Customers]"}},
      {"customer", "web-shop", "SlickCustomerDao.scala",
       {"import com.tessivar.shop.webshop.infrastructure.slick.postgres.CustomPostgresProfile.api._",
        "import com.tessivar.shop.webshop.application.dto.CustomerDto",
        "class SlickCustomerDao extends CustomerDao {",
        "    val customerId = queryOptions.get(\"customerId\")",
        "        customerId.map(customer.customerId === _.asInstanceOf[String]),\n"
        "      ).collect({ case Some(criteria) => criteria }).reduceLeftOption(_ && _).getOrElse(true: Rep[Boolean])",
        "            createdAt = row._9.map(time => time.toString),",
        // a column that may be NULL matches an option's value, a datetime's parsed from its text
        "        createdAt.map(value => (customer.createdAt === LocalDateTime.parse(value.asInstanceOf[String], "
        "java.time.format.DateTimeFormatter.ofPattern(\"yyyy-MM-dd HH:mm:ss\"))).getOrElse(false)),",
        "        name.map(customer.name === _.asInstanceOf[String]),",
        "    offset.foreach(offset => query = query.drop(offset.asInstanceOf[Int]))",
        "    limit.foreach(limit => query = query.take(limit.asInstanceOf[Int]))",
        // findOne counts the matching rows and reads the first of them alone
        "    val queryCount = query.length\n    val queryOne = query.take(1)\n"
        "    val action = queryCount.result zip queryOne.result\n",
        // no matching row is no entity, and an empty list with a count of 0;
        // any other count is the total the rows were taken from
        "    result.map { case (count, rows) =>\n      if (count == 0) None\n      else {\n        val row = rows.head\n",
        "    result.map { case (count, rows) =>\n      if (count == 0) (0L, List.empty)\n      else\n        (\n"
        "          count.toLong,\n          rows.map { row =>\n"}},
      {"customer", "", "CustomerDbIoAction.scala",
       // A row takes what the creation event holds; the create payload has
       // no id, no address fields and no version. An update changes what
       // the update event holds, on the rows of its (optional) identifier.
       {"  def insertCustomer(persistentEvent: HadCreateCustomerPersistentEvent): DBIO[Int] =",
        "    ) += (\n      \"\",\n      persistentEvent.hadCreateCustomer.customerId,\n"
        "      persistentEvent.hadCreateCustomer.name,\n      persistentEvent.hadCreateCustomer.email,\n"
        "      persistentEvent.hadCreateCustomer.tags,\n      None,\n      None,\n      None,\n"
        "      Some(LocalDateTime.parse(persistentEvent.hadCreateCustomer.occurredOn, "
        "DateTimeFormatter.ofPattern(\"yyyy-MM-dd HH:mm:ss\"))),\n      None,\n    )",
        "  def updateCustomer(persistentEvent: HadUpdateCustomerPersistentEvent): DBIO[Vector[Int]] = {",
        "    persistentEvent.hadUpdateCustomer.email.foreach(email =>\n      updateActions = updateActions :+ "
        "CustomerSchema.customers\n        .filter(_.customerId === persistentEvent.hadUpdateCustomer.customerId)\n"
        "        .map(customer => (customer.email))\n        .update((email))\n    )\n    DBIO.sequence(updateActions)",
        "    CustomerSchema.customers.filter(_.customerId === persistentEvent.hadRemoveCustomer.customerId).delete",
        "\nimport com.tessivar.shop.actor.behaviors.domain.customer.CustomerEntityBehavior._\n"}},
      {"customer", "", "CustomerDaoBehavior.scala",
       {"  final case class FindOneSuccess(customerDto: CustomerDto) extends FindOneResult",
        "  def apply(customerDao: CustomerDao): Behavior[InMessage] =",
        "            case Success(customerDto) => AdaptedFindOneDaoSuccessResult(customerDto, replyTo)",
        "            case None => replyTo ! FindOneFailure(\"找不到相关资源\")"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The model is generated again for every case, even where two cases differ only in the file
    // they look at.
    ExpectSlickLines(dir / std::to_string(n++), c.model, c.spn, c.file, c.lines);
  }
}

TEST_F(ReadModelTest, MissingModelFails) {
  auto r = codegen::Generate((dir / "x").string(), "read", ReadOptions("nosuch", "slick"));
  EXPECT_FALSE(r);
  // The failure has to come before any source is written, so a wrong model name leaves no src
  // folder behind.
  EXPECT_FALSE(fs::exists(dir / "x" / "src"));
  // The Slick files find rows by the model's identifier; a model without
  // one has a DTO and a DAO behaviour only.
  auto noId = codegen::Generate((dir / "y").string(), "read", ReadOptions("OrderLine", "slick"));
  // ASSERT is needed here because the next line reads the error, which exists only when generation
  // failed.
  ASSERT_FALSE(noId);
  // The field asked for is the model's name as written plus Id, so OrderLine needs OrderLineId
  // with its capital O.
  EXPECT_EQ(noId.error().message, "读模型OrderLine缺少字符串字段OrderLineId");
  EXPECT_FALSE(fs::exists(dir / "y" / "src"));
  // The same model succeeds with jdbc, which shows that the identifier is a demand of the Slick
  // files and not of the read model as such.
  auto other = codegen::Generate((dir / "z").string(), "read", ReadOptions("OrderLine", "jdbc"));
  ASSERT_TRUE(other) << other.error().message;
  EXPECT_EQ(other->size(), 2u);
}

// Models built in the test: one written with a capital keeps its name as
// written wherever the first-lower form is asked for, and has no service
// whose events its actions would follow; one of a single column reads its
// rows as that column's values, which are no tuples.
class ReadModelOfItsOwn : public ModelTest {};

TEST_F(ReadModelOfItsOwn, CapitalNameAndOneColumn) {
  // The models are set up before the loop below generates anything. The lambda captures nothing
  // and writes straight to the expression root.
  build = [] {
    expr::Root().Project->Name = "shop";
    // The last value of each field says whether it is required. quantity is required and becomes
    // Int in the table's tuple, while price is not and becomes Option[Double].
    expr::Root().AddSchema("OrderLine", ObjectOf({{"OrderLineId", &expr::String, true},
                                                  {"quantity", &expr::Int32, true},
                                                  {"price", &expr::Float64, false}}));
    // In Scala (String) is just String and no tuple, so the DAO has to read labelId = row; row._1
    // would not compile.
    expr::Root().AddSchema("label", ObjectOf({{"labelId", &expr::String, true}}));
  };
  struct Case {
    std::string model, file;
    std::vector<std::string> lines;
  };
  // The capital is kept in Scala names such as OrderLine.OrderLineId, while the database names are
  // in snake case: order_lines for the table and order_line_idx_quantity for the index.
  const Case cases[] = {
      {"OrderLine", "SlickOrderLineDao.scala",
       {"    val OrderLineId = queryOptions.get(\"OrderLineId\")",
        "        OrderLineId.map(OrderLine.OrderLineId === _.asInstanceOf[String]),", "            quantity = row._2,"}},
      {"OrderLine", "OrderLineDaoBehavior.scala",
       {"  final case class FindOneSuccess(OrderLineDto: OrderLineDto) extends FindOneResult",
        "  def apply(OrderLineDao: OrderLineDao): Behavior[InMessage] ="}},
      {"OrderLine", "OrderLineDbIoAction.scala", {"class OrderLineDbIoAction {\n}"}},
      {"OrderLine", "OrderLineSchema.scala",
       {"  class OrderLines(tag: Tag) extends Table[(String,Int,Option[Double])](tag, \"order_lines\") {",
        "  val OrderLines = TableQuery[OrderLines]",
        "    def idxQuantity = index(\"order_line_idx_quantity\", quantity)"}},
      {"label", "SlickLabelDao.scala",
       {"    val result: Future[(Int, Seq[(String)])] = slick.db.run(action)", "            labelId = row,\n"}},
      {"label", "LabelSchema.scala", {"    def * = (labelId)"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ExpectSlickLines(dir / std::to_string(n++), c.model, "", c.file, c.lines);
  }
}

TEST_F(ReadModelTest, GeneratedFilesParse) {
  QUORVEL_NEED_ORACLE(scalac, ::quorvel::testing::Tool("scalac"));
  // Paths from all three models are gathered first, so that the parse check is called once on the
  // whole set.
  std::vector<std::string> written;
  int n = 0;
  // The loop variable is a std::string and not the literal's pointer, so the == below compares
  // text.
  for (const std::string model : {"customer", "order", "OrderLine"}) {
    // OrderLine has no identifier field and would fail with slick, so it is generated with jdbc.
    auto r = codegen::Generate((dir / std::to_string(n++)).string(), "read",
                               ReadOptions(model, model == "OrderLine" ? "jdbc" : "slick", "web-shop"));
    ASSERT_TRUE(r) << r.error().message;
    written.insert(written.end(), r->begin(), r->end());
  }
  // 5 files each for customer and order with slick, and 2 for OrderLine with jdbc, make 12.
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(ScalaParseErrors(written, dir), "");
}

// The three sub-commands through the program: the printed paths, each after
// its formatter notice, and nothing the second time.
TEST_F(ReadModelTest, ThroughTheProgram) {
  const std::string bin = ::quorvel::testing::QuorvelBin();
  const std::string examples = std::string(QUORVEL_SOURCE_DIR) + "/examples/";
  // The closing slash is passed on to the program and taken off again where the printed path is
  // compared.
  const std::string code = (dir / "code").string() + "/";
  struct Case {
    // The first entry is the sub-command and the rest are its options; the loop puts them in
    // different places.
    std::vector<std::string> args;
    size_t files;
    std::string first;
  };
  const Case cases[] = {
      {{"akka-read", "--mn", "order", "--pf", "slick"}, 5, "/shop/src/main/scala/com/tessivar/shop/actor/behaviors/"},
      {{"akka-domain", "--mn", "order", "--spn", "web-shop"}, 1,
       "/shop/shop-web-shop/src/main/scala/com/tessivar/shop/webshop/domain/Order.scala"},
      {{"akka-http", "--rn", "order", "--sfn", "sales"}, 5,
       "/shop/src/main/scala/com/tessivar/shop/actor/http/protocol/json/OrderJsonSupport.scala"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The options shared by all sub-commands. For the first case the finished list reads gen
    // akka-read -c code -n shop -e examples --mn order --pf slick.
    std::vector<std::string> args = {"gen", "-c", code, "-n", "shop", "-e", examples};
    args.insert(args.begin() + 1, c.args.front());
    // Starts at the second entry because the sub-command already stands right after gen.
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    auto r = quorvel::testing::RunProcess(bin, args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines, paths;
    std::string line;
    for (char ch : r.out) {
      // Splits the output at newlines. Lines that open with the formatter notice go to lines and
      // all others to paths; text after the last newline would be left out.
      if (ch != '\n') {
        line += ch;
        continue;
      }
      (line.rfind("没有可用于此文件:", 0) == 0 ? lines : paths).push_back(line);
      line.clear();
    }
    EXPECT_EQ(lines.size(), c.files);
    // ASSERT, since paths[0] is read next and must exist.
    ASSERT_EQ(paths.size(), c.files) << r.out;
    // c.first opens with a slash, so the one at the end of code is cut off to avoid a double slash
    // in the text searched for.
    EXPECT_NE(paths[0].find(code.substr(0, code.size() - 1) + c.first), std::string::npos) << paths[0];
    // Same arguments and same folder: the files of the first run are still there, and the program
    // must succeed without listing any path.
    auto again = quorvel::testing::RunProcess(bin, args);
    EXPECT_EQ(again.status, 0);
    // A run with nothing to report still prints one newline.
    EXPECT_EQ(again.out, "\n");
  }
}

}  // namespace
}  // namespace quorvel::kindrel::testing
