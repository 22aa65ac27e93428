// The Scala service sub-commands through the built program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::testing::QuorvelBin;
using quorvel::testing::RunProcess;

// Each row leaves out one flag its sub-command needs. The run must end with status 1, name the
// flag on the error stream and print nothing on standard output, so a caller that pipes the output
// never takes an error for a list of files.
TEST(KindrelBinary, RequiredFlags) {
  struct Case {
    std::vector<std::string> args;
    // The long flag name without its dashes, which are put back when the message is searched. The
    // row without -n expects --zintName, so the message gives the long form even where the short
    // one is what a user would type.
    std::string missing;
  };
  const Case cases[] = {
      {{"gen", "akka-actor", "-n", "demo", "--an", "order"}, "pn"},
      {{"gen", "akka-domain", "-n", "demo"}, "mn"},
      {{"gen", "akka-read", "-n", "demo", "--pf", "slick"}, "mn"},
      {{"gen", "akka-http", "-n", "demo", "--mn", "order"}, "rn"},
      {{"gen", "akka-read", "--mn", "order"}, "zintName"},
  };
  for (const auto& c : cases) {
    // args[1] is the sub-command, so a row needs at least two arguments.
    SCOPED_TRACE(c.args[1] + " " + c.missing);
    auto r = RunProcess(QuorvelBin(), c.args);
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 can match only at the start, so this is a prefix test: the error text
    // must begin with "Error: ", with nothing printed before it.
    EXPECT_EQ(r.err.rfind("Error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--" + c.missing), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(KindrelBinary, HelpTextsAndOrder) {
  auto r = RunProcess(QuorvelBin(), {"gen", "--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  // These are offsets of the first mention of each name, so the comparisons below pin the order on
  // the help page: read, domain, actor, http. It is not alphabetical.
  const size_t read = r.out.find("akka-read"), domain = r.out.find("akka-domain"), actor = r.out.find("akka-actor"),
               http = r.out.find("akka-http");
  ASSERT_NE(read, std::string::npos) << r.out;
  EXPECT_LT(read, domain);
  EXPECT_LT(domain, actor);
  EXPECT_LT(actor, http);
  struct Case {
    std::string command;
    std::vector<std::string> texts;
  };
  // The texts of a row are looked up one by one, so their order here is free. Adjacent literals
  // without a comma between them form one text: the long description of --at is a single string
  // split over two source lines.
  const Case cases[] = {
      {"akka-actor",
       {"生成基于akka的企业与互联网响应式事件溯源项目Actor行为相关文件", "--spn", "子模块名称", "--at",
        "Actor行为类型.entityBehavior:实体行为,serviceBehavior:代理服务与单一服务行为,shardRepositoryBehavior:"
        "分片实体仓储行为",
        "entityBehavior", "--an", "名称，生成相关Actor行为", "--pn", "父模块名称"}},
      {"akka-domain",
       {"生成基于akka的企业与互联网响应式事件溯源各种領域模型及相关文件", "--mn", "領域模型名称", "--mt",
        "領域模型类型", "anemicDomainModel", "--pp", "領域模型父模块路径", "--pf",
        "領域模型持久化框架，生成基于框架的模型持久化代码"}},
      {"akka-http",
       {"生成基于akka的企业与互联网响应式事件溯源项目http协议端口相关文件", "--sfn", "关联服务父模块名称", "--rn",
        "http路由模块名称", "--mn", "模型名称"}},
      {"akka-read",
       {"生成基于akka的企业与互联网响应式事件溯源读模型相关文件", "--mn", "读模型名称", "--pf",
        "读模型持久化框架，生成基于框架的模型持久化代码"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto h = RunProcess(QuorvelBin(), {"gen", c.command, "--help"});
    EXPECT_EQ(h.status, 0);
    for (const auto& t : c.texts) EXPECT_NE(h.out.find(t), std::string::npos) << t << "\n" << h.out;
    // Long names only.
    EXPECT_EQ(h.out.find("-s,"), std::string::npos) << h.out;
  }
}

TEST(KindrelBinary, GenerationRoad) {
  // The process id keeps test processes that run at the same time apart. Ids are reused, so the
  // folder is also cleared first; a leftover shop folder would let the directory check below pass
  // for no reason.
  const fs::path base = fs::temp_directory_path() / ("quorvel-kindrel-bin-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  // The trailing slash is needed because the name is appended as plain text. With it, "shop" lands
  // in base/shop; without it, the result would be a sibling whose name starts with that of base.
  const std::string code = base.string() + "/";
  const std::string examples = std::string(QUORVEL_SOURCE_DIR) + "/examples/";
  // A sub-command whose generator writes nothing makes the folder and prints
  // one empty line; the folder is the code path and the name concatenated.
  auto r = RunProcess(QuorvelBin(), {"gen", "akka-domain", "-c", code, "-n", "shop", "-e", examples, "--mn", "order",
                                     "--mt", "none"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\n");
  EXPECT_TRUE(fs::is_directory(base / "shop"));
  // The actor generator needs the named service; its absence is an error.
  auto a = RunProcess(QuorvelBin(), {"gen", "akka-actor", "-c", code + "x/", "-n", "shop", "-e", examples, "--an",
                                     "nosuch", "--pn", "sales"});
  EXPECT_EQ(a.status, 1);
  EXPECT_NE(a.err.find("nosuch"), std::string::npos) << a.err;
  EXPECT_TRUE(a.out.empty()) << a.out;
  // The extra "x/" gives this run an output place of its own, so the shop folder made by the first
  // run cannot affect the check. Only src is required to be absent; the output folder itself is
  // not checked.
  EXPECT_FALSE(fs::exists(base / "x" / "shop" / "src"));
  // A package that cannot be read leaves no output folder behind.
  auto m = RunProcess(QuorvelBin(), {"gen", "akka-domain", "-c", code, "-n", "missing", "-e", code, "--mn", "order"});
  // Here -e points at the temporary folder, which holds no package called "missing", so reading
  // the design fails.
  EXPECT_EQ(m.status, 1);
  EXPECT_FALSE(m.err.empty());
  EXPECT_TRUE(m.out.empty()) << m.out;
  EXPECT_FALSE(fs::exists(base / "missing"));
  fs::remove_all(base);
}

}  // namespace

namespace {

// The actor sub-command over the bundled example package, read from its
// design files by the readers that the program entry registers.
TEST(KindrelBinary, ActorFromExamplePackage) {
  const fs::path base = fs::temp_directory_path() / ("quorvel-kindrel-shop-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  const std::vector<std::string> args = {"gen", "akka-actor", "-e", std::string(QUORVEL_SOURCE_DIR) + "/examples/",
                                         "-n", "shop", "-c", base.string() + "/", "--at", "serviceBehavior",
                                         "--an", "customer", "--pn", "customer", "--spn", "web-shop"};
  auto r = RunProcess(QuorvelBin(), args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The sub-project name shows up in two forms: "web-shop" is joined to the project name as the
  // folder shop-web-shop, and loses its hyphen as the package folder webshop.
  const std::string dir = (base / "shop").string() +
                          "/shop-web-shop/src/main/scala/com/tessivar/shop/webshop/actor/behaviors/application/customer/";
  // The order matters, since these paths are joined into one block that must match the output as
  // it stands.
  const std::vector<std::string> files = {dir + "CreateCustomerBehavior.scala", dir + "CustomerServiceBehavior.scala",
                                          dir + "GetCustomerBehavior.scala",    dir + "ListCustomerBehavior.scala",
                                          dir + "RemoveCustomerBehavior.scala", dir + "UpdateCustomerBehavior.scala"};
  std::string notices, listing;
  for (const auto& f : files) listing += f + "\n";
  EXPECT_NE(r.out.find(listing), std::string::npos) << r.out;
  // The listing must also be the very end of the output. The size test comes first because a
  // shorter output would make the subtraction wrap around and substr throw.
  EXPECT_EQ(r.out.size() >= listing.size() ? r.out.substr(r.out.size() - listing.size()) : "", listing);
  // One notice per file says that no formatting tool is available for it. As the listing closes
  // the output, the notices come before it.
  for (const auto& f : files) EXPECT_NE(r.out.find("没有可用于此文件:" + f + "的代码格式化工具\n"), std::string::npos);
  // A second run finds every file and prints one empty line.
  auto again = RunProcess(QuorvelBin(), args);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "\n");
  fs::remove_all(base);
}

}  // namespace
