/*
 * Looks up errors and methods by name and completes services and their parts. An error is searched
 * for from the inside out, in the method, then its service, then the root, and the first match
 * wins. Preparing a method fills in an absent payload and result, and finalizing passes on to the
 * user types behind the attributes.
 */
#include "dsl/expr/service.h"

#include "dsl/expr/arena.h"
#include "dsl/expr/root.h"
#include "dsl/expr/schema.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::expr {

namespace gostr = ::quorvel::platform::gostr;

ErrorExpr* MethodExpr::Error(std::string_view name) const {
  for (ErrorExpr* e : Errors) {
    if (e->Name == name) return e;
  }
  // The service asks the root itself, so a method turns to the root directly only when it has no
  // service.
  if (Service != nullptr) return Service->Error(name);
  return Root().Error(name);
}

std::string MethodExpr::ExprName() const {
  std::string part = Name.empty() ? "unnamed method" : gostr::Format("method %#v", Name);
  if (Service != nullptr) return Service->ExprName() + " " + part;
  return part;
}

void MethodExpr::Prepare() {
  if (Payload == nullptr) Payload = New<AttributeExpr>(Empty());
  if (Result == nullptr) Result = New<AttributeExpr>(Empty());
}

void MethodExpr::Finalize() {
  for (AttributeExpr** att : {&Payload, &Result}) {
    // Reached when a method is finalized without Prepare, which would have filled both already.
    if (*att == nullptr) {
      *att = New<AttributeExpr>(Empty());
    } else if (auto* ut = TypeAs<CustomType>((*att)->Type)) {
      ut->Finalize();
    }
  }
}

MethodExpr* ServiceExpr::Method(std::string_view name) const {
  for (MethodExpr* m : Methods) {
    if (m->Name == name) return m;
  }
  return nullptr;
}

MethodExpr* ServiceExpr::AddMethod(std::string name) {
  MethodExpr* m = New<MethodExpr>(std::move(name), this);
  // Names are not compared here; of two methods with one name, Method returns the first.
  Methods.push_back(m);
  return m;
}

ErrorExpr* ServiceExpr::Error(std::string_view name) const {
  for (ErrorExpr* e : Errors) {
    if (e->Name == name) return e;
  }
  return Root().Error(name);
}

std::string ServiceExpr::ExprName() const {
  if (Name.empty()) return "unnamed service";
  return gostr::Format("service %#v", Name);
}

void ServiceExpr::Finalize() {
  for (ErrorExpr* e : Errors) {
    if (e->Attribute == nullptr) continue;
    if (auto* ut = TypeAs<CustomType>(e->Attribute->Type)) ut->Finalize();
  }
}

void ProjectExpr::Finalize() {
  if (Name.empty()) Name = "project";
}

}  // namespace quorvel::dsl::expr
