// Every SQL text of generated Go projects, run by a real PostgreSQL: the pg
// repositories' insert, update and find condition, and the integration
// tests' seeding and cleaning statements. The tables are made from the pg
// models (their Go types) under the column names the insert text names;
// every statement is prepared with its "?" placeholders as parameters and
// executed with a sample value of each parameter's type. The server's own
// keyword list decides, word by word, which names need quotes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/policy/policy.h"
#include "support.h"
#include "support/oracles.h"
#include "support/postgres.h"

namespace quorvel::sorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::PostgresServer;
using ::quorvel::testing::ProcessResult;

// Starts the server, or ends the test (skipped, or failed where oracles
// are required).
#define START_POSTGRES(var)                                                      \
  QUORVEL_NEED_ORACLE(var##Programs, ::quorvel::testing::PostgresPrograms()); \
  PostgresServer var(var##Programs.path);                                      \
  ASSERT_EQ(var.problem(), "")

// The body of every Go "..." literal in text, unescaped (the generated
// SQL texts hold only \" and \\ escapes).
std::vector<std::string> StringLiterals(const std::string& text) {
  static const std::regex literal("\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
  std::vector<std::string> out;
  for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
    const std::string body = (*m)[1];
    std::string plain;
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\\' && i + 1 < body.size()) ++i;
      plain += body[i];
    }
    out.push_back(plain);
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string Unquoted(std::string name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The PostgreSQL column type go-pg gives a Go field type.
std::string ColumnType(const std::string& goType, bool array) {
  if (array && StartsWith(goType, "[]")) return ColumnType(goType.substr(2), false) + "[]";
  static const std::map<std::string, std::string> kTypes = {
      {"string", "text"},         {"bool", "boolean"},          {"int", "bigint"},       {"int64", "bigint"},
      {"uint", "bigint"},         {"uint64", "bigint"},         {"int32", "integer"},    {"uint32", "bigint"},
      {"float32", "real"},        {"float64", "double precision"}, {"time.Time", "timestamptz"},
      {"[]byte", "bytea"},
  };
  auto it = kTypes.find(goType);
  return it != kTypes.end() ? it->second : "jsonb";
}

struct Table {
  std::string name, alias;
  std::vector<std::string> fieldTypes;  // Go type and whether pg:",array", per schema child
  std::vector<bool> arrays;
};

// The pg model of an entity: its table, its alias and the Go types of the
// schema's children in order.
Table ReadModel(const std::string& file) {
  Table t;
  std::istringstream in(ReadFile(file));
  static const std::regex tableTag("^\\tTableName string `pg:\"([^,\"]+),alias:([^\"]+)\"`$");
  static const std::regex field("^\\t[A-Za-z_][A-Za-z0-9_]* ([^ `]+)( `.*`)?$");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, tableTag)) {
      t.name = m[1];
      t.alias = m[2];
    } else if (!t.name.empty() && std::regex_match(line, m, field)) {
      t.fieldTypes.push_back(m[1]);
      t.arrays.push_back(m[2].str().find(",array") != std::string::npos);
    }
  }
  return t;
}

// The columns an insert text names, as written.
std::vector<std::string> InsertColumns(const std::string& sql) {
  const size_t open = sql.find(" ("), close = sql.find(") VALUES");
  std::vector<std::string> columns;
  if (open == std::string::npos || close == std::string::npos || close < open) return columns;
  std::istringstream list(sql.substr(open + 2, close - open - 2));
  std::string column;
  while (std::getline(list, column, ',')) {
    column.erase(0, column.find_first_not_of(' '));
    columns.push_back(column);
  }
  return columns;
}

// go-pg's placeholders "?" as PostgreSQL's $1, $2, ...
std::string Numbered(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) out += c == '?' ? "$" + std::to_string(++n) : std::string(1, c);
  return out;
}

// A script that prepares sql and executes it with a sample value of each
// parameter's type, as the server infers them.
std::string PrepareAndRun(const std::string& sql) {
  return "PREPARE q AS " + Numbered(sql) +
         ";\n"
         "SELECT coalesce('(' || string_agg(CASE\n"
         "    WHEN t::text LIKE '%[]' OR t IN ('json'::regtype, 'jsonb'::regtype) THEN '''{}'''\n"
         "    WHEN t = 'boolean'::regtype THEN 'true'\n"
         "    WHEN t IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype, 'real'::regtype,\n"
         "               'double precision'::regtype, 'numeric'::regtype) THEN '1'\n"
         "    WHEN t IN ('timestamptz'::regtype, 'timestamp'::regtype, 'date'::regtype) THEN '''2020-01-02'''\n"
         "    WHEN t = 'bytea'::regtype THEN '''\\x00'''\n"
         "    ELSE '''sample''' END, ', ' ORDER BY n) || ')', '') AS args\n"
         "  FROM pg_prepared_statements, unnest(parameter_types) WITH ORDINALITY AS p(t, n)\n"
         "  WHERE name = 'q' \\gset\n"
         "EXECUTE q :args;\n";
}

struct Statement {
  std::string file, sql;
};

// Makes the tables of the project's pg models, then runs every SQL text of
// its repositories and integration tests; returns how many ran.
size_t ExpectEverySqlTextRuns(const PostgresServer& server, const fs::path& project) {
  std::vector<Statement> statements;
  std::string tables;
  for (const auto& e : fs::directory_iterator(project / "pkg/infrastructure/pg/models")) {
    const Table model = ReadModel(e.path().string());
    const fs::path repositoryFile =
        project / "pkg/infrastructure/repository" / ("pg_" + e.path().stem().string() + "_repository.go");
    EXPECT_FALSE(model.name.empty()) << e.path();
    std::vector<std::string> columns;
    for (const std::string& text : StringLiterals(ReadFile(repositoryFile))) {
      if (StartsWith(text, "INSERT INTO ")) columns = InsertColumns(text);
      if (StartsWith(text, "INSERT INTO ") || StartsWith(text, "UPDATE ")) {
        statements.push_back({repositoryFile.string(), text});
      } else if (text.find(".id = ?") != std::string::npos) {
        // FindOne's condition, in the query go-pg builds around it.
        statements.push_back({repositoryFile.string(), "SELECT " + Quoted(model.alias) + ".id FROM " +
                                                           Quoted(model.name) + " AS " + Quoted(model.alias) +
                                                           " WHERE " + text + " LIMIT 1"});
      }
    }
    EXPECT_EQ(columns.size(), model.fieldTypes.size()) << repositoryFile;
    // Always quoted here: the names must not depend on the rule tested.
    tables += "CREATE TABLE " + Quoted(model.name) + " (";
    for (size_t i = 0; i < columns.size() && i < model.fieldTypes.size(); ++i) {
      const std::string column = Unquoted(columns[i]);
      std::string type = ColumnType(model.fieldTypes[i], model.arrays[i]);
      // The insert writes DEFAULT for the identity: numbers count up; a
      // text identity, which go-pg leaves without a default, gets one so
      // that the rest of the statement is tried.
      if (column == "id") type = type == "text" ? "text PRIMARY KEY DEFAULT md5(random()::text)" : "bigserial PRIMARY KEY";
      tables += (i ? ", " : "") + Quoted(column) + " " + type;
    }
    tables += ");\n";
  }
  for (const auto& e : fs::recursive_directory_iterator(project / "test")) {
    if (e.path().extension() != ".go") continue;
    for (const std::string& text : StringLiterals(ReadFile(e.path()))) {
      if (StartsWith(text, "INSERT INTO ") || StartsWith(text, "DELETE FROM ")) {
        statements.push_back({e.path().string(), text});
      }
    }
  }
  ProcessResult made = server.Psql(tables);
  EXPECT_EQ(made.status, 0) << tables << made.err;
  for (const Statement& s : statements) {
    SCOPED_TRACE(s.file);
    ProcessResult r = server.Psql(PrepareAndRun(s.sql));
    EXPECT_EQ(r.status, 0) << s.sql << "\n" << r.err;
  }
  return statements.size();
}

// The example itself: its schema order is a name PostgreSQL reserves (the
// alias of the orders table in FindOne).
TEST(PostgresSql, TheExamplesTextsRun) {
  START_POSTGRES(server);
  TempDir out;
  ASSERT_NO_FATAL_FAILURE(GenerateGoProject(ExamplesDir(), out.path() + "/", "pg", {"Address", "OrderLine"}, {"customer", "order"}));
  // Per entity the insert, the update and the find condition; per test file
  // its cleaning, and its seeding but for the create test.
  EXPECT_EQ(ExpectEverySqlTextRuns(server, fs::path(out.path()) / "shop"), 2u * 3 + (5 + 4) + (6 + 5));
}

// Fields named as the words PostgreSQL reserves, and as keywords it takes
// bare as a column ("values", "time", "name").
TEST(PostgresSql, ReservedWordFieldsAreQuoted) {
  START_POSTGRES(server);
  TempDir work;
  std::string items;
  for (const char* w : {"from", "to", "user", "group", "limit", "order", "select", "values", "time", "name2"}) {
    items += AttributeItem(w, "primitive", "string");
  }
  CopyExampleWith(work.path() + "/", {{"customer", items}, {"order", AttributeItem("check", "primitive", "boolean")}});
  ASSERT_NO_FATAL_FAILURE(GenerateGoProject(work.path() + "/", work.path() + "/out/", "pg", {"Address", "OrderLine"}, {"customer", "order"}));
  const fs::path project = fs::path(work.path()) / "out/shop";
  const std::string repository = ReadFile(project / "pkg/infrastructure/repository/pg_customer_repository.go");
  EXPECT_NE(repository.find("\\\"from\\\", \\\"to\\\", \\\"user\\\", \\\"group\\\", \\\"limit\\\", \\\"order\\\", "
                            "\\\"select\\\", values, time, name2"),
            std::string::npos)
      << repository;
  EXPECT_GT(ExpectEverySqlTextRuns(server, project), 0u);
}

// Every primitive type, arrays of primitives and of a schema, and a schema
// nested in a schema nested in the entity.
TEST(PostgresSql, EveryTypeAndNestedSchemasRun) {
  START_POSTGRES(server);
  TempDir work;
  std::string items;
  for (const char* t : {"boolean", "int", "int32", "int64", "uint", "uint32", "uint64", "float32", "float64", "string",
                        "datetime", "bytes"}) {
    items += AttributeItem(std::string("a_") + t, "primitive", t);
    items += AttributeItem(std::string("many_") + t, "array", t);
  }
  items += AttributeItem("shipping", "schema", "Address");
  CopyExampleWith(work.path() + "/", {{"order", items}, {"Address", AttributeItem("line", "schema", "OrderLine")}});
  ASSERT_NO_FATAL_FAILURE(GenerateGoProject(work.path() + "/", work.path() + "/out/", "pg", {"Address", "OrderLine"}, {"customer", "order"}));
  EXPECT_GT(ExpectEverySqlTextRuns(server, fs::path(work.path()) / "out/shop"), 0u);
}

// The rule, word by word against the server's keyword list: a name is
// quoted exactly where the server refuses it bare as a table name, in an
// insert's column list and returning list, in an update's set list and as
// a table alias; and that is exactly where the list says R or T.
TEST(PostgresSql, QuotedExactlyWhereTheServerReservesTheWord) {
  START_POSTGRES(server);
  ProcessResult r = server.Psql(R"sql(
CREATE FUNCTION bare_ok(w text) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
  BEGIN
    EXECUTE format('CREATE TABLE %s (id int, %I text)', w, w);
    EXECUTE format('CREATE TABLE %I (id int, %s text)', 'c_' || w, w);
    EXECUTE format('INSERT INTO %I (id, %s) VALUES (1, ''x'') RETURNING id, %s', 'c_' || w, w, w);
    EXECUTE format('UPDATE %I SET %s = ''y'' WHERE id = 1 RETURNING %s', 'c_' || w, w, w);
    EXECUTE format('SELECT %I.id FROM %I AS %I WHERE %s.id = 1', w, 'c_' || w, w, w);
    EXECUTE format('DELETE FROM %s WHERE true', w);
    RAISE EXCEPTION USING ERRCODE = 'P0004';
  EXCEPTION
    WHEN assert_failure THEN RETURN true;
    WHEN OTHERS THEN RETURN false;
  END;
END $$;
SELECT word, catcode, bare_ok(word) FROM pg_get_keywords();
)sql");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream rows(r.out);
  std::string row;
  std::set<std::string> reserved;
  size_t words = 0;
  while (std::getline(rows, row)) {
    const size_t bar = row.find('|'), bar2 = row.rfind('|');
    ASSERT_TRUE(bar != std::string::npos && bar2 > bar) << row;
    const std::string word = row.substr(0, bar), catcode = row.substr(bar + 1, bar2 - bar - 1);
    const bool bareOk = row.substr(bar2 + 1) == "t";
    SCOPED_TRACE(word + " " + catcode);
    ++words;
    const bool quoted = ::quorvel::codegen::policy::SqlIdentifier(word) != word;
    EXPECT_EQ(quoted, !bareOk);
    EXPECT_EQ(quoted, catcode == "R" || catcode == "T");
    if (quoted) reserved.insert(word);
  }
  EXPECT_GT(words, 400u);
  for (std::string_view w : ::quorvel::codegen::policy::PostgresReservedWords()) {
    EXPECT_EQ(reserved.count(std::string(w)), 1u) << w << " is no word the server reserves";
  }
}

}  // namespace
}  // namespace quorvel::sorvane::testing
