/*
 * Builds the Go constant files of a service from one table and one pair of templates. ConstantFile
 * looks up the ConstantSet of the requested kind, turns it and the project's name into
 * ConstantData, and renders that data twice: once for the declarations and once for the init()
 * that reads the environment. Since both templates loop over the same Vars, a setting added to the
 * table gets its declaration and its override together.
 */
#include <string_view>
#include <vector>

#include "platform/tmpl/fields.h"
#include "sorvane/codegen/generator/project/codefiles/common/common.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// A variable of a constant file, taken from the environment variable of the
// same name when that is set: its text, or true for a flag.
struct Setting {
  std::string_view name;
  // Pasted into the Go source as it stands, so a string must bring its own quotes, as "3306" does,
  // while a flag is a bare false.
  std::string_view fallback;  // a Go literal
  // When set, non-empty text in the environment variable, whatever it says, makes the Go variable
  // true.
  bool flag = false;
};

// What one constant file holds beside its settings: an optional constant
// with the project's name, and an optional first variable whose default is
// the project's name followed by a suffix.
struct ConstantSet {
  std::string_view path;
  // Put before "var" and "init-fun" to name the two sections: "mom-constant-" gives
  // "mom-constant-var" and "mom-constant-init-fun".
  std::string_view sectionPrefix;
  std::string_view nameConstant;
  std::string_view nameVariable;
  // Joined to the project's name before quoting, and used just when nameVariable is not empty.
  std::string_view nameSuffix;
  std::vector<Setting> settings;
};

// The tables are function statics, built on the first call and kept until the program ends, so
// callers may hold the returned reference.
const ConstantSet& SetOf(Constants which) {
  static const ConstantSet kService{"pkg/constant/common.go",     "constant-", "SERVICE_NAME", "", "",
                                    {{"LOG_LEVEL", R"("debug")"}}};
  static const ConstantSet kKafka{"pkg/constant/kafka.go", "mom-constant-", "", "", "", {{"KAFKA_HOSTS", R"("")"}}};
  static const ConstantSet kMysql{"pkg/constant/mysql.go",
                                  "persistence-constant-",
                                  "",
                                  "MYSQL_DB_NAME",
                                  "_dev",
                                  {{"MYSQL_USER", R"("root")"},
                                   {"MYSQL_PASSWORD", R"("")"},
                                   {"MYSQL_HOST", R"("")"},
                                   {"MYSQL_PORT", R"("3306")"},
                                   {"MYSQL_CHARSET", R"("utf8")"}}};
  static const ConstantSet kPostgresql{"pkg/constant/postgresql.go",
                                       "persistence-constant-",
                                       "",
                                       "POSTGRESQL_DB_NAME",
                                       "",
                                       {{"POSTGRESQL_USER", R"("postgres")"},
                                        {"POSTGRESQL_PASSWORD", R"("")"},
                                        {"POSTGRESQL_HOST", R"("127.0.0.1")"},
                                        {"POSTGRESQL_PORT", R"("32432")"},
                                        {"DISABLE_CREATE_TABLE", "false", true},
                                        {"DISABLE_SQL_GENERATE_PRINT", "false", true}}};
  switch (which) {
    case Constants::Service:
      return kService;
    case Constants::Kafka:
      return kKafka;
    case Constants::Mysql:
      return kMysql;
    case Constants::Postgresql:
      return kPostgresql;
  }
  // Reached just for a value outside the enumerators; it then falls back to the service set.
  return kService;
}

struct VariableData {
  std::string Name;
  std::string Fallback;
  bool Flag = false;

  // The quoted names are what the templates look up as .Name, .Fallback and .Flag, so rename them
  // in both places.
  static constexpr auto kTemplateFields =
      tmpl::MapFields(tmpl::Field("Name", &VariableData::Name), tmpl::Field("Fallback", &VariableData::Fallback),
                      tmpl::Field("Flag", &VariableData::Flag));
};

struct ConstantData {
  std::string Constant;
  // Stays empty when the set names no constant; the template then skips the line that would use
  // it.
  std::string NameLiteral;
  std::vector<VariableData> Vars;

  static constexpr auto kTemplateFields =
      tmpl::MapFields(tmpl::Field("Constant", &ConstantData::Constant),
                      tmpl::Field("NameLiteral", &ConstantData::NameLiteral), tmpl::Field("Vars", &ConstantData::Vars));
};

// For a project "shop" the service set gives const SERVICE_NAME = "shop", a blank line, then var
// LOG_LEVEL = "debug". An empty Constant drops the const line and its blank line.
constexpr std::string_view kVarTemplate = R"tmpl({{if .Constant}}const {{.Constant}} = {{.NameLiteral}}

{{end}}{{range .Vars}}var {{.Name}} = {{.Fallback}}
{{end}})tmpl";

// The leading line break leaves a blank line after the declarations. The constant is not in Vars,
// so the environment cannot change it.
constexpr std::string_view kInitTemplate = R"tmpl(
func init() {
{{range .Vars}}	if os.Getenv("{{.Name}}") != "" {
		{{.Name}} = {{if .Flag}}true{{else}}os.Getenv("{{.Name}}"){{end}}
	}
{{end}}}
)tmpl";

}  // namespace

core::File ConstantFile(const RootExpr& root, Constants which) {
  const ConstantSet& set = SetOf(which);
  const std::string& name = ProjectName(root);
  ConstantData data;
  data.Constant = std::string(set.nameConstant);
  if (!set.nameConstant.empty()) data.NameLiteral = GoStringLiteral(name);
  if (!set.nameVariable.empty()) {
    // Goes in ahead of the table's settings, so it is declared first. With "shop" and the suffix
    // "_dev", MYSQL_DB_NAME becomes "shop_dev".
    data.Vars.push_back({std::string(set.nameVariable), GoStringLiteral(name + std::string(set.nameSuffix))});
  }
  for (const Setting& s : set.settings) data.Vars.push_back({std::string(s.name), std::string(s.fallback), s.flag});
  tmpl::Value values = tmpl::ValueOf(data);
  const std::string prefix(set.sectionPrefix);
  return SkipExistFile(std::string(set.path), {section::Header("", "constant", {section::SimpleImport("os")}),
                                               Section(prefix + "var", kVarTemplate, values),
                                               Section(prefix + "init-fun", kInitTemplate, values)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
