/*
 * Builds the HTTP side of the design from the files in api/http. Parse takes the files one by one;
 * each names a service already in the root, gets an HTTP service with a base path, and has its
 * endpoints filled in place with params, body, route and responses. Services and their methods
 * must therefore be read before this parser runs, as must the schemas its attributes name. The
 * first error ends the whole parse, and what was added to the model until then is not taken back.
 */
#include "dsl/parser/http_api_parser.h"

#include <array>
#include <climits>
#include <string>

#include "dsl/expr/arena.h"
#include "dsl/expr/root.h"
#include "dsl/parser/attribute_reader.h"
#include "dsl/parser/reader_support.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using ::quorvel::platform::gostr::Format;

// Puts the file's entry name in front, since what names only the field.
base::Error HttpApiError(const std::string& entry, const std::string& what) {
  return base::Error{"http api:" + entry + "的" + what};
}

// An empty list is valid and still has an effect: the endpoint gets its Params object and the
// empty body.
base::Status ReadParams(const yaml::Node& list, const std::string& entry, expr::HTTPEndpointExpr* endpoint) {
  if (!list.IsList()) return HttpApiError(entry, Format("params字段不能转换为预期的%s类型", kGoList));
  expr::MappedAttributeExpr* p = params(endpoint);
  for (const yaml::Node& item : list.AsList()) {
    if (!item.IsMap()) return HttpApiError(entry, Format("params字段的某个attribute不能转换为预期的%s类型", kGoItemMap));
    if (auto st = ReadAttributeItem(item, p->Obj()); !st.ok()) return st;
    // ReadAttributeItem writes straight into the underlying object and knows nothing of the
    // mapping around it, so the mapping is renewed after each item.
    p->Remap();
  }
  endpoint->Body = expr::New<expr::AttributeExpr>(expr::Empty());
  return base::Ok();
}

// Body items are checked only; they enter the model nowhere.
base::Status CheckBody(const yaml::Node& list, const std::string& entry, expr::HTTPEndpointExpr* endpoint) {
  if (!list.IsList()) return HttpApiError(entry, Format("body字段不能转换为预期的%s类型", kGoList));
  for (const yaml::Node& item : list.AsList()) {
    if (!item.IsMap()) return HttpApiError(entry, Format("body字段的某个attribute不能转换为预期的%s类型", kGoItemMap));
    const yaml::Node* name = Field(item, "name");
    if (name == nullptr) return HttpApiError(entry, "每个endpoint字段的body字段的每个attribute必须有一个name属性");
    AttributeMetadata record;
    // Read leniently so that the type and required messages below can name the attribute. Whether
    // the name is a string is checked last, so with several mistakes in one item those of type and
    // required are reported first.
    record.name = LenientText(name);
    if (const yaml::Node* type = Field(item, "type")) {
      if (!type->IsMap()) {
        return base::Error{Format("attribute(%s)的type字段不能转换为预期的%s类型", record.name, kGoItemMap)};
      }
      record.type = type;
    }
    if (const yaml::Node* required = Field(item, "required"); required && !required->IsNull()) {
      record.required = required;
    }
    // Unlike params, a body item may have a type map that names no type. The null type passes, and
    // loadValidation then has nothing to do.
    auto type = extractDataTypeFromAttributeMetadata(record);
    if (!type.ok()) return type.error();
    // A throwaway on the stack: it lets loadValidation check the required flag by the same rules
    // as for real attributes, and is dropped after each item.
    expr::AttributeExpr scratch(*type);
    if (auto st = loadValidation(&scratch, record); !st.ok()) return st;
    if (!name->IsString()) {
      return HttpApiError(entry, Format("body字段的attribute的name字段不能转换为预期的%s类型", kGoString));
    }
  }
  endpoint->Body = expr::New<expr::AttributeExpr>(expr::Empty());
  return base::Ok();
}

// Responses are appended in file order, and two with the same code are both kept. An item without
// code counts as 200.
base::Status ReadResponses(const yaml::Node& list, const std::string& entry, expr::HTTPEndpointExpr* endpoint) {
  if (!list.IsList()) return HttpApiError(entry, Format("responses字段不能转换为预期的%s类型", kGoList));
  for (const yaml::Node& item : list.AsList()) {
    if (!item.IsMap()) return HttpApiError(entry, Format("responses字段的某一项不能转换为预期的%s类型", kGoItemMap));
    int code = 200;
    if (const yaml::Node* v = Field(item, "code")) {
      // The range is checked before the cast to int: 3000000000 is an integer in YAML but is
      // refused here instead of being changed by the narrowing.
      if (!v->IsInt() || v->AsInt() < INT_MIN || v->AsInt() > INT_MAX) {
        return HttpApiError(entry, Format("responses字段的code不能转换为预期的%s类型", kGoInt));
      }
      code = static_cast<int>(v->AsInt());
    }
    std::string description;
    if (const yaml::Node* v = Field(item, "description")) {
      if (!v->IsString()) {
        return HttpApiError(entry, Format("responses字段的description不能转换为预期的%s类型", kGoString));
      }
      description = v->AsString();
    }
    auto* response = expr::New<expr::HTTPResponseExpr>();
    response->StatusCode = code;
    response->Description = description;
    response->Parent = endpoint;
    endpoint->Responses.push_back(response);
  }
  return base::Ok();
}

// The method has to belong to the given service, since the endpoint is built around it. Params and
// body are optional and both leave the endpoint with an empty body; the route is mandatory, and
// its absence is noticed only after these two were read.
base::Status ReadEndpoint(const yaml::Node& item, const std::string& entry, expr::ServiceExpr* service,
                          expr::HTTPServiceExpr* httpService) {
  if (!item.IsMap()) return HttpApiError(entry, Format("endpoints字段的某一项不能转换为预期的%s类型", kGoItemMap));
  const yaml::Node* methodName = Field(item, "method");
  if (methodName == nullptr) return HttpApiError(entry, "每个endpoint必须有一个method属性");
  if (!methodName->IsString()) {
    return HttpApiError(entry, Format("endpoint的method字段不能转换为预期的%s类型", kGoString));
  }
  const std::string name(methodName->AsString());
  expr::MethodExpr* method = service->Method(name);
  if (method == nullptr) return base::Error{Format("解析http api:%s错误，无效的method:%s", entry, name)};
  expr::HTTPEndpointExpr* endpoint = httpService->EndpointFor(name, method);

  if (const yaml::Node* v = Field(item, "params")) {
    if (auto st = ReadParams(*v, entry, endpoint); !st.ok()) return st;
  }
  if (const yaml::Node* v = Field(item, "body")) {
    if (auto st = CheckBody(*v, entry, endpoint); !st.ok()) return st;
  }
  const yaml::Node* route = Field(item, "route");
  if (route == nullptr) return HttpApiError(entry, "每个endpoint字段必须有一个route属性");
  auto r = extractRouteExprFromRouteMetadata(*route);
  // The route reader doesn't know the file, so its message is wrapped with the entry name here.
  if (!r.ok()) return HttpApiError(entry, r.error().message);
  (*r)->Endpoint = endpoint;
  // The route comes without an endpoint and is tied to this one before it is added.
  endpoint->Routes.push_back(*r);
  if (const yaml::Node* v = Field(item, "responses")) {
    if (auto st = ReadResponses(*v, entry, endpoint); !st.ok()) return st;
  }
  return base::Ok();
}

// The order matters: the service is resolved first because the HTTP service is made for it, and
// the base path is stored before the endpoints are read.
base::Status ReadHttpApiFile(expr::RootExpr& root, const std::string& folder, const std::string& entry) {
  auto doc = ReadDocument(folder, entry);
  if (!doc.ok()) return base::Error{"http api:" + entry + " Error:" + doc.error().message};
  const std::string serviceName = LenientText(Lookup(**doc, "metadata.service"));
  expr::ServiceExpr* service = root.Service(serviceName);
  if (service == nullptr) return base::Error{Format("解析http api(%s)错误，无效的service:%s", entry, serviceName)};
  expr::HTTPExpr* http = root.API->HTTP;
  expr::HTTPServiceExpr* httpService = http->ServiceFor(service, entry);

  const yaml::Node* path = Lookup(**doc, "metadata.path");
  if (path == nullptr || !path->IsString()) {
    return HttpApiError(entry, Format("metadata.path字段不能转换为预期的%s类型", kGoString));
  }
  // A temporary route without method or endpoint, made only to ask IsAbsolute about the path.
  expr::RouteExpr probe("", std::string(path->AsString()), nullptr);
  if (!probe.IsAbsolute()) {
    // A path that is not absolute must not repeat a wildcard of the API's own path: if both have
    // one called "id", the file is refused. An absolute path skips this comparison.
    const std::vector<std::string> own = expr::ExtractHTTPWildcards(path->AsString());
    for (const std::string& w : expr::ExtractHTTPWildcards(http->Path)) {
      for (const std::string& o : own) {
        if (o == w) return base::Error{Format("重复的通配符 \"%s\" 存在metadata.path字段", w)};
      }
    }
  }
  httpService->Paths.emplace_back(path->AsString());

  const yaml::Node* endpoints = Lookup(**doc, "metadata.endpoints");
  if (endpoints == nullptr || !endpoints->IsList()) {
    return base::Error{Format("http api:%s的metadata.endpoints字段不能转换为预期的%s类型", entry, kGoList)};
  }
  // The service is taken again from the HTTP service: a name met before
  // keeps its first binding.
  expr::ServiceExpr* bound = httpService->ServiceExpr ? httpService->ServiceExpr : service;
  for (const yaml::Node& item : endpoints->AsList()) {
    if (auto st = ReadEndpoint(item, entry, bound, httpService); !st.ok()) return st;
  }
  return base::Ok();
}

}  // namespace

// The table's order decides, not the order in the document: with get "/a" and post "/b" the result
// is POST "/b". Values that are overwritten later are still checked, so a non-text get fails even
// beside a valid post. With none of the nine keys the route has an empty method and an empty path.
platform::base::Result<expr::RouteExpr*> extractRouteExprFromRouteMetadata(const yaml::Node& route) {
  static const std::array<std::pair<const char*, const char*>, 9> kMethods = {{
      {"get", "GET"},
      {"head", "HEAD"},
      {"post", "POST"},
      {"put", "PUT"},
      {"delete", "DELETE"},
      {"options", "OPTIONS"},
      {"trace", "TRACE"},
      {"connect", "CONNECT"},
      {"patch", "PATCH"},
  }};
  if (!route.IsMap()) return base::Error{Format("route字段不能转换为预期的%s类型", kGoItemMap)};
  std::string method, path;
  for (const auto& [key, upper] : kMethods) {
    const yaml::Node* v = Field(route, key);
    if (v == nullptr) continue;
    if (!v->IsString()) return base::Error{Format("route的%s字段不能转换为预期的%s类型", key, kGoString)};
    method = upper;
    path = v->AsString();
  }
  return expr::New<expr::RouteExpr>(method, path, nullptr);
}

// What is made here is stored in its owner, so later calls return the same object and additions
// build up. A null argument fails all the casts and gives null.
expr::MappedAttributeExpr* params(engine::Expression* e) {
  if (auto* s = dynamic_cast<expr::HTTPServiceExpr*>(e)) {
    if (s->Params == nullptr) s->Params = expr::NewEmptyMappedAttributeExpr();
    return s->Params;
  }
  if (auto* ep = dynamic_cast<expr::HTTPEndpointExpr*>(e)) {
    if (ep->Params == nullptr) ep->Params = expr::NewEmptyMappedAttributeExpr();
    return ep->Params;
  }
  if (auto* m = dynamic_cast<expr::MappedAttributeExpr*>(e)) return m;
  // The argument only selects this case; the params come from the global root, not from e.
  if (dynamic_cast<expr::RootExpr*>(e) != nullptr) {
    expr::HTTPExpr* http = expr::Root().API->HTTP;
    if (http->Params == nullptr) http->Params = expr::NewEmptyMappedAttributeExpr();
    return http->Params;
  }
  return nullptr;
}

base::Status HttpApiParser::Parse() {
  expr::RootExpr& root = expr::Root();
  const std::string folder = ReadingPackageFolder() + "/api/http";
  auto entries = ListFolder(folder);
  if (!entries.ok()) return entries.error();
  // Sub-folders are skipped, so only files directly in api/http count. EntryName's result, not the
  // full file name, is used both to read the document and in the error messages.
  for (const Entry& entry : **entries) {
    if (entry.isFolder) continue;
    if (auto st = ReadHttpApiFile(root, folder, EntryName(entry.name)); !st.ok()) return st;
  }
  // No other reader names an HTTP API file.
  LetGo(folder);
  return base::Ok();
}

}  // namespace quorvel::dsl::parser
