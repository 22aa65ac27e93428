// The HTTP binding of the design model: the API-wide HTTP record, services
// bound to base paths, endpoints bound to methods, routes, responses and
// named error responses, with the prepare and finalize passes that complete
// them and the derivation of request and response bodies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dsl/expr/mapped.h"
#include "dsl/expr/schema.h"
#include "dsl/expr/service.h"

namespace quorvel::dsl::expr {

class HTTPServiceExpr;
class HTTPEndpointExpr;
class HTTPResponseExpr;
class HTTPErrorExpr;

// The wildcard names of a path, in order, duplicates kept.
std::vector<std::string> ExtractHTTPWildcards(std::string_view path);

class HTTPExpr : public engine::Expression, public engine::Finalizer {
 public:
  std::string Path;
  MappedAttributeExpr* Params = nullptr;
  MappedAttributeExpr* Headers = nullptr;
  std::vector<std::string> Consumes;
  std::vector<std::string> Produces;
  std::vector<HTTPServiceExpr*> Services;
  std::vector<HTTPErrorExpr*> Errors;

  std::string ExprName() const override { return "API HTTP"; }
  HTTPServiceExpr* Service(std::string_view name) const;
  // The service of that name, else a new one bound to svc, appended.
  HTTPServiceExpr* ServiceFor(ServiceExpr* svc, std::string_view name);
  // Empty media-type lists become application/json, application/xml.
  void Finalize() override;
};

class HTTPServiceExpr : public engine::Expression, public engine::Preparer, public engine::Finalizer {
 public:
  std::string HttpServiceName;
  expr::ServiceExpr* ServiceExpr = nullptr;
  std::vector<std::string> Paths;
  MappedAttributeExpr* Params = nullptr;
  MappedAttributeExpr* Headers = nullptr;
  std::string ParentName;
  std::string CanonicalEndpointName;
  std::vector<HTTPEndpointExpr*> HTTPEndpoints;
  std::vector<HTTPErrorExpr*> HTTPErrors;
  MetaExpr* Meta = nullptr;

  std::string Name() const { return HttpServiceName; }
  std::string Description() const;
  std::string ExprName() const override;
  HTTPEndpointExpr* Endpoint(std::string_view name) const;
  // The endpoint of that name, else a new one bound to m, appended.
  HTTPEndpointExpr* EndpointFor(std::string_view name, MethodExpr* m);
  HTTPEndpointExpr* CanonicalEndpoint() const;
  HTTPServiceExpr* Parent() const;
  std::vector<std::string> FullPaths() const;
  ErrorExpr* Error(std::string_view name) const;
  HTTPErrorExpr* HTTPError(std::string_view name) const;
  void Prepare() override {}
  // No paths become ["/"].
  void Finalize() override;
};

class RouteExpr : public engine::Expression {
 public:
  RouteExpr() = default;
  RouteExpr(std::string method, std::string path, HTTPEndpointExpr* endpoint)
      : Method(std::move(method)), Path(std::move(path)), Endpoint(endpoint) {}

  std::string Method;
  std::string Path;
  HTTPEndpointExpr* Endpoint = nullptr;
  MetaExpr* Meta = nullptr;

  std::string ExprName() const override;
  bool IsAbsolute() const { return Path.size() > 1 && Path.compare(0, 2, "//") == 0; }
  std::vector<std::string> FullPaths() const;
  // The wildcard names of all full paths, each once, in order.
  std::vector<std::string> Params() const;
};

class HTTPResponseExpr : public engine::Expression {
 public:
  int StatusCode = 0;
  std::string Description;
  MappedAttributeExpr* Headers = nullptr;
  AttributeExpr* Body = nullptr;
  std::string ContentType;
  std::pair<std::string, std::string> Tag;
  engine::Expression* Parent = nullptr;
  MetaExpr* Meta = nullptr;

  std::string ExprName() const override;
  void Prepare();
  void Finalize(HTTPEndpointExpr* a, AttributeExpr* svcAtt);
  HTTPResponseExpr* Dup() const;

  // Body, with the body an endpoint's response derives from its method's
  // result made first when it is still to be made. Only the OpenAPI
  // document reads these bodies, and each is a deep copy of the result: the
  // other generators would pay for copies they never read.
  AttributeExpr* DerivedBody();

 private:
  friend class HTTPEndpointExpr;
  friend class TransientResponseBodies;
  // The endpoint whose finalize left this response's body to be made.
  HTTPEndpointExpr* bodyOf_ = nullptr;
};

// While it lives, the response bodies that DerivedBody makes for one
// endpoint are its reader's alone: when it ends they are let go, with every
// other record made meanwhile, and a later DerivedBody makes them again. A
// reader that takes what it needs from the bodies at once and keeps no
// pointer to a record made meanwhile so holds one endpoint's copies at a
// time.
class TransientResponseBodies {
 public:
  explicit TransientResponseBodies(HTTPEndpointExpr* endpoint);
  ~TransientResponseBodies();
  TransientResponseBodies(const TransientResponseBodies&) = delete;
  TransientResponseBodies& operator=(const TransientResponseBodies&) = delete;

 private:
  HTTPEndpointExpr* endpoint_;
  size_t mark_;
  // The endpoint's shared copy when the scope began, made before it.
  AttributeExpr* copy_;
  // The responses whose bodies were still to be made.
  std::vector<HTTPResponseExpr*> pending_;
};

class HTTPErrorExpr : public engine::Expression {
 public:
  expr::ErrorExpr* ErrorExpr = nullptr;
  std::string Name;
  HTTPResponseExpr* Response = nullptr;

  std::string ExprName() const override { return "HTTP error " + Name; }
  HTTPErrorExpr* Dup() const;
  void Finalize(HTTPEndpointExpr* a);
};

class HTTPEndpointExpr : public engine::Expression, public engine::Preparer, public engine::Finalizer {
 public:
  expr::MethodExpr* MethodExpr = nullptr;
  HTTPServiceExpr* Service = nullptr;
  std::vector<RouteExpr*> Routes;
  MappedAttributeExpr* Params = nullptr;
  MappedAttributeExpr* Headers = nullptr;
  AttributeExpr* Body = nullptr;
  std::vector<HTTPResponseExpr*> Responses;
  std::vector<HTTPErrorExpr*> HTTPErrors;
  bool MultipartRequest = false;
  MetaExpr* Meta = nullptr;

  std::string Name() const;
  std::string Description() const;
  std::string ExprName() const override;
  bool HasAbsoluteRoutes() const;
  // New route (arena), appended.
  RouteExpr* AddRoute(std::string method, std::string path);
  // Path parameters in route order. An error when a wildcard has no
  // parameter attribute to stand for it.
  platform::base::Result<MappedAttributeExpr*> PathParams() const;
  // The parameters that are not route wildcards.
  MappedAttributeExpr* QueryParams() const;
  void Prepare() override;
  void Finalize() override;

 private:
  friend class HTTPResponseExpr;
  friend class TransientResponseBodies;
  // The copy of the result's object that the bodies of this endpoint's
  // responses share when they derive from the result (see
  // httpResponseBody); null until the first is made.
  AttributeExpr* derivedCopy_ = nullptr;
};

// Completes the children of ma from the same-named children of svcAtt.
void initAttr(MappedAttributeExpr* ma, AttributeExpr* svcAtt);

// Body derivation (request and response bodies).
platform::base::Result<AttributeExpr*> httpRequestBody(HTTPEndpointExpr* a);
// With sharedCopy, a response that takes its body from an object result and
// sends none of it as headers takes the copy of the object held there, or
// makes it and leaves it there: such responses of one endpoint differ only
// in the name of the type around the copy.
platform::base::Result<AttributeExpr*> httpResponseBody(HTTPEndpointExpr* a, HTTPResponseExpr* resp,
                                                        AttributeExpr** sharedCopy = nullptr);
platform::base::Result<AttributeExpr*> httpErrorResponseBody(HTTPEndpointExpr* a, HTTPErrorExpr* v);
// The error httpResponseBody would give, without making the body.
platform::base::Status checkHTTPResponseBody(HTTPEndpointExpr* a, HTTPResponseExpr* resp);
platform::base::Result<AttributeExpr*> buildHTTPResponseBody(const std::string& name, AttributeExpr* att,
                                                   HTTPResponseExpr* resp, HTTPServiceExpr* svc,
                                                   AttributeExpr** sharedCopy = nullptr);
// One type name from name parts; an error for an empty first part.
platform::base::Result<std::string> concat(const std::vector<std::string>& parts);
void renameType(AttributeExpr* att, std::string_view name, std::string_view suffix);
void appendSuffix(DataType* dt, std::string_view suffix);
void removeAttributes(MappedAttributeExpr* attr, const MappedAttributeExpr* sub);
// Whether renaming a copy of t renames the shared Empty schema itself (t
// holds it, or a result type around it), which every later body then sees.
bool reachesEmpty(DataType* t);
void removeAttribute(MappedAttributeExpr* attr, std::string_view name);

// The reason phrase of an HTTP status code, "" for an unknown code.
std::string StatusText(int code);

}  // namespace quorvel::dsl::expr
