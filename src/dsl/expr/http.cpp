/*
 * Completes the HTTP side of a design: it looks up services, endpoints and errors, joins paths,
 * and fills parameters, headers and bodies from the methods they are bound to. Prepare gathers
 * inherited headers, parameters and errors into each endpoint; Finalize then takes types and
 * required names from the method's payload, result and errors, so it has to run second. Paths are
 * worked out on demand, with services and routes calling each other up the chain of parents.
 * Design problems found in these passes are recorded on the shared Root(), while broken model
 * states throw InternalError. Bodies derived from a result may be left until DerivedBody is
 * called.
 */
#include "dsl/expr/http.h"

#include <re2/re2.h>

#include <algorithm>
#include <set>

#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/root.h"
#include "platform/gopath/gopath.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace gostr = ::quorvel::platform::gostr;
namespace gopath = ::quorvel::platform::gopath;

namespace {

// Makes the API record on first use, so a design that declares none still has an HTTP record to
// read defaults from.
HTTPExpr* RootHttp() {
  RootExpr& r = Root();
  if (r.API == nullptr) r.API = NewAPIExpr();
  return r.API->HTTP;
}

bool IsAbsolutePath(const std::string& p) { return p.size() > 1 && p.compare(0, 2, "//") == 0; }

// "id:ID" gives "id"; a name without a colon comes back whole, since find then returns npos.
std::string BeforeColon(const std::string& s) { return s.substr(0, s.find(':')); }

// Parent levels of the service paths being joined on this thread.
thread_local int parentDepth = 0;

}  // namespace

APIExpr* NewAPIExpr() {
  APIExpr* api = New<APIExpr>();
  api->HTTP = New<HTTPExpr>();
  return api;
}

// FindAndConsume moves input past each match, which is what ends the loop; path itself is not
// changed.
std::vector<std::string> ExtractHTTPWildcards(std::string_view path) {
  std::vector<std::string> names;
  re2::StringPiece input(path.data(), path.size());
  std::string name;
  while (RE2::FindAndConsume(&input, HTTPWildcardRegex(), &name)) names.push_back(name);
  return names;
}

HTTPServiceExpr* HTTPExpr::Service(std::string_view name) const {
  for (HTTPServiceExpr* s : Services) {
    if (s->HttpServiceName == name) return s;
  }
  return nullptr;
}

// svc is used only when a record is made: if the name is already bound, the existing service is
// returned with the ServiceExpr it had.
HTTPServiceExpr* HTTPExpr::ServiceFor(ServiceExpr* svc, std::string_view name) {
  if (HTTPServiceExpr* s = Service(name)) return s;
  auto* s = New<HTTPServiceExpr>();
  s->HttpServiceName = std::string(name);
  s->ServiceExpr = svc;
  Services.push_back(s);
  return s;
}

void HTTPExpr::Finalize() {
  if (Consumes.empty()) Consumes = {"application/json", "application/xml"};
  if (Produces.empty()) Produces = {"application/json", "application/xml"};
}

std::string HTTPServiceExpr::Description() const { return ServiceExpr ? ServiceExpr->Description : ""; }

std::string HTTPServiceExpr::ExprName() const {
  if (HttpServiceName.empty()) return "unnamed service";
  return gostr::Format("service %#v", HttpServiceName);
}

HTTPEndpointExpr* HTTPServiceExpr::Endpoint(std::string_view name) const {
  for (HTTPEndpointExpr* e : HTTPEndpoints) {
    if (e->MethodExpr != nullptr && e->MethodExpr->Name == name) return e;
  }
  return nullptr;
}

// Endpoint looks names up through the bound method, so m must carry this same name for a second
// call to find the endpoint made here.
HTTPEndpointExpr* HTTPServiceExpr::EndpointFor(std::string_view name, MethodExpr* m) {
  if (HTTPEndpointExpr* e = Endpoint(name)) return e;
  auto* e = New<HTTPEndpointExpr>();
  e->MethodExpr = m;
  e->Service = this;
  HTTPEndpoints.push_back(e);
  return e;
}

HTTPEndpointExpr* HTTPServiceExpr::CanonicalEndpoint() const {
  return Endpoint(CanonicalEndpointName.empty() ? "show" : CanonicalEndpointName);
}

// Null both when no parent is named and when the named one is not bound, so callers treat the two
// alike.
HTTPServiceExpr* HTTPServiceExpr::Parent() const {
  if (ParentName.empty()) return nullptr;
  return RootHttp()->Service(ParentName);
}

// Recurses through the parent: its canonical endpoint's first route asks its own service for full
// paths. With root "/api", parent path "/users", canonical route "/one" and own path "/posts", the
// result is "/api/users/one/posts". Several paths on either side give every combination.
std::vector<std::string> HTTPServiceExpr::FullPaths() const {
  // Parent links are followed through the parents' routes; links that form
  // a cycle would recurse for ever.
  struct Level {
    Level() { ++parentDepth; }
    ~Level() { --parentDepth; }
  } level;
  // The level object is already complete here, so its destructor still runs on the throw and the
  // thread's count returns to what it was.
  if (parentDepth > 1000) throw base::InternalError("HTTP service parents form a cycle at " + HttpServiceName);
  const std::string& rootPath = RootHttp()->Path;
  // Without paths the root path stands alone and the parent is not asked; Finalize later puts "/"
  // in Paths, after which the parent counts.
  if (Paths.empty()) return {gopath::Join(std::vector<std::string_view>{rootPath})};
  std::vector<std::string> out;
  for (const std::string& p : Paths) {
    // A path starting with "//" takes neither the root path nor the parent's paths in front of it.
    if (IsAbsolutePath(p)) {
      out.push_back(gopath::CleanUrlPath(p));
      continue;
    }
    std::vector<std::string> bases;
    if (HTTPServiceExpr* parent = Parent()) {
      HTTPEndpointExpr* ce = parent->CanonicalEndpoint();
      // Only the first route of the canonical endpoint serves as a base. If there is no such
      // endpoint or route, bases stays empty and this path adds nothing to the result.
      if (ce != nullptr && !ce->Routes.empty()) {
        for (const std::string& fp : ce->Routes[0]->FullPaths()) {
          bases.push_back(gopath::Join(std::vector<std::string_view>{fp}));
        }
      }
    } else {
      bases.push_back(rootPath);
    }
    for (const std::string& b : bases) out.push_back(gopath::CleanUrlPath(gopath::Join(b, p)));
  }
  return out;
}

// The service's own errors come first, so one declared there hides an error of the same name on
// the root.
ErrorExpr* HTTPServiceExpr::Error(std::string_view name) const {
  if (ServiceExpr != nullptr) {
    for (ErrorExpr* e : ServiceExpr->Errors) {
      if (e->Name == name) return e;
    }
  }
  return Root().Error(name);
}

HTTPErrorExpr* HTTPServiceExpr::HTTPError(std::string_view name) const {
  for (HTTPErrorExpr* e : HTTPErrors) {
    if (e->Name == name) return e;
  }
  return nullptr;
}

void HTTPServiceExpr::Finalize() {
  if (Paths.empty()) Paths = {"/"};
}

std::string RouteExpr::ExprName() const {
  return gostr::Format("route %s \"%s\" of %s", Method, Path, Endpoint ? Endpoint->ExprName() : "");
}

// An absolute route drops one of its two slashes, so "//health" becomes "/health" whatever the
// service's paths are. Any other route yields one path per full path of its service, and none when
// it is not attached to a service.
std::vector<std::string> RouteExpr::FullPaths() const {
  if (IsAbsolute()) return {gopath::CleanUrlPath(Path.substr(1))};
  std::vector<std::string> out;
  if (Endpoint == nullptr || Endpoint->Service == nullptr) return out;
  for (const std::string& s : Endpoint->Service->FullPaths()) {
    out.push_back(gopath::CleanUrlPath(gopath::Join(s, Path)));
  }
  return out;
}

// Services with several paths repeat the same wildcards, so names already seen are skipped; the
// order of first appearance is kept because PathParams builds its object in it.
std::vector<std::string> RouteExpr::Params() const {
  std::vector<std::string> names;
  for (const std::string& fp : FullPaths()) {
    for (const std::string& w : ExtractHTTPWildcards(fp)) {
      if (std::find(names.begin(), names.end(), w) == names.end()) names.push_back(w);
    }
  }
  return names;
}

std::string HTTPResponseExpr::ExprName() const {
  std::string n = "HTTP response";
  if (Parent != nullptr) n += gostr::Format(" of %s", Parent->ExprName());
  return n;
}

void HTTPResponseExpr::Prepare() {
  if (Headers == nullptr) Headers = NewEmptyMappedAttributeExpr();
}

// Overwrites Parent, so whoever needs the place where the response was declared must read it
// before this call. A declared body gets its required names from svcAtt: for a child "id:ID" the
// name asked about and added is "id". When svcAtt is not an object, the children are all required
// unless it is missing or Empty.
void HTTPResponseExpr::Finalize(HTTPEndpointExpr* a, AttributeExpr* svcAtt) {
  Parent = a;
  if (Body != nullptr) {
    if (Object* o = AsObject(Body->Type)) {
      Object* svcObj = svcAtt ? AsObject(svcAtt->Type) : nullptr;
      std::vector<NamedAttributeExpr> children(o->begin(), o->end());
      for (const auto& nat : children) {
        std::string b = BeforeColon(nat.Name);
        bool required = svcObj != nullptr ? svcAtt->IsRequired(b)
                                          : (svcAtt != nullptr && svcAtt->Type != Empty());
        if (!required) continue;
        if (Body->Validation == nullptr) Body->Validation = New<ValidationExpr>();
        Body->Validation->AddRequired(b);
      }
    }
    // The meta record is shared with the service attribute, not copied, so a later change to it
    // shows in both.
    if (Body->Meta == nullptr && svcAtt != nullptr) Body->Meta = svcAtt->Meta;
  }
  initAttr(Headers, svcAtt);
}

// Clearing bodyOf_ makes the work happen once: further calls return the stored Body. The
// endpoint's derivedCopy_ is handed over so that its responses can share one copy of the result's
// object.
AttributeExpr* HTTPResponseExpr::DerivedBody() {
  if (HTTPEndpointExpr* a = bodyOf_) {
    bodyOf_ = nullptr;
    auto rb = httpResponseBody(a, this, &a->derivedCopy_);
    // The endpoint's finalize checked what could fail.
    if (!rb.ok()) throw base::InternalError(rb.error().message);
    Body = *rb;
    Body->Finalize();
  }
  return Body;
}

// The mark and the shared copy are taken before any body is made, so this scope must begin before
// the first DerivedBody call it is meant to cover. Bodies that exist already are not listed and
// outlive the scope.
TransientResponseBodies::TransientResponseBodies(HTTPEndpointExpr* endpoint)
    : endpoint_(endpoint), mark_(DesignArena().Size()), copy_(endpoint->derivedCopy_) {
  for (HTTPResponseExpr* r : endpoint->Responses) {
    if (r->bodyOf_ == endpoint) pending_.push_back(r);
  }
}

// Everything that could point past the mark is reset before the arena is released: each body is
// null and pending again, and derivedCopy_ is back to the value from before the scope.
TransientResponseBodies::~TransientResponseBodies() {
  for (HTTPResponseExpr* r : pending_) {
    r->Body = nullptr;
    r->bodyOf_ = endpoint_;
  }
  endpoint_->derivedCopy_ = copy_;
  DesignArena().Release(mark_);
}

// Body and Headers are deep copies because Finalize writes into them. Parent is kept as it is,
// since HTTPErrorExpr::Finalize uses it to tell where the error was declared.
HTTPResponseExpr* HTTPResponseExpr::Dup() const {
  auto* r = New<HTTPResponseExpr>();
  r->StatusCode = StatusCode;
  r->Description = Description;
  r->ContentType = ContentType;
  r->Parent = Parent;
  r->Meta = Meta;
  if (Body != nullptr) r->Body = DupAttribute(Body);
  if (Headers != nullptr) r->Headers = DupMappedAtt(Headers);
  return r;
}

// Gives an endpoint its own response to finalize, while the underlying error record stays shared.
HTTPErrorExpr* HTTPErrorExpr::Dup() const {
  auto* e = New<HTTPErrorExpr>();
  e->ErrorExpr = ErrorExpr;
  e->Name = Name;
  e->Response = Response ? Response->Dup() : nullptr;
  return e;
}

void HTTPErrorExpr::Finalize(HTTPEndpointExpr* a) {
  expr::ErrorExpr* found = nullptr;
  // Has to be read before Response->Finalize below, which replaces it with the endpoint. The kind
  // of parent decides where the error is looked up: service, method or root.
  engine::Expression* parent = Response->Parent;
  if (auto* s = dynamic_cast<HTTPServiceExpr*>(parent)) {
    found = s->Error(Name);
  } else if (auto* ep = dynamic_cast<HTTPEndpointExpr*>(parent)) {
    found = ep->MethodExpr ? ep->MethodExpr->Error(Name) : nullptr;
  } else if (dynamic_cast<RootExpr*>(parent) != nullptr) {
    found = Root().Error(Name);
  }
  if (found == nullptr) throw base::InternalError("error record not found for HTTP error " + Name);
  ErrorExpr = found;
  Response->Finalize(a, found->Attribute);
  if (Response->Body == nullptr) {
    auto body = httpErrorResponseBody(a, this);
    if (!body.ok()) {
      Root().RecordFailure(body.error().message);
      return;
    }
    Response->Body = *body;
  }
  // A content type set in the design is kept; otherwise a body that is a result schema lends its
  // identifier.
  if (Response->Body->Type != Empty() && Response->ContentType.empty()) {
    if (auto* rt = TypeAs<ResultSchemaExpr>(Response->Body->Type)) Response->ContentType = rt->Identifier;
  }
}

std::string HTTPEndpointExpr::Name() const { return MethodExpr ? MethodExpr->Name : ""; }
std::string HTTPEndpointExpr::Description() const { return MethodExpr ? MethodExpr->Description : ""; }

std::string HTTPEndpointExpr::ExprName() const {
  std::string name = Name();
  std::string part = name.empty() ? "unnamed HTTP endpoint" : gostr::Format("HTTP endpoint %#v", name);
  if (Service == nullptr) return part;
  return Service->ExprName() + " " + part;
}

// True also for an endpoint with no routes, as all_of is for an empty list; Prepare then inherits
// nothing from the parent's canonical endpoint.
bool HTTPEndpointExpr::HasAbsoluteRoutes() const {
  return std::all_of(Routes.begin(), Routes.end(), [](const RouteExpr* r) { return r->IsAbsolute(); });
}

RouteExpr* HTTPEndpointExpr::AddRoute(std::string method, std::string path) {
  RouteExpr* r = New<RouteExpr>(std::move(method), std::move(path), this);
  Routes.push_back(r);
  return r;
}

// Wildcards come from the full paths, so those of the service and its parents count too. Wildcards
// that the design leaves undeclared get their attribute in Prepare, so before that they lead to
// the error below.
base::Result<MappedAttributeExpr*> HTTPEndpointExpr::PathParams() const {
  AttributeExpr* p = Params ? Params->Attribute() : nullptr;
  Object* o = New<Object>();
  ValidationExpr* v = New<ValidationExpr>();
  for (RouteExpr* r : Routes) {
    for (const std::string& w : r->Params()) {
      AttributeExpr* att = p ? p->Find(w) : nullptr;
      // A wildcard whose parameter is declared with an element name
      // ("id:ID") is not found under its bare name; a null child would only
      // crash the generators later.
      if (att == nullptr) {
        return base::Error{gostr::Format("%s的路由参数%s没有对应的参数属性", ExprName(), w)};
      }
      o->Set(w, att);
      // Params cannot be null here: without it no attribute is found and the error above has
      // already returned.
      if (Params->IsRequired(w)) v->AddRequired(w);
    }
  }
  auto* att = New<AttributeExpr>(o);
  att->Validation = v;
  return NewMappedAttributeExpr(att);
}

MappedAttributeExpr* HTTPEndpointExpr::QueryParams() const {
  std::set<std::string> wildcards;
  for (RouteExpr* r : Routes) {
    for (const std::string& w : r->Params()) wildcards.insert(w);
  }
  Object* o = New<Object>();
  ValidationExpr* v = New<ValidationExpr>();
  if (Params != nullptr) {
    AttributeExpr* p = Params->Attribute();
    auto* po = TypeAs<Object>(p->Type);
    if (po == nullptr) throw base::InternalError("endpoint parameters that are not an object");
    for (const auto& nat : *po) {
      if (wildcards.count(nat.Name)) continue;
      o->Set(nat.Name, nat.Attribute);
      // The child keeps its whole name in the new object, but being required is recorded under the
      // bare one: "limit:Limit" is asked about and added as "limit".
      std::string b = BeforeColon(nat.Name);
      if (Params->IsRequired(b)) v->AddRequired(b);
    }
  }
  auto* att = New<AttributeExpr>(o);
  att->Validation = v;
  return NewMappedAttributeExpr(att);
}

// Meant to run once per endpoint, as a second run would append the service's errors again. Headers
// and parameters are merged into fresh records from the widest scope to the narrowest: API,
// service, parent's canonical endpoint, then the endpoint's own.
void HTTPEndpointExpr::Prepare() {
  HTTPExpr* http = RootHttp();
  MappedAttributeExpr* h = NewEmptyMappedAttributeExpr();
  MappedAttributeExpr* q = NewEmptyMappedAttributeExpr();
  h->Merge(http->Headers);
  q->Merge(http->Params);
  if (Service != nullptr) {
    h->Merge(Service->Headers);
    q->Merge(Service->Params);
  }

  HTTPServiceExpr* parent = Service ? Service->Parent() : nullptr;
  HTTPEndpointExpr* k = parent ? parent->CanonicalEndpoint() : nullptr;
  if (k != nullptr && !HasAbsoluteRoutes()) {
    h->Merge(k->Headers);
    // This needs the parent's canonical endpoint to be prepared already if its routes have
    // undeclared wildcards; otherwise PathParams fails and the failure is recorded.
    auto pp = k->PathParams();
    if (!pp.ok()) {
      Root().RecordFailure(pp.error().message);
    } else {
      q->Merge(*pp);
      std::vector<NamedAttributeExpr> children((*pp)->Obj()->begin(), (*pp)->Obj()->end());
      for (const auto& nat : children) {
        AttributeExpr* att = k->MethodExpr && k->MethodExpr->Payload ? k->MethodExpr->Payload->Find(nat.Name)
                                                                       : nullptr;
        if (att == nullptr || MethodExpr == nullptr || MethodExpr->Payload == nullptr) continue;
        AttributeExpr* payload = MethodExpr->Payload;
        // Empty is shared by the whole design, so the payload gets an object of its own before
        // children are added to it.
        if (payload->Type == Empty()) payload->Type = New<Object>();
        Object* po = AsObject(payload->Type);
        // A child the method declares itself is left alone; a payload that is no object takes
        // none.
        if (po != nullptr && po->Attribute(nat.Name) == nullptr) po->Set(nat.Name, att);
      }
    }
  }

  h->Merge(Headers);
  q->Merge(Params);
  Headers = h;
  Params = q;

  // Wildcards nobody declared become String parameters, so that PathParams finds an attribute for
  // each. Params already points to q, so the merge is seen there.
  for (RouteExpr* r : Routes) {
    for (const std::string& name : r->Params()) {
      if (q->Find(name) != nullptr) continue;
      Object* o = New<Object>();
      o->Set(name, New<AttributeExpr>(&String));
      q->Merge(NewMappedAttributeExpr(New<AttributeExpr>(o)));
    }
  }

  if (Responses.empty()) {
    auto* resp = New<HTTPResponseExpr>();
    bool emptyPayload = MethodExpr && MethodExpr->Payload && MethodExpr->Payload->Type == Empty();
    resp->StatusCode = emptyPayload ? 204 : 200;
    Responses.push_back(resp);
  }

  // Copies are needed because each endpoint finalizes its errors with its own parent and body.
  // They are added before the loops below so that their headers are prepared too.
  if (Service != nullptr) {
    for (HTTPErrorExpr* e : Service->HTTPErrors) HTTPErrors.push_back(e->Dup());
  }

  for (HTTPResponseExpr* r : Responses) r->Prepare();
  for (HTTPErrorExpr* e : HTTPErrors) {
    if (e->Response) e->Response->Prepare();
  }
}

// Parameters and headers are completed before the request body is derived. A recorded failure
// returns at once and leaves the remaining responses and errors unfinalized.
void HTTPEndpointExpr::Finalize() {
  AttributeExpr* payload = MethodExpr ? MethodExpr->Payload : nullptr;
  initAttr(Params, payload);
  initAttr(Headers, payload);

  bool hadBody = Body != nullptr;
  auto body = httpRequestBody(this);
  if (!body.ok()) {
    Root().RecordFailure(body.error().message);
    return;
  }
  Body = *body;
  // Only a body declared in the design is finalized here, which is why hadBody is taken before
  // Body is replaced.
  if (hadBody) Body->Finalize();

  AttributeExpr* result = MethodExpr ? MethodExpr->Result : nullptr;
  // A body made from the result waits for its first reader unless making it
  // renames Empty, whose name the bodies made after it must see as they
  // always did. Asked once: finalizing a response changes no type the
  // result is made of.
  const bool resultMayWait =
      !Responses.empty() && result != nullptr && result->Type != Empty() && !reachesEmpty(result->Type);
  for (HTTPResponseExpr* r : Responses) {
    r->Finalize(this, result);
    // The name is checked now, so a design fails here as it always did.
    const bool later = r->Body == nullptr && resultMayWait;
    if (later) {
      if (auto st = checkHTTPResponseBody(this, r); !st.ok()) {
        Root().RecordFailure(st.error().message);
        return;
      }
      r->bodyOf_ = this;
      continue;
    }
    auto rb = httpResponseBody(this, r);
    if (!rb.ok()) {
      Root().RecordFailure(rb.error().message);
      return;
    }
    r->Body = *rb;
    r->Body->Finalize();
  }

  if (MethodExpr != nullptr) {
    HTTPExpr* http = RootHttp();
    for (expr::ErrorExpr* e : MethodExpr->Errors) {
      // Errors bound on the endpoint or service win; the API-wide HTTP errors only fill in for
      // method errors still without a response. This comes before the last loop so that the copies
      // are finalized as well.
      bool present = std::any_of(HTTPErrors.begin(), HTTPErrors.end(),
                                 [&](const HTTPErrorExpr* he) { return he->Name == e->Name; });
      if (present) continue;
      for (HTTPErrorExpr* he : http->Errors) {
        if (he->Name == e->Name) HTTPErrors.push_back(he->Dup());
      }
    }
  }

  for (HTTPErrorExpr* e : HTTPErrors) e->Finalize(this);
}

// With an object svcAtt, each child is matched by name and is required only if svcAtt requires it.
// With any other type, svcAtt as a whole is the source for each child, and all are required; a
// null svcAtt also makes them required but fills in nothing.
void initAttr(MappedAttributeExpr* ma, AttributeExpr* svcAtt) {
  if (ma == nullptr) return;
  Object* s = svcAtt ? AsObject(svcAtt->Type) : nullptr;
  std::vector<NamedAttributeExpr> children(ma->Obj()->begin(), ma->Obj()->end());
  for (const auto& nat : children) {
    AttributeExpr* source = svcAtt;
    bool required = true;
    if (s != nullptr) {
      source = s->Attribute(nat.Name);
      required = svcAtt->IsRequired(nat.Name);
    }
    AttributeExpr* a = nat.Attribute;
    if (source != nullptr && source->Type != Empty() && a != nullptr) {
      // The type is always taken from the source, while the other fields are filled only where the
      // child has none: a description written on a header stays, but its type becomes that of the
      // payload's child.
      a->Type = source->Type;
      if (a->Description.empty()) a->Description = source->Description;
      if (a->Validation == nullptr) a->Validation = source->Validation;
      if (a->DefaultValue.absent()) a->DefaultValue = source->DefaultValue;
      if (a->ZeroValue.absent()) a->ZeroValue = source->ZeroValue;
      if (a->Meta == nullptr) a->Meta = source->Meta;
    }
    if (required) {
      if (ma->AttributeExpr->Validation == nullptr) ma->AttributeExpr->Validation = New<ValidationExpr>();
      ma->AttributeExpr->Validation->AddRequired(nat.Name);
    }
  }
}

}  // namespace quorvel::dsl::expr
