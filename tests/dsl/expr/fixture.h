// Shared set-up of the model tests: a started design model with a freshly
// reset root, and short builders for models written in code.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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
