// The four `gen` sub-commands of the Go service module, run through the
// built program over the bundled example package and small fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support.h"
#include "support/oracles.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process in temporary folders and judges it by exit status, its
// two output streams and the files left on disk. Most project tests go through one helper that
// generates the example shop project and turns standard output into relative paths; tests that
// need other settings, another package or a failing run call the program directly. Expected texts
// are compared whole, so a change to a template has to be repeated here. This shared setting pins
// the one value that would otherwise differ from run to run, the xsrf key in conf/app.conf.
const std::map<std::string, std::string> kFixedKey = {{"QUORVEL_XSRF_KEY", "abcdefghijklmnopqrstuvwxyz01234"}};

// Generates the shop project into out and returns the paths the program printed, cut to names
// below the shop folder. The status check is an EXPECT because a gtest ASSERT can't be used in a
// function that returns a value, so the caller goes on after a failed run, and result is filled in
// that case too.
std::vector<std::string> GenShop(const TempDir& out, const std::vector<std::string>& flags, RunResult* result = nullptr) {
  // The slash after the output path matters: the program joins -c and -n as they stand, so without
  // it the project would land beside the temporary folder rather than in it.
  std::vector<std::string> args = {"gen", "go-project", "-e", ExamplesDir(), "-c", out.path() + "/", "-n", "shop"};
  args.insert(args.end(), flags.begin(), flags.end());
  RunResult r = RunQuorvel(args, kFixedKey);
  EXPECT_EQ(r.status, 0) << r.err;
  if (result) *result = r;
  return ListedPaths(r.out, out.path() + "/shop/");
}

// Each row gives a set of flags and the full, sorted list of files it must produce. The same list
// is held against what the program reports and what is on disk, so a file written but not
// reported, or reported but not written, fails the row.
TEST(GoProjectCommand, WritesTheFilesItsFlagsAskFor) {
  const std::vector<std::string> base = {".gitignore", "Dockerfile", "README.md"};
  // Some rows show less obvious rules. Flag values are case sensitive: "Beego" adds neither
  // conf/app.conf nor pkg/port/beego, while "beego" adds both. An empty --dw drops the deploy
  // folder that is otherwise the default. Choosing pg still brings pkg/constant/mysql.go along
  // with postgresql.go, and mysql brings no infrastructure folder and no transaction factory.
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> paths;
  } cases[] = {
      {{},
       {".gitignore", "Dockerfile", "README.md", "deploy/k8s/dev/install.sh", "deploy/k8s/dev/shop.yaml", "main.go",
        "pkg/constant/common.go", "pkg/log/logger.go"}},
      {{"--wf", "beego"},
       {".gitignore", "Dockerfile", "README.md", "conf/app.conf", "deploy/k8s/dev/install.sh",
        "deploy/k8s/dev/shop.yaml", "main.go", "pkg/constant/common.go", "pkg/log/logger.go",
        "pkg/port/beego/beego.go"}},
      {{"--pf", "pg", "--mf", "kafka"},
       {".gitignore", "Dockerfile", "README.md", "deploy/k8s/dev/install.sh", "deploy/k8s/dev/shop.yaml", "main.go",
        "pkg/application/factory/domain_service.go", "pkg/application/factory/message.go",
        "pkg/application/factory/repository.go", "pkg/application/factory/transaction.go", "pkg/constant/common.go",
        "pkg/constant/kafka.go", "pkg/constant/mysql.go", "pkg/constant/postgresql.go",
        "pkg/infrastructure/pg/init.go", "pkg/log/logger.go"}},
      {{"--pf", "beego", "--mf", "sarama"},
       {".gitignore", "Dockerfile", "README.md", "deploy/k8s/dev/install.sh", "deploy/k8s/dev/shop.yaml", "main.go",
        "pkg/application/factory/domain_service.go", "pkg/application/factory/message.go",
        "pkg/application/factory/repository.go", "pkg/application/factory/transaction.go", "pkg/constant/common.go",
        "pkg/constant/kafka.go", "pkg/constant/mysql.go", "pkg/infrastructure/beego/init.go", "pkg/log/logger.go",
        "pkg/port/sarama/sarama.go"}},
      {{"--dw", "", "--wf", "Beego", "--pf", "mysql"},
       {".gitignore", "Dockerfile", "README.md", "main.go", "pkg/application/factory/domain_service.go",
        "pkg/application/factory/repository.go", "pkg/constant/common.go", "pkg/constant/mysql.go",
        "pkg/log/logger.go"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& f : c.flags) label += f + " ";
    SCOPED_TRACE(label);
    // A new folder per row, since files left by an earlier row would be found in place and missing
    // from this row's list.
    TempDir out;
    EXPECT_EQ(GenShop(out, c.flags), c.paths);
    EXPECT_EQ(ListFiles(out.path() + "/shop"), c.paths);
    // A second run finds every file there and lists nothing.
    RunResult again;
    EXPECT_TRUE(GenShop(out, c.flags, &again).empty());
    // An empty list still ends in a line break, and comparing the raw output also proves that no
    // formatter notice is printed for files that were already there.
    EXPECT_EQ(again.out, "\n");
  }
}

// The program prints one notice for each file it has no code formatter for, and all of them come
// before the path list. Go files get no notice.
TEST(GoProjectCommand, NoticesNameEveryFileThatIsNotGoBeforeThePaths) {
  TempDir out;
  RunResult r;
  GenShop(out, {"--wf", "beego"}, &r);
  std::string p = out.path() + "/shop/";
  std::string notices;
  // This is the order in which the notices are printed, not the sorted order of the path list:
  // README.md comes before .gitignore, and shop.yaml before install.sh.
  for (const char* f : {"README.md", ".gitignore", "Dockerfile", "conf/app.conf", "deploy/k8s/dev/shop.yaml",
                        "deploy/k8s/dev/install.sh"}) {
    notices += "没有可用于此文件:" + p + f + "的代码格式化工具\n";
  }
  // Only the start of the output is compared, because the paths follow it. If the output is
  // shorter than the notices, substr returns what there is and the comparison fails with both
  // texts shown.
  EXPECT_EQ(r.out.substr(0, notices.size()), notices);
}

TEST(GoProjectCommand, WritesTheTextsAsSpecified) {
  TempDir out;
  // GenShop passes the fixed key, which is what lets the whole of app.conf be compared below. The
  // beego flag is needed for that file to exist.
  GenShop(out, {"--wf", "beego"});
  std::string p = out.path() + "/shop/";
  // The project name follows the # with no space, and the file has no line break at its end. The
  // same goes for the other texts in this test.
  EXPECT_EQ(ReadFile(p + "README.md"), "#shop");
  EXPECT_EQ(ReadFile(p + "conf/app.conf"),
            "appname = shop\n"
            "runmode  = \"${RUN_MODE||dev}\"\n"
            "httpport = \"${HTTP_PORT||8082}\"\n"
            "\n"
            "#开启监控\n"
            "EnableAdmin = false\n"
            "#开启JSON请求\n"
            "copyrequestbody = true\n"
            "#防止跨站请求伪造 未启用\n"
            "enablexsrf = false\n"
            "xsrfkey = abcdefghijklmnopqrstuvwxyz01234\n"
            "xsrfexpire = 3600\n"
            "[lang]\n"
            "types = en-US|zh-CN\n"
            "names = English|简体中文");
  // The MAINTAINER line is built from the contact in the design package, and the project name
  // appears both in APP_DIR and in the entry point. The GOPROXY line is the one used when
  // QUORVEL_GOPROXY isn't passed; the Kubernetes test below passes one and expects it here
  // instead.
  EXPECT_EQ(ReadFile(p + "Dockerfile"),
            "FROM golang:latest\n"
            "MAINTAINER Shop Team <team@example.com>\n"
            "ENV APP_DIR $GOPATH/src/shop\n"
            "RUN mkdir -p $APP_DIR\n"
            "WORKDIR $APP_DIR/\n"
            "COPY ./pkg pkg\n"
            "COPY ./conf conf\n"
            "COPY ./go.mod go.mod\n"
            "COPY ./go.sum go.sum\n"
            "COPY ./main.go main.go\n"
            "RUN [\"ln\",\"-sf\",\"/usr/share/zoneinfo/Asia/Shanghai\",\"/etc/localtime\"]\n"
            "ENV GO111MODULE on\n"
            "ENV GOPROXY https://proxy.golang.org\n"
            "RUN [\"go\",\"mod\",\"tidy\"]\n"
            "RUN [\"ls\"]\n"
            "RUN [\"go\",\"build\"]\n"
            "ENTRYPOINT [\"./shop\"]");
  EXPECT_EQ(ReadFile(p + ".gitignore"),
            "# Compiled Object codefiles, Static and Dynamic libs (Shared Objects)\n*.o\n*.a\n*.so\n\n"
            "# Folders\n_obj\n_test\n\n# Architecture specific extensions/prefixes\n*.[568vq]\n[568vq].out\n\n"
            "*.cgo1.go\n*.cgo2.c\n_cgo_defun.c\n_cgo_gotypes.go\n_cgo_export.*\n\n_testmain.go\n\n"
            "*.exe\n*.test\n.log\n.idea");
}

// The Go sources the service starts from, whole: the log level the
// environment overrides, the logger set up from the constants, and the pg
// set-up that creates each table unless it exists (its models list is
// written empty and fmt is left to the user, as the README says).
TEST(GoProjectCommand, WritesTheGoSourcesAsSpecified) {
  TempDir out;
  // One run with pg is enough for the whole table, as it writes the constants of both databases,
  // the pg set-up and the transaction factory.
  GenShop(out, {"--pf", "pg"});
  const std::string p = out.path() + "/shop/";
  // The texts use tabs and end in a line break, unlike the README and the configuration files.
  // Spaces inside them count too, such as those that align the fields of pg.Options.
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"main.go", "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Print(\"\")\n}\n"},
      {"pkg/constant/common.go",
       "package constant\n\nimport \"os\"\n\nconst SERVICE_NAME = \"shop\"\n\nvar LOG_LEVEL = \"debug\"\n\n"
       "func init() {\n\tif os.Getenv(\"LOG_LEVEL\") != \"\" {\n\t\tLOG_LEVEL = os.Getenv(\"LOG_LEVEL\")\n\t}\n}\n"},
      {"pkg/log/logger.go",
       "package constant\n\nimport (\n\t\"example.com/shop/pkg/constant\"\n\t\"github.com/quorvel/morvath/log\"\n"
       "\t\"github.com/quorvel/morvath/log/logrus\"\n)\n\nvar Logger log.Logger\n\nfunc init() {\n"
       "\tLogger = logrus.NewLogrusLogger()\n\tLogger.SetServiceName(constant.SERVICE_NAME)\n"
       "\tLogger.SetLevel(constant.LOG_LEVEL)\n}\n"},
      {"pkg/infrastructure/pg/init.go",
       "package pg\n\nimport (\n\t\"example.com/shop/pkg/constant\"\n\tpg \"github.com/go-pg/pg/v9\"\n"
       "\t\"github.com/go-pg/pg/v9/orm\"\n\n\t// _ \"example.com/shop/pkg/infrastructure/pg/models\"\n"
       "\t\"github.com/quorvel/morvath/persistent/pg/hooks\"\n)\n\nvar DB *pg.DB\n\nfunc init() {\n"
       "\tDB = pg.Connect(&pg.Options{\n\t\tUser:     constant.POSTGRESQL_USER,\n"
       "\t\tPassword: constant.POSTGRESQL_PASSWORD,\n\t\tDatabase: constant.POSTGRESQL_DB_NAME,\n"
       "\t\tAddr:     fmt.Sprintf(\"%s:%s\", constant.POSTGRESQL_HOST, constant.POSTGRESQL_PORT),\n\t})\n"
       "\tif !constant.DISABLE_SQL_GENERATE_PRINT {\n\t\tDB.AddQueryHook(hooks.SqlGeneratePrintHook{})\n\t}\n"
       "\tif !constant.DISABLE_CREATE_TABLE {\n\t\tfor _, model := range []interface{}{} {\n"
       "\t\t\terr := DB.CreateTable(model, &orm.CreateTableOptions{\n\t\t\t\tTemp:          false,\n"
       "\t\t\t\tIfNotExists:   true,\n\t\t\t\tFKConstraints: true,\n\t\t\t})\n\t\t\tif err != nil {\n"
       "\t\t\t\tpanic(err)\n\t\t\t}\n\t\t}\n\t}\n}\n"},
      {"pkg/constant/mysql.go",
       "package constant\n\nimport \"os\"\n\nvar MYSQL_DB_NAME = \"shop_dev\"\nvar MYSQL_USER = \"root\"\n"
       "var MYSQL_PASSWORD = \"\"\nvar MYSQL_HOST = \"\"\nvar MYSQL_PORT = \"3306\"\n"
       "var MYSQL_CHARSET = \"utf8\"\n\nfunc init() {\n\tif os.Getenv(\"MYSQL_DB_NAME\") != \"\" {\n"
       "\t\tMYSQL_DB_NAME = os.Getenv(\"MYSQL_DB_NAME\")\n\t}\n\tif os.Getenv(\"MYSQL_USER\") != \"\" {\n"
       "\t\tMYSQL_USER = os.Getenv(\"MYSQL_USER\")\n\t}\n\tif os.Getenv(\"MYSQL_PASSWORD\") != \"\" {\n"
       "\t\tMYSQL_PASSWORD = os.Getenv(\"MYSQL_PASSWORD\")\n\t}\n\tif os.Getenv(\"MYSQL_HOST\") != \"\" {\n"
       "\t\tMYSQL_HOST = os.Getenv(\"MYSQL_HOST\")\n\t}\n\tif os.Getenv(\"MYSQL_PORT\") != \"\" {\n"
       "\t\tMYSQL_PORT = os.Getenv(\"MYSQL_PORT\")\n\t}\n\tif os.Getenv(\"MYSQL_CHARSET\") != \"\" {\n"
       "\t\tMYSQL_CHARSET = os.Getenv(\"MYSQL_CHARSET\")\n\t}\n}\n"},
      {"pkg/constant/postgresql.go",
       "package constant\n\nimport \"os\"\n\nvar POSTGRESQL_DB_NAME = \"shop\"\n"
       "var POSTGRESQL_USER = \"postgres\"\nvar POSTGRESQL_PASSWORD = \"\"\n"
       "var POSTGRESQL_HOST = \"127.0.0.1\"\nvar POSTGRESQL_PORT = \"32432\"\n"
       "var DISABLE_CREATE_TABLE = false\nvar DISABLE_SQL_GENERATE_PRINT = false\n\nfunc init() {\n"
       "\tif os.Getenv(\"POSTGRESQL_DB_NAME\") != \"\" {\n"
       "\t\tPOSTGRESQL_DB_NAME = os.Getenv(\"POSTGRESQL_DB_NAME\")\n\t}\n"
       "\tif os.Getenv(\"POSTGRESQL_USER\") != \"\" {\n\t\tPOSTGRESQL_USER = os.Getenv(\"POSTGRESQL_USER\")\n"
       "\t}\n\tif os.Getenv(\"POSTGRESQL_PASSWORD\") != \"\" {\n"
       "\t\tPOSTGRESQL_PASSWORD = os.Getenv(\"POSTGRESQL_PASSWORD\")\n\t}\n"
       "\tif os.Getenv(\"POSTGRESQL_HOST\") != \"\" {\n\t\tPOSTGRESQL_HOST = os.Getenv(\"POSTGRESQL_HOST\")\n"
       "\t}\n\tif os.Getenv(\"POSTGRESQL_PORT\") != \"\" {\n"
       "\t\tPOSTGRESQL_PORT = os.Getenv(\"POSTGRESQL_PORT\")\n\t}\n"
       "\tif os.Getenv(\"DISABLE_CREATE_TABLE\") != \"\" {\n\t\tDISABLE_CREATE_TABLE = true\n\t}\n"
       "\tif os.Getenv(\"DISABLE_SQL_GENERATE_PRINT\") != \"\" {\n\t\tDISABLE_SQL_GENERATE_PRINT = true\n"
       "\t}\n}\n"},
      {"pkg/application/factory/transaction.go",
       "package factory\n\nimport (\n\t\"github.com/quorvel/morvath/core/application\"\n"
       "\tpG \"github.com/quorvel/morvath/transaction/pg\"\n)\n\n"
       "func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {\n"
       "\treturn pG.NewPGTransactionContext(pg.DB), nil\n}\n"},
  };
  for (const Case& c : cases) {
    // Names the file in a failure, since all rows share the one comparison below.
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ReadFile(p + c.file), c.text);
  }
  // The beego flavour of the transaction factory.
  TempDir beego;
  // The beego text needs a folder of its own: transaction.go has the same path in both flavours,
  // and a run over the pg project would find it already there.
  GenShop(beego, {"--pf", "beego"});
  EXPECT_EQ(ReadFile(beego.path() + "/shop/pkg/application/factory/transaction.go"),
            "package factory\n\nimport (\n\t\"github.com/quorvel/morvath/core/application\"\n"
            "\t\"github.com/quorvel/morvath/transaction/beego\"\n)\n\n"
            "func CreateTransactionContext(options map[string]interface{}) (application.TransactionContext, error) {\n"
            "\treturn beego.NewBeegoTransactionContext(), nil\n}\n");
}

// Covers the settings that reach the deployment files and the Dockerfile. The expected texts are
// complete, because indentation carries meaning in YAML.
TEST(GoProjectCommand, WritesTheKubernetesFilesWithTheSettings) {
  TempDir out;
  // Registry, namespace and project name are joined with slashes and tagged dev, giving
  // registry.local:5000/team/shop:dev. The node list is split at its commas into three entries
  // under the hostname rule. No xsrf key is set, as without --wf beego there is no app.conf to
  // hold it.
  std::map<std::string, std::string> env = {{"QUORVEL_IMAGE_REGISTRY", "registry.local:5000"},
                                            {"QUORVEL_IMAGE_NAMESPACE", "team"},
                                            {"QUORVEL_K8S_NODES", "node-a,node-b,node-c"},
                                            {"QUORVEL_GOPROXY", "https://goproxy.example"}};
  // Called directly because GenShop always passes kFixedKey as the environment and takes no other.
  RunResult r = RunQuorvel({"gen", "go-project", "-e", ExamplesDir(), "-c", out.path() + "/", "-n", "shop"}, env);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string p = out.path() + "/shop/";
  const std::string ns = "<replace-your-k8s-namespace>";
  // The service's targetPort and the containerPort have to agree, and 8082 is also the default
  // httpport in the beego app.conf. The k8s-app label ties the service's selector to the pods in
  // the same way.
  EXPECT_EQ(ReadFile(p + "deploy/k8s/dev/shop.yaml"),
            "apiVersion: v1\nkind: Service\nmetadata:\n  name: shop\n  namespace: " + ns +
                "\n  labels:\n    k8s-app: shop\nspec:\n  ports:\n    - name: \"http\"\n      port: 80\n"
                "      targetPort: 8082\n  selector:\n    k8s-app: shop\n---\n"
                "apiVersion: extensions/v1beta1\nkind: Deployment\nmetadata:\n  name: shop\n  namespace: " + ns +
                "\n  labels:\n    k8s-app: shop\nspec:\n  replicas: 1\n  template:\n    metadata:\n      labels:\n"
                "        k8s-app: shop\n    spec:\n      affinity:\n        nodeAffinity:\n"
                "          preferredDuringSchedulingIgnoredDuringExecution:\n            - preference: {}\n"
                "              weight: 100\n          requiredDuringSchedulingIgnoredDuringExecution:\n"
                "            nodeSelectorTerms:\n              - matchExpressions:\n"
                "                  - key: kubernetes.io/hostname\n                    operator: In\n"
                "                    values:\n                      - node-a\n                      - node-b\n"
                "                      - node-c\n      containers:\n        - name: shop\n"
                "          image: registry.local:5000/team/shop:dev\n          imagePullPolicy: Always\n"
                "          ports:\n            - containerPort: 8082\n          volumeMounts:\n"
                "            - mountPath: /opt/logs\n              name: accesslogs\n          env:\n"
                "            - name: LOG_LEVEL\n              value: \"debug\"\n            - name: ERROR_BASE_CODE\n"
                "              value: \"1\"\n            - name: ERROR_BASE_CODE_MULTIPLE\n"
                "              value: \"1000\"\n      volumes:\n        - name: accesslogs\n          emptyDir: {}");
  // Ends in a space so that a sub-command can follow directly, as in k + "get pods".
  std::string k = "kubectl -n " + ns + " ";
  // The script branches on the exit status of grep. Status 1 means no pod of that name was listed,
  // so it creates the objects at once. Otherwise it deletes them, loops until neither the service
  // nor the pods are listed any more, and only then creates them again. Both branches end by
  // checking the service and then the pods and printing the outcome.
  EXPECT_EQ(ReadFile(p + "deploy/k8s/dev/install.sh"),
            "#!/bin/bash\nexport PATH=/root/local/bin:$PATH\n" + k + "get pods | grep -q shop\n"
            "if [ \"$?\" == \"1\" ];then\n"
            "\t" + k + "create -f /tmp/dev/shop/shop.yaml --record\n"
            "\t" + k + "get svc | grep -q shop\n"
            "\tif [ \"$?\" == \"0\" ];then\n\t\techo \"shop service install success!\"\n\telse\n"
            "\t\techo \"shop service install fail!\"\n\tfi\n"
            "\t" + k + "get pods | grep -q shop\n"
            "\tif [ \"$?\" == \"0\" ];then\n\t\techo \"shop deployment install success!\"\n\telse\n"
            "\t\techo \"shop deployment install fail!\"\n\tfi\n"
            "else\n"
            "\t" + k + "delete -f /tmp/dev/shop/shop.yaml\n"
            "\t" + k + "get svc | grep -q shop\n\twhile [ \"$?\" == \"0\" ]\n\tdo\n"
            "\t\t" + k + "get svc | grep -q shop\n\tdone\n"
            "\t" + k + "get pods | grep -q shop\n\twhile [ \"$?\" == \"0\" ]\n\tdo\n"
            "\t\t" + k + "get pods | grep -q shop\n\tdone\n"
            "\t" + k + "create -f /tmp/dev/shop/shop.yaml --record\n"
            "\t" + k + "get svc | grep -q shop\n"
            "\tif [ \"$?\" == \"0\" ];then\n\t\techo \"shop service update success!\"\n\telse\n"
            "\t\techo \"shop service update fail!\"\n\tfi\n"
            "\t" + k + "get pods | grep -q shop\n"
            "\tif [ \"$?\" == \"0\" ];then\n\t\techo \"shop deployment update success!\"\n\telse\n"
            "\t\techo \"shop deployment update fail!\"\n\tfi\n"
            "fi");
  // The line breaks on both sides make this match a whole line, so a longer address that merely
  // starts the same way would not pass.
  EXPECT_NE(ReadFile(p + "Dockerfile").find("\nENV GOPROXY https://goproxy.example\n"), std::string::npos);
  // The install script keeps the core's ordinary file mode.
  auto perms = fs::status(p + "deploy/k8s/dev/install.sh").permissions();
  EXPECT_EQ(perms & fs::perms::owner_exec, fs::perms::none);
}

// Without the setting, two runs must produce two different keys. With it, a value of the wrong
// length or with other characters stops the run before anything is written.
TEST(GoProjectCommand, XsrfKeyIsFreshPerProjectOrTakenFromTheSetting) {
  // The line breaks around the group make the 31 exact: a key of 30 or 32 characters would not
  // match.
  const std::regex keyLine("\nxsrfkey = ([A-Za-z0-9]{31})\n");
  std::string keys[2];
  for (std::string& key : keys) {
    TempDir out;
    // No environment is passed, so the program has to make the key itself.
    RunResult r = RunQuorvel({"gen", "go-project", "-e", ExamplesDir(), "-c", out.path() + "/", "-n", "shop", "--wf", "beego"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    // The text is kept in a variable because the match holds iterators into it, and regex_search
    // does not accept a temporary string. Assigning m[1] to key then copies the characters out
    // before conf goes away.
    std::string conf = ReadFile(out.path() + "/shop/conf/app.conf");
    ASSERT_TRUE(std::regex_search(conf, m, keyLine)) << conf;
    key = m[1];
  }
  EXPECT_NE(keys[0], keys[1]);

  struct Case {
    // Each value breaks the rule in one way: "short" has 5 characters, the second has the right 31
    // but ends in a hyphen, and the third is all letters and digits but has 32.
    std::string key;
  } bad[] = {{"short"}, {"abcdefghijklmnopqrstuvwxyz0123-"}, {"abcdefghijklmnopqrstuvwxyz012345"}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.key);
    TempDir out;
    RunResult r = RunQuorvel({"gen", "go-project", "-e", ExamplesDir(), "-c", out.path() + "/", "-n", "shop", "--wf", "beego"},
                             {{"QUORVEL_XSRF_KEY", c.key}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "设置QUORVEL_XSRF_KEY的值不可用: 必须是31个ASCII字母或数字");
    // The listing covers the whole output folder, so even files that don't contain the key, such
    // as README.md, must be absent.
    EXPECT_TRUE(ListFiles(out.path()).empty());
  }
}

// The project's name is a file name (the deployment file) and a word of the
// Dockerfile, the Kubernetes declaration and the install script, where a
// quote, a dollar sign or a semicolon would change what they do. A name
// that is not a plain word is refused and nothing is written, not even the
// output folder; a plain one is written as it is.
TEST(GoProjectCommand, ProjectNamesAreFileNamesAndPlainWords) {
  TempDir dir;
  // The package folder is demo while the project inside it is named Demo_Api.v2+x. The first is
  // what -n selects and what names the output folder; the second is what goes into the generated
  // texts. The name mixes upper case, an underscore, a dot, a digit and a plus sign to show that
  // all of these are accepted.
  WriteDesignPackage(dir.path(), "demo", "Demo_Api.v2+x");
  RunResult r = RunQuorvel({"gen", "go-project", "-e", dir.path() + "/", "-c", dir.path() + "/out/", "-n", "demo", "--pf", "pg"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string p = dir.path() + "/out/demo/";
  EXPECT_NE(ReadFile(p + "pkg/constant/common.go").find("\nconst SERVICE_NAME = \"Demo_Api.v2+x\"\n"), std::string::npos);
  // The line break after the name shows that it is written without quotes, which is why it must be
  // a plain word for the shell.
  EXPECT_NE(ReadFile(p + "deploy/k8s/dev/install.sh").find(" | grep -q Demo_Api.v2+x\n"), std::string::npos);
  EXPECT_EQ(ReadFile(p + "README.md"), "#Demo_Api.v2+x");

  // Two messages tell the checks apart. Slashes, backslashes, quotes, spaces and too great a
  // length fail as file names; a semicolon, a dollar sign, a leading hyphen or a leading # passes
  // that check and fails as a word in a script. The last row is about length: 251 characters plus
  // ".yaml" make 256, one more than the usual limit of 255 for a file name. Messages show the name
  // quoted, with backslashes and quotes escaped.
  struct Case {
    std::string name, err;
  } refused[] = {
      {"../../../../escaped", "项目名称不能用作文件名: \"../../../../escaped\""},
      {"a/../../../x", "项目名称不能用作文件名: \"a/../../../x\""},
      {"..\\x", "项目名称不能用作文件名: \"..\\\\x\""},
      {"de\"mo", "项目名称不能用作文件名: \"de\\\"mo\""},
      {"my shop", "项目名称不能用作文件名: \"my shop\""},
      {"x;id", "项目名称不能用作脚本中的名称: \"x;id\""},
      {"$(id)", "项目名称不能用作脚本中的名称: \"$(id)\""},
      {"-v", "项目名称不能用作脚本中的名称: \"-v\""},
      {"#x", "项目名称不能用作脚本中的名称: \"#x\""},
      {std::string(251, 'n'), "项目名称不能用作文件名: \"" + std::string(251, 'n') + "\""},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    TempDir d;
    WriteDesignPackage(d.path(), "demo", c.name);
    RunResult rr = RunQuorvel({"gen", "go-project", "-e", d.path() + "/", "-c", d.path() + "/out/", "-n", "demo"});
    EXPECT_EQ(rr.status, 1);
    EXPECT_EQ(rr.err, c.err);
    // The folder itself must be missing, which shows that the name is checked before any output is
    // prepared.
    EXPECT_FALSE(fs::exists(d.path() + "/out"));
    EXPECT_FALSE(fs::exists(d.path() + "/escaped.yaml"));
  }

  // The contact is the rest of the Dockerfile's MAINTAINER line: a line
  // break in it would start an instruction of its own.
  for (const auto& [contact, err] : {std::pair<std::string, std::string>{
                                         "name: \"a\\nRUN id\"\n    email: a@b.c",
                                         "项目联系人名称不能用作单行文本: \"a\\nRUN id\""},
                                     {"name: a\n    email: \"a@b.c\\rRUN id\"",
                                      "项目联系人邮箱不能用作单行文本: \"a@b.c\\rRUN id\""}}) {
    SCOPED_TRACE(contact);
    TempDir d;
    WriteDesignPackage(d.path(), "demo", "demo");
    // Replaces the project.yaml just written, keeping the rest of the package. The doubled
    // backslash in the C++ text leaves \n in the YAML, which a double-quoted YAML string reads as
    // a real line break; the error message then shows it escaped again. The unnamed stream is
    // closed at the end of this statement, so the file is complete before the program reads it.
    std::ofstream(d.path() + "/demo/project.yaml", std::ios::binary)
        << "version: v1\nkind: Project\nmetadata:\n  name: demo\n  repository: example.com/demo\n  contact:\n    "
        << contact << "\n";
    RunResult rr = RunQuorvel({"gen", "go-project", "-e", d.path() + "/", "-c", d.path() + "/out/", "-n", "demo"});
    EXPECT_EQ(rr.status, 1);
    EXPECT_EQ(rr.err, err);
    EXPECT_FALSE(fs::exists(d.path() + "/out"));
  }
}

// The wording of the message is left open here; only a non-zero status, some text on standard
// error and the absence of output are fixed.
TEST(GoProjectCommand, ProjectWithoutContactFailsAndWritesNothing) {
  TempDir dir;
  WriteDesignPackage(dir.path(), "demo", "demo", /*withContact=*/false);
  RunResult r = RunQuorvel({"gen", "go-project", "-e", dir.path() + "/", "-c", dir.path() + "/out/", "-n", "demo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.err.empty());
  // Refused before the output folder is made.
  EXPECT_FALSE(fs::exists(dir.path() + "/out"));
}

TEST(GoProjectCommand, OutputFolderIsPlainConcatenation) {
  TempDir dir;
  // The missing slash after out is the point of this test: "out" and "shop" join to outshop. The
  // empty --dw leaves out the deployment files, which play no part in it.
  RunResult r = RunQuorvel({"gen", "go-project", "-e", ExamplesDir(), "-c", dir.path() + "/out", "-n", "shop", "--dw", ""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() + "/outshop/README.md"));
}

// Checks the three sub-commands that add to a project. Leaving out a required flag fails and names
// that flag, and http reports both of its missing flags in one run. A service that the design
// package doesn't contain fails even when the flags are complete, while domain and http accept
// names that were not looked up with the same result.
TEST(GoModuleCommands, RequiredFlagsAndWordsWithoutFiles) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Each entry has to occur somewhere in the error text; an empty list leaves the text
    // unchecked, as for the unknown short flag.
    std::vector<std::string> mentioned;  // in standard error
  } cases[] = {
      {{"domain"}, 1, {"--mn"}},
      {{"http"}, 1, {"--sfn", "--rn"}},
      {{"service", "--sn", "user"}, 1, {"--pn"}},
      {{"domain", "--mn", "user", "--mt", "Entity"}, 0, {}},
      // The example package has no service of that name.
      {{"service", "--sn", "user", "--pn", "app"}, 1, {"没有找到应用服务: user"}},
      {{"http", "--sfn", "user", "--rn", "users", "--wf", ""}, 0, {}},
      // Short names are not flags of these sub-commands.
      {{"domain", "-m", "user"}, 1, {}},
  };
  for (const Case& c : cases) {
    // The number of words tells apart rows with the same sub-command: the domain rows are labelled
    // "domain 1", "domain 5" and "domain 3".
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    TempDir out;
    // The shared flags stand before the sub-command here, while GenShop puts them after it, so
    // both positions are exercised.
    std::vector<std::string> args = {"gen", "-e", ExamplesDir(), "-c", out.path() + "/", "-n", "shop"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunQuorvel(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const auto& m : c.mentioned) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    // These generators write nothing yet: one empty line.
    if (c.status == 0) { EXPECT_EQ(r.out, "\n"); }
  }
}

// Looks for selected phrases and flag names rather than the full help page, so the layout and the
// order of the flags are free to change.
TEST(GoModuleCommands, HelpShowsTheShortTextsAndFlags) {
  struct Case {
    std::string sub;
    std::vector<std::string> texts;
  } cases[] = {
      {"go-project", {"生成golang企业与互联网通用项目代码脚手架", "--wf", "输入端口web框架，默认不生成web框架脚手架代码",
                      "--pf", "--mf", "--dw", "项目部署方式"}},
      {"domain", {"生成golang企业与互联网通用项目各种領域模型及相关文件", "--mn", "領域模型名称", "--mt", "--pp", "--pf"}},
      {"service", {"生成golang项目应用服务相关文件", "--sn", "服务名称", "--pn", "服务父模块名称"}},
      {"http", {"生成golang项目http协议端口相关文件", "--sn", "关联schema名称", "--sfn", "--rn", "--wf",
                "web框架，默认使用beego框架"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    RunResult r = RunQuorvel({"gen", c.sub, "--help"});
    // The two streams are joined because the test doesn't fix which one carries the help.
    std::string all = r.out + r.err;
    for (const auto& t : c.texts) EXPECT_NE(all.find(t), std::string::npos) << t << "\n" << all;
  }
}

TEST(GoModuleCommands, MissingDesignPackageFailsWithTheReadersMessage) {
  TempDir dir;
  // The folder none is never created, so reading the design package fails. As with the other
  // refusals, that must happen before the output folder is made.
  RunResult r = RunQuorvel({"gen", "go-project", "-e", dir.path() + "/none/", "-c", dir.path() + "/out/", "-n", "demo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.err.empty());
  EXPECT_FALSE(fs::exists(dir.path() + "/out"));
}

}  // namespace
}  // namespace quorvel::sorvane::testing
