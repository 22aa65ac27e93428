// The document of a design: information, API-wide settings and errors, one
// path item per full path of every shown route, and the definitions
// collected on the way. Meta keys beginning with "swagger:" hide parts of
// the API, declare tags and add "x-" extension values.
#include <algorithm>

#include <nlohmann/json.hpp>
#include <re2/re2.h>

#include "codegen/golang/goify.h"
#include "pellion/codegen/openapi/builder.h"
#include "platform/config/formats.h"

namespace quorvel::pellion::codegen::openapi {

namespace config = ::quorvel::platform::config;
namespace expr = ::quorvel::dsl::expr;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using yaml::Value;

constexpr const char* kExtensionPrefix = "swagger:extension:";

// The first value of a meta key, or "" when the key is missing or empty.
const std::vector<std::string>* MetaValues(const expr::MetaExpr* meta, const std::string& key) {
  // Null stands for a null map, a missing key and a key without values alike, so a caller that
  // gets a pointer may take front() at once.
  if (meta == nullptr) return nullptr;
  auto it = meta->find(key);
  if (it == meta->end() || it->second.empty()) return nullptr;
  return &it->second;
}

// Only a first value of exactly "false" hides something; a missing key or another text leaves it
// shown.
bool Hidden(const expr::MetaExpr* meta) {
  const auto* v = MetaValues(meta, "swagger:generate");
  return v != nullptr && v->front() == "false";
}

// A service is hidden by its HTTP meta or by the meta of the service it exposes; either one is
// enough.
bool ServiceShown(const expr::HTTPServiceExpr* s) {
  if (Hidden(s->Meta)) return false;
  return s->ServiceExpr == nullptr || !Hidden(s->ServiceExpr->Meta);
}

bool EndpointShown(const expr::HTTPEndpointExpr* e) {
  if (Hidden(e->Meta)) return false;
  return e->MethodExpr == nullptr || !Hidden(e->MethodExpr->Meta);
}

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part. The
// count of parts is therefore the count of separators plus one, which tagsFromExpr relies on.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t i = s.find(sep, start);
    parts.push_back(s.substr(start, i == std::string::npos ? std::string::npos : i - start));
    if (i == std::string::npos) return parts;
    start = i + 1;
  }
}

// Each wildcard of the base path written as "/{name}".
std::string RewriteWildcards(const std::string& path) {
  std::string out = path;
  RE2::GlobalReplace(&out, expr::HTTPWildcardRegex(), "/{\\1}");
  return out;
}

}  // namespace

Extensions extensionsFromExprWithPrefix(const expr::MetaExpr* meta, std::string prefix) {
  Extensions ext;
  if (meta == nullptr) return ext;
  // The closing colon makes the match end at a whole key segment, so a prefix "a:b" does not take
  // in the key "a:bc:x-d".
  if (prefix.empty() || prefix.back() != ':') prefix += ":";
  for (const auto& [key, values] : *meta) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = key.substr(prefix.size());
    // The rest must be a single segment starting with "x-": "swagger:extension:x-foo" gives
    // "x-foo", while "swagger:extension:x-foo:bar" is passed over. Only the first value of a key
    // is used.
    if (rest.find(':') != std::string::npos || rest.compare(0, 2, "x-") != 0 || values.empty()) continue;
    // A value that is not JSON, or nests too deeply to be read as a value,
    // stays the text as written.
    Value value(values.front());
    // Parsing without exceptions marks bad input as discarded. The text true is thus read as a
    // JSON value, while plain words fail to parse and keep the text set above.
    const nlohmann::json j = nlohmann::json::parse(values.front(), nullptr, /*allow_exceptions=*/false);
    if (!j.is_discarded()) {
      if (auto read = config::FromJson(j); read.ok()) value = std::move(*read);
    }
    ext[rest] = std::move(value);
  }
  return ext;
}

std::vector<TagPtr> tagsFromExpr(const expr::MetaExpr* meta) {
  std::vector<TagPtr> tags;
  if (meta == nullptr) return tags;
  // The meta map keeps its keys in code-point order already.
  for (const auto& [key, values] : *meta) {
    const std::vector<std::string> parts = Split(key, ':');
    // Exactly three parts declare a tag: "swagger:tag:Users" does, while "swagger:tag:Users:desc"
    // has four and is only looked up below as a detail of that tag.
    if (parts.size() != 3 || parts[0] != "swagger" || parts[1] != "tag") continue;
    auto tag = std::make_shared<Tag>();
    tag->Name = parts[2];
    if (const auto* d = MetaValues(meta, key + ":desc")) tag->Description = d->front();
    const auto* url = MetaValues(meta, key + ":url");
    const auto* urlDesc = MetaValues(meta, key + ":url:desc");
    // Either key alone is enough to create the record; the other field then keeps its default.
    if (url != nullptr || urlDesc != nullptr) {
      tag->ExternalDocs = std::make_shared<ExternalDocs>();
      if (url != nullptr) tag->ExternalDocs->URL = url->front();
      if (urlDesc != nullptr) tag->ExternalDocs->Description = urlDesc->front();
    }
    tag->Extensions = extensionsFromExprWithPrefix(meta, key + ":extension:");
    tags.push_back(tag);
  }
  return tags;
}

std::vector<std::string> tagNamesFromExpr(const std::vector<const expr::MetaExpr*>& metas) {
  std::vector<std::string> names;
  for (const auto* meta : metas) {
    for (const auto& t : tagsFromExpr(meta)) names.push_back(t->Name);
  }
  return names;
}

// A single absolute route among the shown services makes NewV2 drop the base path for the whole
// document.
bool hasAbsoluteRoutes(expr::RootExpr* root) {
  if (root == nullptr || root->API == nullptr || root->API->HTTP == nullptr) return false;
  for (const auto* s : root->API->HTTP->Services) {
    if (!ServiceShown(s)) continue;
    for (const auto* e : s->HTTPEndpoints) {
      // Only the endpoint's own meta counts here, not its method's.
      if (Hidden(e->Meta)) continue;
      for (const auto* r : e->Routes) {
        if (r->IsAbsolute()) return true;
      }
    }
  }
  return false;
}

std::map<std::string, SecurityDefinitionPtr> securitySpecFromExpr(expr::RootExpr*) { return {}; }

// Adds one operation per full path of the route to the document. Parameters, responses and body
// are built anew for each path, since the path parameters depend on it. Schema definitions met on
// the way are collected in the process-wide table, not here.
void buildPathFromExpr(V2& doc, expr::RootExpr* root, expr::RouteExpr* route, const std::string& basePath) {
  expr::HTTPEndpointExpr* e = route->Endpoint;
  expr::HTTPServiceExpr* s = e->Service;
  const std::string svcName = s->Name();
  expr::MethodExpr* m = e->MethodExpr;
  expr::APIExpr* api = root->API;

  std::vector<std::string> tagNames = tagNamesFromExpr({s->Meta, e->Meta});
  // Without declared tags the operations are grouped under the service's name.
  if (tagNames.empty()) tagNames = {svcName};

  // The position of the route within its endpoint tells the operation IDs of several routes apart.
  const auto routeIt = std::find(e->Routes.begin(), e->Routes.end(), route);
  const size_t routeIndex = static_cast<size_t>(routeIt - e->Routes.begin());
  const std::string rewrittenBase = RewriteWildcards(basePath);

  for (const std::string& fullPath : route->FullPaths()) {
    std::vector<ParameterPtr> params = paramsFromExpr(e->Params, fullPath);
    for (auto& p : paramsFromHeaders(e)) params.push_back(p);

    std::map<std::string, ResponsePtr> responses;
    std::vector<std::string> produces;
    for (auto* r : e->Responses) {
      // Responses are keyed by status code as text, so the last one built for a code stays. Errors
      // are handled after the normal responses and replace one with the same code.
      responses[std::to_string(r->StatusCode)] = responseSpecFromExpr(&doc, root, r, svcName);
      // Collects each content type once, in the order of first use.
      if (!r->ContentType.empty() &&
          std::find(produces.begin(), produces.end(), r->ContentType) == produces.end()) {
        produces.push_back(r->ContentType);
      }
    }
    for (const auto* err : e->HTTPErrors) {
      if (err->Response == nullptr) continue;
      responses[std::to_string(err->Response->StatusCode)] = responseSpecFromExpr(&doc, root, err->Response, svcName);
    }

    std::vector<std::string> consumes;
    if (e->MultipartRequest) consumes = {"multipart/form-data"};

    // The shared Empty type means that there is no body; it is recognised by its address, not by
    // its name.
    if (e->Body != nullptr && e->Body->Type != nullptr &&
        e->Body->Type != static_cast<expr::DataType*>(expr::Empty())) {
      auto body = std::make_shared<Parameter>();
      body->Name = e->Body->Type->Name();
      body->In = e->MultipartRequest ? "formData" : "body";
      body->Description = e->Body->Description;
      body->Required = true;
      body->Schema = AttributeTypeSchemaWithPrefix(api, e->Body, ::quorvel::codegen::golang::Goify(svcName, true));
      params.push_back(body);
    }

    std::string opId = svcName + "#" + (m ? m->Name : std::string());
    // The first route has no suffix. For a service calc with a method add, the routes get
    // "calc#add", "calc#add#1" and so on.
    if (routeIndex > 0) opId += "#" + std::to_string(routeIndex);

    auto op = std::make_shared<Operation>();
    op->Tags = tagNames;
    op->Summary = m ? m->Description : "";
    op->Description = op->Summary;
    if (m != nullptr && m->Docs != nullptr) {
      op->ExternalDocs = std::make_shared<ExternalDocs>(ExternalDocs{m->Docs->Description, m->Docs->URL});
    }
    op->OperationID = opId;
    op->Parameters = std::move(params);
    op->Consumes = std::move(consumes);
    op->Produces = std::move(produces);
    op->Responses = std::move(responses);
    op->Schemes = {"http"};
    op->Extensions = extensionsFromExprWithPrefix(m ? m->Meta : nullptr, kExtensionPrefix);

    std::string key = fullPath;
    if (key.empty()) key = "/";
    // Path keys are relative to the document's base path: with the base "/v1", the path
    // "/v1/users" becomes "/users". An empty base matches but removes nothing, and "/" is left out
    // because removing it would take away the leading slash.
    if (rewrittenBase != "/" && key.compare(0, rewrittenBase.size(), rewrittenBase) == 0) {
      key = key.substr(rewrittenBase.size());
    }

    PathPtr path;
    // The paths map also holds the "x-" extension values of services, so an entry is reused only
    // if it really is a path item. Reuse lets routes with different methods share one path.
    auto it = doc.Paths.find(key);
    if (it != doc.Paths.end()) {
      if (auto* p = std::get_if<PathPtr>(&it->second)) path = *p;
    }
    if (!path) {
      path = std::make_shared<Path>();
      doc.Paths[key] = path;
    }
    const std::string& method = route->Method;
    if (method == "GET") path->Get = op;
    else if (method == "PUT") path->Put = op;
    else if (method == "HEAD") path->Head = op;
    else if (method == "POST") path->Post = op;
    else if (method == "PATCH") path->Patch = op;
    else if (method == "DELETE") path->Delete = op;
    else if (method == "OPTIONS") path->Options = op;
    // The path item takes its extensions from the endpoint's meta, whereas the operation above
    // takes them from the method's.
    path->Extensions = extensionsFromExprWithPrefix(e->Meta, kExtensionPrefix);
  }
}

// Builds the whole document in one pass: general settings, API errors, the paths of shown
// endpoints, and last the definitions those steps collected. It works on process-wide tables that
// it empties first, so two builds must not overlap.
std::shared_ptr<V2> NewV2(expr::RootExpr* root) {
  if (root == nullptr) return nullptr;
  Definitions().clear();
  ForgetBuiltResults();
  ForgetSharedLeaves();

  expr::APIExpr* api = root->API;
  expr::HTTPExpr* http = api ? api->HTTP : nullptr;
  const expr::MetaExpr* apiMeta = api ? api->Meta : nullptr;
  expr::ProjectExpr* project = root->Project;

  std::vector<TagPtr> tags = tagsFromExpr(apiMeta);
  std::string basePath = http ? http->Path : "";
  // Must come before the base path is used for the API parameters and the path keys: once it is
  // empty, the paths are written in full and relative and absolute routes can stand side by side.
  if (hasAbsoluteRoutes(root)) basePath.clear();

  std::map<std::string, ParameterPtr> apiParams;
  for (auto& p : paramsFromExpr(http ? http->Params : nullptr, basePath)) apiParams[p->Name] = p;

  auto doc = std::make_shared<V2>();
  doc->Swagger = "2.0";
  doc->Info = std::make_shared<Info>();
  if (project != nullptr) {
    doc->Info->Title = project->Title;
    doc->Info->Description = project->Description;
    if (project->Contact != nullptr) doc->Info->Contact = *project->Contact;
    if (project->License != nullptr) doc->Info->License = *project->License;
    doc->Info->Version = project->Version;
    if (project->Docs != nullptr) {
      doc->ExternalDocs = std::make_shared<ExternalDocs>(ExternalDocs{project->Docs->Description, project->Docs->URL});
    }
  }
  // Set outside the project block, because these extensions come from the API's meta and apply
  // without a project too.
  doc->Info->Extensions = extensionsFromExprWithPrefix(apiMeta, kExtensionPrefix);
  doc->BasePath = basePath;
  if (http != nullptr) {
    doc->Consumes = http->Consumes;
    doc->Produces = http->Produces;
  }
  doc->Parameters = std::move(apiParams);
  doc->Tags = std::move(tags);
  doc->SecurityDefinitions = securitySpecFromExpr(root);

  if (http != nullptr) {
    for (const auto* err : http->Errors) {
      if (err->Response == nullptr) continue;
      // API-wide errors are keyed by error name, unlike the responses of an operation, which are
      // keyed by status code.
      doc->Responses[err->Name] = responseSpecFromExpr(doc.get(), root, err->Response, "");
    }
    for (auto* s : http->Services) {
      if (!ServiceShown(s)) continue;
      // Service extensions go straight into the paths map, next to the path items.
      for (auto& [k, v] : extensionsFromExprWithPrefix(s->Meta, kExtensionPrefix)) doc->Paths[k] = v;
      for (auto* e : s->HTTPEndpoints) {
        if (!EndpointShown(e)) continue;
        // Each response body is a deep copy of a result, read here into the
        // document's own records; let go of it before the next endpoint's.
        expr::TransientResponseBodies bodies(e);
        for (auto* r : e->Routes) buildPathFromExpr(*doc, root, r, basePath);
        // Has to run while bodies is still in scope: the built results are remembered by
        // attribute, and these attributes go away when the scope ends.
        ForgetBuiltResults();
      }
    }
  }

  // Runs after every path and response is built, since those steps fill the table. Media and links
  // are removed from the definitions themselves; nodes that have neither are not touched.
  for (auto& [name, node] : Definitions()) {
    if (node->Extras().Media != nullptr || !node->Extras().Links.empty()) {
      node->MutableExtras().Media = nullptr;
      node->MutableExtras().Links.clear();
      node->DropEmptyExtras();
    }
    // The document holds the same node as the table, not a copy; a later build clears only the
    // table's own entries.
    doc->Definitions[name] = node;
  }
  ForgetSharedLeaves();
  return doc;
}

}  // namespace quorvel::pellion::codegen::openapi
