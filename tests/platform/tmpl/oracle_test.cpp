// Differential test: every row of cases.json is rendered by Go's text/template
// (the oracle program) and by this engine; output, failure phase and error
// text must be byte-identical.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/tmpl/template.h"
#include "support/files.h"
#include "support/process.h"
#include "tmpl_fixture.h"
#include "support/oracles.h"

namespace quorvel::platform::tmpl {
namespace {

using nlohmann::json;

// A status of -1 returns an empty string without recording a failure here; json::parse in the
// caller then throws on that text.
std::string RunOracle(const std::string& table) {
  std::string cmd = std::string(QUORVEL_BINARY_DIR) + "/oracle/tmpl " + table;
  const ::quorvel::testing::ProcessResult r = ::quorvel::testing::RunShell(cmd);
  if (r.status == -1) return "";
  // EXPECT, not ASSERT, because ASSERT needs a function that returns void. After a nonzero exit
  // the output is still returned.
  EXPECT_EQ(r.status, 0) << "oracle failed: " << cmd << "\n" << r.err;
  return r.out;
}

struct Rendered {
  std::string out, phase, err;
};

// An empty phase means success. When execution fails, out keeps whatever was written before the
// error, and that partial text is compared too.
Rendered Render(const json& row) {
  Rendered r;
  FuncMap funcs;
  for (const auto& f : row.value("funcs", json::array())) funcs[f.get<std::string>()] = testing::TableFunc(f);
  auto t = Template::Parse(row["name"], row["text"].get<std::string>(), funcs);
  if (!t.ok()) {
    r.phase = "parse";
    r.err = t.error().message;
    return r;
  }
  // A row without data renders a default Value, while an explicit null goes through FromJson.
  Value data = row.contains("data") ? testing::FromJson(row["data"]) : Value();
  base::Status st = t->Execute(data, r.out);
  if (!st.ok()) {
    r.phase = "exec";
    r.err = st.error().message;
  }
  return r;
}

void ExpectSameAsGo(const std::string& table) {
  QUORVEL_NEED_ORACLE(oracle, ::quorvel::testing::BuiltOracle("tmpl"));
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  json rows = json::parse(in);
  json want = json::parse(RunOracle(table));
  // Results are paired with rows by index, so the oracle must answer in table order; equal sizes
  // keep want[i] in range.
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); i++) {
    const json& row = rows[i];
    SCOPED_TRACE(row["name"].get<std::string>() + ": " + row["text"].get<std::string>());
    Rendered got = Render(row);
    EXPECT_EQ(got.phase, want[i]["phase"].get<std::string>());
    EXPECT_EQ(got.err, want[i]["err"].get<std::string>());
    EXPECT_EQ(got.out, want[i]["out"].get<std::string>());
  }
}

using ::quorvel::testing::ReadFile;

TEST(TemplateOracle, MatchesGoOnEveryRow) {
  ExpectSameAsGo(std::string(QUORVEL_SOURCE_DIR) + "/tests/platform/tmpl/cases.json");
}

// The benchmark's generator-like template: a whole Go source file.
TEST(TemplateOracle, MatchesGoOnGeneratorTemplate) {
  std::string dir = std::string(QUORVEL_SOURCE_DIR) + "/bench/tmpl/";
  json row = {{"name", "struct_file"},
              {"text", ReadFile(dir + "bench_template.tmpl")},
              {"data", json::parse(ReadFile(dir + "bench_data.json"))},
              {"funcs", {"upper"}}};
  std::string table = std::string(QUORVEL_BINARY_DIR) + "/tmpl_generator_table.json";
  // The oracle takes a path, so the single row is written out as a one-element array. The
  // temporary stream closes at the end of this statement, which flushes the file before it is read
  // back.
  std::ofstream(table) << json::array({row}).dump();
  ExpectSameAsGo(table);
}

}  // namespace
}  // namespace quorvel::platform::tmpl
