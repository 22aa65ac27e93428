/*
 * Turns an endpoint's paths, query and payload into the Scala text of its route: matchers, names
 * for the extracted values, the expression that fills each payload field, and a sample path for
 * the tests. ReadingOf does the main work and lets the path give a field first, then the query,
 * then the request body. The base path is handled apart, by the prefix functions for the route and
 * by CleanPath for the test request. All of them split paths with Segments and recognise wildcards
 * with Wildcard, which keeps a route and its sample request in step. Failures come back as
 * results, and no state is kept between calls.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "codegen/policy/policy.h"
#include "codegen/scala/section/source_header.h"
#include "kindrel/codegen/generator/http/codefiles/common/codefiles.h"
#include "codegen/scala/name_scope.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::http::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace scala = ::quorvel::codegen::scala;
namespace policy = ::quorvel::codegen::policy;

// A null source is no error and gives an empty object, so callers can dereference the pointer
// after a successful result without a null check.
base::Result<expr::Object*> Flatten(expr::Object* source) {
  auto* flat = expr::New<expr::Object>();
  if (source == nullptr) return flat;
  if (auto st = expr::FlatObjectInMostName(flat, source); !st) return st.error();
  return flat;
}

// The whole name must match: with "Order", "createOrder" is a create, while "createOrders" and
// "getOrderById" have no role and are routed by their own path.
std::string Role(const expr::MethodExpr* method, const std::string& serviceFirstUpper) {
  for (const char* role : {"create", "update", "remove", "get", "list"}) {
    if (method->Name == role + serviceFirstUpper) return role;
  }
  return "";
}

namespace {

// The identifier a route test puts in place of a wildcard read as a UUID or
// as any text.
constexpr const char* kSampleId = "00000000-0000-0000-0000-000000000000";

// Empty segments are dropped, so leading, doubled and trailing slashes don't count:
// "/orders//{id}/" gives "orders" and "{id}", and both "" and "/" give nothing.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The name of a segment written "{name}", else empty.
std::string Wildcard(const std::string& segment) {
  // The size test leaves "{}" a literal segment, since it holds no name to bind.
  if (segment.size() > 2 && segment.front() == '{' && segment.back() == '}') return segment.substr(1, segment.size() - 2);
  return "";
}

// What makes a value of the Scala type from a text: a suffix to the text;
// none for the types that no text gives.
std::optional<std::string> FromText(const std::string& type) {
  // An empty suffix means the text can be used as it is and differs from nullopt, which means no
  // conversion exists. Callers must test the optional and not the string.
  if (type == "String") return "";
  if (type == "Int") return ".toInt";
  if (type == "Long") return ".toLong";
  if (type == "Double") return ".toDouble";
  if (type == "Float") return ".toFloat";
  if (type == "Boolean") return ".toBoolean";
  if (type == "Byte") return ".toByte";
  return std::nullopt;
}

std::string Literal(const std::string& text) { return "\"" + policy::ScalaStringText(text) + "\""; }

// A wildcard of a path of its own: the matcher, the type it extracts and a
// sample of the text it matches.
struct WildcardMatch {
  // The type is what the matcher hands to the route, which may differ from the field's: a Float is
  // matched as a String and converted afterwards.
  const char* matcher;
  const char* type;
  std::string sample;
};

WildcardMatch MatchOf(const std::string& type) {
  if (type == "Int") return {"IntNumber", "Int", "1"};
  if (type == "Long") return {"LongNumber", "Long", "1"};
  if (type == "Double") return {"DoubleNumber", "Double", "1.0"};
  // Float, Boolean and Byte are taken as text segments, with a sample that the later conversion
  // can parse.
  if (type == "Float") return {"Segment", "String", "1.0"};
  if (type == "Boolean") return {"Segment", "String", "true"};
  if (type == "Byte") return {"Segment", "String", "1"};
  return {"Segment", "String", kSampleId};
}

}  // namespace

// For example "/api/{tenant}" gives "api" / Segment. Without segments the result is an empty Scala
// string literal, so the text is still a valid expression.
std::string PrefixMatcher(const std::string& basePath) {
  std::string out;
  for (const std::string& segment : Segments(basePath)) {
    out += (out.empty() ? "" : " / ") + (Wildcard(segment).empty() ? Literal(segment) : std::string("Segment"));
  }
  return out.empty() ? "\"\"" : out;
}

std::string PrefixDirective(const std::string& basePath) {
  // Neutral consumes nothing and rawPathPrefix doesn't ask for a slash, so the leading slash is
  // left for the pathSingleSlash that EndDirective gives in the same case.
  if (Segments(basePath).empty()) return "rawPathPrefix(Neutral) {";
  // The base path's wildcards are matched as texts and named after
  // themselves for the endpoints inside.
  std::vector<std::string> binders;
  // Each Segment in the prefix matcher extracts one value, so there must be just as many names, in
  // the same order. Both sides rely on Wildcard for that.
  for (const std::string& segment : Segments(basePath)) {
    const std::string w = Wildcard(segment);
    if (!w.empty()) binders.push_back(policy::ScalaBinder(w));
  }
  std::string out = "pathPrefix(" + PrefixMatcher(basePath) + ") {";
  if (binders.size() == 1) out += " " + binders.front() + " =>";
  if (binders.size() > 1) {
    std::string list;
    for (const std::string& b : binders) list += (list.empty() ? "" : ", ") + b;
    out += " (" + list + ") =>";
  }
  return out;
}

// At the root the request's slash is still unmatched; after a prefix nothing should be left.
std::string EndDirective(const std::string& basePath) { return Segments(basePath).empty() ? "pathSingleSlash" : "pathEnd"; }

std::string CleanPath(const std::string& basePath, const expr::ServiceExpr* service) {
  std::string out;
  for (const std::string& segment : Segments(basePath)) {
    const std::string w = Wildcard(segment);
    if (w.empty()) {
      out += "/" + segment;
      continue;
    }
    // A sample the payload fields of that name read from the text.
    std::string type = "String";
    // The first method whose payload has a field of the wildcard's name decides the sample: with a
    // Long field, "/tenants/{tenantId}" becomes "/tenants/1". A payload that can't be read is
    // passed over here, and a null service leaves the type String.
    for (expr::MethodExpr* method : service != nullptr ? service->Methods : std::vector<expr::MethodExpr*>{}) {
      auto payload = fields::PayloadFields(method);
      const fields::Field* f = payload ? fields::Find(*payload, w) : nullptr;
      if (f != nullptr) {
        type = fields::WithoutOption(f->Type);
        break;
      }
    }
    out += "/" + MatchOf(type).sample;
  }
  return out;
}

// Collects expressions by field name from base path, route path and query, then walks the payload
// once to settle each field. A later path value replaces an earlier one, but a query value never
// replaces a path value.
base::Result<EndpointReading> ReadingOf(const expr::HTTPEndpointExpr* endpoint, const std::string& serviceName,
                                        const std::string& basePath) {
  EndpointReading r;
  expr::MethodExpr* method = endpoint->MethodExpr;
  auto payload = fields::PayloadFields(method);
  if (!payload) return payload.error();
  const std::string role = Role(method, layout::FirstUpper(serviceName));
  const std::string path = endpoint->Routes.empty() ? "" : endpoint->Routes.front()->Path;
  std::map<std::string, std::string> values;
  // The value of field f made from an expression of type `from`, when that
  // type can give it.
  auto give = [&](const fields::Field& f, const std::string& expr, const std::string& from) {
    // The match is made on the type inside an Option, and the result is then converted to the
    // field's full type. A text meant for an Option[Int] field gets .toInt first. If no conversion
    // exists, nothing is stored and the field falls to the query or the body.
    const std::string inner = fields::WithoutOption(f.Type);
    std::optional<std::string> value;
    if (from == inner) {
      value = expr;
    } else if (from == "String") {
      if (auto suffix = FromText(inner)) value = expr + *suffix;
    }
    if (value) values[f.Name] = *fields::Converted(*value, inner, f.Type);
  };
  for (const std::string& segment : Segments(basePath)) {
    const std::string w = Wildcard(segment);
    if (const fields::Field* f = w.empty() ? nullptr : fields::Find(*payload, w)) give(*f, policy::ScalaBinder(w), "String");
  }
  if (role == "get" || role == "update" || role == "remove") {
    // The identifier after the base path goes to the field the route's
    // wildcard names, else to the entity's identifier.
    const std::string id = policy::ScalaIdentifier(serviceName + "Id");
    // Left unescaped on purpose, since the test has to resolve it to its own variable of that
    // name.
    r.SamplePath = "/${" + id + "}";
    const fields::Field* target = nullptr;
    for (const std::string& segment : Segments(path)) {
      const std::string w = Wildcard(segment);
      if (!w.empty() && target == nullptr) target = fields::Find(*payload, w);
    }
    // Reached when no wildcard of the route names a payload field, for example when the path says
    // {id} and the payload says orderId.
    if (target == nullptr) target = fields::Find(*payload, serviceName + "Id");
    if (target != nullptr) give(*target, id + ".toString", "String");
  } else if (role != "create" && role != "list") {
    std::string matcher;
    std::vector<std::string> binders;
    std::string sample;
    for (const std::string& segment : Segments(path)) {
      const std::string w = Wildcard(segment);
      if (w.empty()) {
        matcher += (matcher.empty() ? "" : " / ") + Literal(segment);
        sample += "/" + segment;
        continue;
      }
      // A wildcard without a payload field is still matched and bound, because the directive
      // passes its value on regardless. For "/items/{no}" with an Int field the matcher is "items"
      // / IntNumber, the binder no and the sample "/items/1".
      const fields::Field* f = fields::Find(*payload, w);
      const WildcardMatch m = MatchOf(f != nullptr ? fields::WithoutOption(f->Type) : "String");
      matcher += (matcher.empty() ? "" : " / ") + std::string(m.matcher);
      sample += "/" + m.sample;
      binders.push_back(policy::ScalaBinder(w));
      if (f != nullptr) give(*f, binders.back(), m.type);
    }
    r.SamplePath = policy::ScalaInterpolatedText(sample);
    r.Directive = matcher.empty() ? "pathEnd {" : "path(" + matcher + ") {";
    if (binders.size() == 1) r.Directive += " " + binders.front() + " =>";
    if (binders.size() > 1) {
      std::string list;
      for (const std::string& b : binders) list += (list.empty() ? "" : ", ") + b;
      r.Directive += " (" + list + ") =>";
    }
  }
  expr::MappedAttributeExpr* qp = endpoint->QueryParams();
  expr::Object* q = qp != nullptr && qp->AttributeExpr != nullptr ? expr::AsObject(qp->AttributeExpr->Type) : nullptr;
  if (q != nullptr) {
    for (const auto& child : *q) {
      const fields::Field* f = fields::Find(*payload, child.Name);
      // A query parameter that isn't in the payload takes its type from its own attribute. It is
      // still listed for the route, but fills no payload field.
      const std::string type = f != nullptr ? f->Type : scala::NameScope().ScalaTypeDef(child.Attribute, false, true, false, false);
      const std::string inner = fields::WithoutOption(type);
      // A parameter no text gives is left to the body.
      if (!FromText(inner)) continue;
      r.QueryParams.push_back({child.Name, inner, fields::IsOptionType(type)});
      if (f != nullptr && !values.count(f->Name)) values[f->Name] = policy::ScalaIdentifier(child.Name);
    }
  }
  // The get, remove and list requests carry no body, which their tests do
  // not send: what neither the path nor the query gives is left empty.
  const bool noBody = role == "get" || role == "remove" || role == "list";
  for (const fields::Field& f : *payload) {
    auto it = values.find(f.Name);
    if (it != values.end()) {
      r.PayloadArgs.push_back({f.Name, it->second});
    } else if (noBody) {
      r.PayloadArgs.push_back({f.Name, fields::ZeroValue(f.Type)});
    } else {
      // Only fields that nothing else supplied come from the body, and one such field is enough to
      // set ReadsBody, which the integration test uses to decide whether to send a body.
      r.PayloadArgs.push_back({f.Name, "requestBody." + policy::ScalaIdentifier(f.Name)});
      r.ReadsBody = true;
    }
  }
  return r;
}

// An endpoint without an object body gives an empty list. The order of the flattened fields is
// kept, and an attribute without a type gets an empty type name.
base::Result<std::vector<commandParam>> CommandParamsOf(const expr::HTTPEndpointExpr* endpoint) {
  std::vector<commandParam> params;
  expr::Object* body = endpoint->Body != nullptr ? expr::AsObject(endpoint->Body->Type) : nullptr;
  auto flat = Flatten(body);
  if (!flat) return flat.error();
  for (const auto& child : **flat) {
    std::string type = child.Attribute != nullptr && child.Attribute->Type != nullptr ? child.Attribute->Type->Name() : "";
    params.push_back({child.Name, type});
  }
  return params;
}

std::string PatternName(const std::string& name) { return ::quorvel::codegen::policy::ScalaBinder(name); }

// One method that answers with a list is enough for the whole service. A null service needs no
// repository.
bool ProxyNeedsRepository(const expr::ServiceExpr* service) {
  if (service == nullptr) return false;
  for (const expr::MethodExpr* method : service->Methods) {
    if (fields::AnswersWithList(method)) return true;
  }
  return false;
}

base::Result<std::string> PackageOf(expr::ProjectExpr* projectExpr, const std::string& subProjectName,
                                    const std::string& folder) {
  return layout::PackageOf(projectExpr->Name, subProjectName, folder);
}

}  // namespace quorvel::kindrel::codegen::generator::http::codefiles::common
