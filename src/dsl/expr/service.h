// Services, methods, errors, the project description and the API record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dsl/expr/attribute.h"

namespace quorvel::dsl::expr {

class HTTPExpr;
class ServiceExpr;

class DocsExpr : public engine::Expression {
 public:
  std::string Description;
  std::string URL;
  std::string ExprName() const override { return "Documentation " + URL; }
};

class ContactExpr : public engine::Expression {
 public:
  std::string Name;
  std::string Email;
  std::string Home;
  std::string ExprName() const override { return "Contact " + Name; }
};

class LicenseExpr : public engine::Expression {
 public:
  std::string Name;
  std::string URL;
  std::string ExprName() const override { return "License " + Name; }
};

// A named error with the attribute that describes it.
class ErrorExpr : public engine::Expression {
 public:
  ErrorExpr() = default;
  ErrorExpr(std::string name, AttributeExpr* att) : Name(std::move(name)), Attribute(att) {}
  std::string Name;
  AttributeExpr* Attribute = nullptr;
  std::string ExprName() const override { return "error " + Name; }
};

class MethodExpr : public engine::Expression, public engine::Preparer, public engine::Finalizer {
 public:
  MethodExpr() = default;
  MethodExpr(std::string name, ServiceExpr* service) : Name(std::move(name)), Service(service) {}

  std::string Name;
  std::string Type;  // "command" or "query" by convention; not checked
  std::string Description;
  DocsExpr* Docs = nullptr;
  AttributeExpr* Payload = nullptr;
  AttributeExpr* Result = nullptr;
  std::vector<ErrorExpr*> Errors;
  ServiceExpr* Service = nullptr;
  MetaExpr* Meta = nullptr;

  // Its own error of that name, else the service's (and so the root's).
  ErrorExpr* Error(std::string_view name) const;
  std::string ExprName() const override;
  // Absent payload and result become attributes of type Empty.
  void Prepare() override;
  void Finalize() override;
};

class ServiceExpr : public engine::Expression, public engine::Finalizer {
 public:
  ServiceExpr() = default;
  explicit ServiceExpr(std::string name) : Name(std::move(name)) {}

  std::string Name;
  std::string Description;
  DocsExpr* Docs = nullptr;
  std::vector<MethodExpr*> Methods;
  std::vector<ErrorExpr*> Errors;
  MetaExpr* Meta = nullptr;

  MethodExpr* Method(std::string_view name) const;
  // A new method (arena) of this service, appended to Methods.
  MethodExpr* AddMethod(std::string name);
  ErrorExpr* Error(std::string_view name) const;
  std::string ExprName() const override;
  std::string Hash() const { return "_service_+" + Name; }
  void Finalize() override;
};

class ProjectExpr : public engine::Expression, public engine::Finalizer {
 public:
  std::string Name;
  std::string Title;
  std::string Description;
  std::string Version;
  std::string Repository;
  ContactExpr* Contact = nullptr;
  LicenseExpr* License = nullptr;
  DocsExpr* Docs = nullptr;
  MetaExpr* Meta = nullptr;

  std::string ExprName() const override { return "Project " + Name; }
  std::string Hash() const { return "_project_+" + Name; }
  // An empty name becomes "project" (not run by a design reading).
  void Finalize() override;
};

class APIExpr : public engine::Expression, public engine::Finalizer {
 public:
  HTTPExpr* HTTP = nullptr;
  MetaExpr* Meta = nullptr;

  std::string ExprName() const override { return "API"; }
  std::string Hash() const { return "_api_+"; }
  void Finalize() override {}
};

// A new API record (arena) with a new, empty HTTP record.
APIExpr* NewAPIExpr();

}  // namespace quorvel::dsl::expr
