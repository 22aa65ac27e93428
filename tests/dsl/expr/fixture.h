// Shared set-up of the model tests: a started design model with a freshly
// reset root, a design read by the engine from a model built in code, and
// short builders for models written in code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dsl/engine/engine.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/attribute.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/root.h"
#include "dsl/expr/schema.h"
#include "dsl/expr/service.h"

namespace quorvel::dsl::expr::testing {

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDesignModel();
    Root().ResetRoot();
  }
  void TearDown() override { Root().ResetRoot(); }
};

// A parser that builds the model in code, as the design readers would.
class BuildParser : public engine::Parser {
 public:
  platform::base::Status Parse() override {
    if (build) build();
    return platform::base::Ok();
  }
  std::function<void()> build;
};

// A model test whose design the engine reads, running both passes.
class ReadTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    engine::Reset();
    ASSERT_TRUE(engine::RegisterRoot(&Root()).ok());
    engine::RegisterParser(&parser);
  }
  void TearDown() override {
    engine::Reset();
    ModelTest::TearDown();
  }

  // Reads the design built by fn and runs both passes.
  platform::base::Status Read(std::function<void()> fn) {
    parser.build = std::move(fn);
    return engine::RunDSL();
  }

  BuildParser parser;
};

inline AttributeExpr* Att(DataType* t, std::string description = "") {
  return New<AttributeExpr>(t, std::move(description));
}

inline Object* Obj(std::initializer_list<std::pair<std::string, AttributeExpr*>> children) {
  Object* o = New<Object>();
  for (const auto& [n, a] : children) o->Set(n, a);
  return o;
}

inline SchemaExpr* Schema(std::string name, Object* o) { return New<SchemaExpr>(std::move(name), Att(o)); }

inline AttributeExpr* Required(AttributeExpr* a, const std::string& ownName) {
  if (a->Validation == nullptr) a->Validation = New<ValidationExpr>();
  a->Validation->AddRequired(ownName);
  return a;
}

inline std::vector<std::string> Names(const Object* o) {
  std::vector<std::string> n;
  for (const auto& nat : *o) n.push_back(nat.Name);
  return n;
}

}  // namespace quorvel::dsl::expr::testing
