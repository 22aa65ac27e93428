// A design model built in code and handed to the design reading through a
// parser, so that the module's Generate reads it like a design package.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/expr.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "platform/config/settings.h"
#include "support/files.h"

namespace quorvel::kindrel::testing {

namespace expr = ::quorvel::dsl::expr;
namespace engine = ::quorvel::dsl::engine;
namespace fs = std::filesystem;

class CodeParser : public engine::Parser {
 public:
  explicit CodeParser(std::function<void()> build) : build_(std::move(build)) {}
  platform::base::Status Parse() override {
    build_();
    return platform::base::Ok();
  }

 private:
  std::function<void()> build_;
};

inline expr::AttributeExpr* Att(expr::DataType* type, bool required = false, const std::string& name = "") {
  auto* a = expr::New<expr::AttributeExpr>(type);
  if (required) {
    a->Validation = expr::New<expr::ValidationExpr>();
    a->Validation->AddRequired(name.empty() ? std::string("x") : name);
  }
  return a;
}

struct Field {
  std::string name;
  expr::DataType* type;
  bool required;
};

inline expr::AttributeExpr* ObjectOf(const std::vector<Field>& fields) {
  auto* obj = expr::New<expr::Object>();
  for (const auto& f : fields) obj->push_back({f.name, Att(f.type, f.required, f.name)});
  return expr::New<expr::AttributeExpr>(obj);
}

// The project order-center with the schema and service named service (the
// schema's description 订单) and the five methods create, update, get,
// list and remove, plus a schema address used inside the create payload.
inline void BuildOrderModel(const std::string& service = "order", const std::string& project = "order-center") {
  auto& root = expr::Root();
  root.Project->Name = project;
  const std::string U = ::quorvel::codegen::CamelCase(service, true);
  auto* address = root.AddSchema("address", ObjectOf({{"city", &expr::String, true}, {"street", &expr::String, false}}));
  auto* entity = root.AddSchema(service, ObjectOf({{service + "Id", &expr::String, true}}));
  entity->Attribute()->Description = "订单";
  auto* svc = root.AddService(service);
  auto add = [&](const std::string& name, const std::string& type, expr::AttributeExpr* payload) {
    auto* m = svc->AddMethod(name);
    m->Type = type;
    m->Payload = payload;
  };
  auto* tags = expr::New<expr::Array>(Att(&expr::Int64));
  auto* create = ObjectOf({{service + "Name", &expr::String, true},
                           {"tags", tags, false},
                           {"createdAt", &expr::Time, false},
                           {"amount", &expr::Int64, false}});
  expr::AsObject(create->Type)->push_back({"address", Att(address)});
  add("create" + U, "command", create);
  add("update" + U, "command",
      ObjectOf({{service + "Id", &expr::String, true}, {service + "Name", &expr::String, true}, {"amount", &expr::Int64, false}}));
  add("get" + U, "query", ObjectOf({{service + "Id", &expr::String, true}}));
  add("list" + U, "query", ObjectOf({{"offset", &expr::Int, false}, {"limit", &expr::Int, false}}));
  add("remove" + U, "command", ObjectOf({{service + "Id", &expr::String, true}}));
}

using ::quorvel::testing::ReadFile;

// The engine as the program entry sets it up, reading the bundled example
// package shop.
inline void UseExamplePackage() {
  engine::Reset();
  expr::InitDesignModel();
  (void)engine::RegisterRoot(&expr::Root());
  engine::RegisterParser(std::make_unique<dsl::parser::ProjectParser>());
  engine::RegisterParser(std::make_unique<dsl::parser::SchemaParser>());
  engine::RegisterParser(std::make_unique<dsl::parser::ServiceParser>());
  engine::RegisterParser(std::make_unique<dsl::parser::HttpApiParser>());
  platform::config::Settings().Set("zintsPath", std::string(QUORVEL_SOURCE_DIR) + "/examples/");
  platform::config::Settings().Set("zintName", std::string("shop"));
}

// Each test starts the engine afresh with the given model builder.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Reset();
    ::quorvel::codegen::InitNamingTables();
    expr::InitDesignModel();
    (void)engine::RegisterRoot(&expr::Root());
    engine::RegisterParser(std::make_unique<CodeParser>([this] {
      if (build) build();
    }));
    dir = fs::temp_directory_path() / ("quorvel-kindrel-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  // QUORVEL_KEEP_OUTPUT keeps the generated files for a look.
  void TearDown() override {
    if (std::getenv("QUORVEL_KEEP_OUTPUT") == nullptr) fs::remove_all(dir);
  }

  std::function<void()> build = [] { BuildOrderModel(); };
  fs::path dir;
};

}  // namespace quorvel::kindrel::testing
