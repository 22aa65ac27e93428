// Designs written in code and read through the evaluation passes, as the
// design readers would leave them, for the document builder's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/expr.h"
#include "pellion/codegen/openapi/builder.h"

namespace quorvel::pellion::codegen::openapi::testing {

using namespace ::quorvel::dsl::expr;

class BuildParser : public dsl::engine::Parser {
 public:
  platform::base::Status Parse() override {
    if (build) build();
    return platform::base::Status();
  }
  std::function<void()> build;
};

// Started engine and naming, the design root registered with a parser that
// runs the test's builder.
class DesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dsl::engine::Reset();
    ::quorvel::codegen::InitNamingTables();
    InitDesignModel();
    ::quorvel::codegen::golang::InitReservedGo();
    InitDefinitions();
    ASSERT_TRUE(dsl::engine::RegisterRoot(&Root()).ok());
    dsl::engine::RegisterParser(&parser);
  }
  void TearDown() override {
    dsl::engine::Reset();
    Root().ResetRoot();
  }

  // Reads the design built by fn (both passes) and builds its document.
  std::shared_ptr<V2> Build(std::function<void()> fn) {
    parser.build = std::move(fn);
    auto st = dsl::engine::RunDSL();
    EXPECT_TRUE(st.ok()) << st.error().message;
    return NewV2(&Root());
  }

  static std::string Yaml(const V2& doc) {
    auto text = MarshalYAML(doc);
    EXPECT_TRUE(text.ok()) << text.error().message;
    return text.ok() ? *text : "";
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

// The attribute marked required the way design files mark it: its own name
// in its own validation.
inline AttributeExpr* Req(AttributeExpr* a, const std::string& ownName) {
  if (a->Validation == nullptr) a->Validation = New<ValidationExpr>();
  a->Validation->AddRequired(ownName);
  return a;
}

inline MetaExpr* Meta(std::initializer_list<std::pair<std::string, std::vector<std::string>>> entries) {
  MetaExpr* m = New<MetaExpr>();
  for (const auto& [k, v] : entries) (*m)[k] = v;
  return m;
}

inline MethodExpr* Method(ServiceExpr* svc, const std::string& name, Object* payload, DataType* result,
                          const std::string& description = "") {
  MethodExpr* m = svc->AddMethod(name);
  m->Description = description;
  m->Payload = Att(payload ? static_cast<DataType*>(payload) : Obj({}));
  m->Result = Att(result ? result : Empty());
  return m;
}

inline HTTPServiceExpr* Bind(ServiceExpr* svc, const std::string& name, const std::string& path) {
  HTTPServiceExpr* hs = Root().API->HTTP->ServiceFor(svc, name);
  hs->Paths.push_back(path);
  return hs;
}

inline HTTPEndpointExpr* Endpoint(HTTPServiceExpr* hs, MethodExpr* m, const std::string& verb,
                                  const std::string& path) {
  HTTPEndpointExpr* e = hs->EndpointFor(m->Name, m);
  e->AddRoute(verb, path);
  return e;
}

// Route parameters from the payload's children of these names.
inline void Params(HTTPEndpointExpr* e, std::initializer_list<std::string> names) {
  Object* o = New<Object>();
  for (const auto& n : names) o->Set(n, New<AttributeExpr>());
  e->Params = NewMappedAttributeExpr(Att(o));
}

inline HTTPResponseExpr* Response(HTTPEndpointExpr* e, int code, const std::string& description = "") {
  auto* r = New<HTTPResponseExpr>();
  r->StatusCode = code;
  r->Description = description;
  e->Responses.push_back(r);
  return r;
}

}  // namespace quorvel::pellion::codegen::openapi::testing
