// Parameters, response headers, responses and the validation rules of the
// simple (non-schema) types of OpenAPI 2.0.
#include <algorithm>

#include "pellion/codegen/openapi/builder.h"

namespace quorvel::pellion::codegen::openapi {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using yaml::Value;

// Converts the allowed values one by one, in design order. Rules without a value list give an
// empty vector, so the caller needs no separate check before storing the result.
std::vector<Value> EnumValues(const expr::ValidationRules& v) {
  std::vector<Value> out;
  if (v.Values) {
    for (const auto& e : *v.Values) out.push_back(LooseToYaml(e));
  }
  return out;
}

// Takes the list by value so that the temporary built by EnumValues is moved into the record, not
// copied.
void initEnumValidation(Validations& t, std::vector<Value> values) { t.Enum = std::move(values); }
void initFormatValidation(std::string& format, const std::string& value) { format = value; }
void initPatternValidation(Validations& t, const std::string& value) { t.Pattern = value; }
// The bound is inclusive: a minimum of 1 accepts 1 itself, so the exclusive flag is cleared along
// with setting the value.
void initMinimumValidation(Validations& t, double value) {
  t.Minimum = value;
  t.ExclusiveMinimum = false;
}
void initMaximumValidation(Validations& t, double value) {
  t.Maximum = value;
  t.ExclusiveMaximum = false;
}
// Only a parameter counts array lengths as items; items and headers always
// take the length keys.
void initMinLengthValidation(Validations& t, bool isParameter, bool isArray, int64_t value) {
  (isParameter && isArray ? t.MinItems : t.MinLength) = value;
}
void initMaxLengthValidation(Validations& t, bool isParameter, bool isArray, int64_t value) {
  (isParameter && isArray ? t.MaxItems : t.MaxLength) = value;
}

// Shared body of the three initValidations overloads. The format comes in as a separate reference
// because it is a field of each concrete record, not of Validations. An attribute without
// validation leaves both the record and its format as they were.
void Apply(expr::AttributeExpr* at, Validations& t, std::string& format, bool isParameter) {
  if (at == nullptr || at->Validation == nullptr) return;
  const expr::ValidationRules& v = at->Validation->Rules();
  initEnumValidation(t, EnumValues(v));
  initFormatValidation(format, v.Format);
  initPatternValidation(t, v.Pattern);
  // Tests whether a bound is present, not its value, so a minimum of 0 is still copied while a
  // missing one stays absent in the record.
  if (v.Minimum) initMinimumValidation(t, *v.Minimum);
  if (v.Maximum) initMaximumValidation(t, *v.Maximum);
  // The attribute's own type decides where lengths go: a minimum length of 2 on an array parameter
  // becomes MinItems 2, while on a string parameter, or on an array header, it becomes MinLength
  // 2.
  const bool isArray = expr::AsArray(at->Type) != nullptr;
  if (v.MinLength) initMinLengthValidation(t, isParameter, isArray, *v.MinLength);
  if (v.MaxLength) initMaxLengthValidation(t, isParameter, isArray, *v.MaxLength);
}

// Gives the design's name for the type, or an empty text when the attribute or its type is
// missing, so callers may pass null.
std::string TypeName(const expr::AttributeExpr* at) { return at && at->Type ? at->Type->Name() : ""; }

}  // namespace

void initValidations(expr::AttributeExpr* at, Parameter& target) { Apply(at, target, target.Format, true); }
void initValidations(expr::AttributeExpr* at, Items& target) { Apply(at, target, target.Format, false); }
void initValidations(expr::AttributeExpr* at, Header& target) { Apply(at, target, target.Format, false); }

// Turns the mapped attributes into path and query parameters, in the order the walk visits them.
// If the only wildcard in path is id, attributes id and limit give a required path parameter and a
// query parameter.
std::vector<ParameterPtr> paramsFromExpr(const expr::MappedAttributeExpr* ma, const std::string& path) {
  std::vector<ParameterPtr> params;
  if (ma == nullptr || ma->AttributeExpr == nullptr) return params;
  const std::vector<std::string> wildcards = expr::ExtractHTTPWildcards(path);
  expr::WalkMappedAttr(ma, [&](const std::string& name, const std::string& elem, bool required,
                               expr::AttributeExpr* a) {
    std::string in = "query";
    // The wildcard is matched against the attribute name, while the parameter is written under its
    // mapped name, elem.
    if (std::find(wildcards.begin(), wildcards.end(), name) != wildcards.end()) {
      in = "path";
      // OpenAPI 2.0 demands that a path parameter be required, so this overrides what the design
      // says about the attribute.
      required = true;
    }
    params.push_back(paramFor(a, elem, in, required));
  });
  return params;
}

// Collects the header parameters of an endpoint from the service's Params and the endpoint's
// Headers, then adds one for basic authentication when the payload carries a user name.
std::vector<ParameterPtr> paramsFromHeaders(const expr::HTTPEndpointExpr* e) {
  std::vector<ParameterPtr> params;
  const expr::MappedAttributeExpr* svcParams = e->Service ? e->Service->Params : nullptr;
  const expr::MappedAttributeExpr* headers = e->Headers;
  const expr::MappedAttributeExpr* set = nullptr;
  if (svcParams != nullptr && headers != nullptr) {
    // Merge changes the object it is called on, so it works on a duplicate; merging into the
    // service's own expression would carry one endpoint's headers over to the others.
    expr::MappedAttributeExpr* merged = expr::DupMappedAtt(svcParams);
    merged->Merge(headers);
    set = merged;
  } else {
    set = svcParams != nullptr ? svcParams : headers;
  }
  if (set != nullptr && set->AttributeExpr != nullptr) {
    if (const expr::Object* o = expr::AsObject(set->AttributeExpr->Type)) {
      for (const auto& child : *o) {
        // An attribute that has a default is not reported as required, since a caller may leave it
        // out.
        params.push_back(paramFor(child.Attribute, set->ElemName(child.Name), "header",
                                  set->AttributeExpr->IsRequiredNoDefault(child.Name)));
      }
    }
  }
  expr::AttributeExpr* payload = e->MethodExpr ? e->MethodExpr->Payload : nullptr;
  if (payload != nullptr) {
    const std::string user = expr::TaggedAttribute(payload, "security:username");
    // An empty name means no payload attribute carries the tag. Otherwise the parameter is
    // required exactly when that attribute is required in the payload.
    if (!user.empty()) {
      auto p = std::make_shared<Parameter>();
      p->Name = "Authorization";
      p->In = "header";
      p->Type = "string";
      p->Required = payload->IsRequired(user);
      p->Description = "Basic Auth security using Basic scheme (https://tools.ietf.org/html/rfc7617)";
      params.push_back(p);
    }
  }
  return params;
}

// Builds one parameter for either caller, paramsFromExpr or paramsFromHeaders. A null attribute
// still yields a parameter with its name, location and required flag, but with an empty type and
// no default.
ParameterPtr paramFor(expr::AttributeExpr* at, const std::string& name, const std::string& in, bool required) {
  auto p = std::make_shared<Parameter>();
  p->Name = name;
  p->In = in;
  p->Required = required;
  p->Description = at ? at->Description : "";
  p->Default = at ? toStringMap(at->DefaultValue) : Value();
  p->Type = TypeName(at);
  if (at == nullptr) return p;
  if (expr::Array* arr = expr::AsArray(at->Type)) {
    p->Items = itemsFromExpr(arr->ElemType);
    p->CollectionFormat = "multi";
  }
  if (auto* prim = expr::TypeAs<expr::Primitive>(at->Type)) {
    // Replaces the design's type name with the JSON type. The unsigned and unsized integers get no
    // format, because the int32 and int64 formats of OpenAPI denote signed widths.
    switch (prim->Kind()) {
      case dsl::engine::IntKind:
      case dsl::engine::UIntKind:
      case dsl::engine::UInt32Kind:
      case dsl::engine::UInt64Kind: p->Type = "integer"; break;
      case dsl::engine::Int32Kind: p->Type = "integer"; p->Format = "int32"; break;
      case dsl::engine::Int64Kind: p->Type = "integer"; p->Format = "int64"; break;
      case dsl::engine::Float32Kind: p->Type = "number"; p->Format = "float"; break;
      case dsl::engine::Float64Kind: p->Type = "number"; p->Format = "double"; break;
      case dsl::engine::BytesKind: p->Type = "string"; p->Format = "byte"; break;
      default: break;  // boolean, string, datetime, any keep their name
    }
  }
  p->Extensions = extensionsFromExprWithPrefix(at->Meta, "swagger:extension:");
  initValidations(at, *p);
  return p;
}

// Describes array elements, recursing once per nesting level: for an array of arrays of strings,
// the outer call describes the inner array and its Items describes the string. A null attribute
// ends with an untyped record.
std::shared_ptr<Items> itemsFromExpr(expr::AttributeExpr* at) {
  auto items = std::make_shared<Items>();
  items->Type = TypeName(at);
  if (at == nullptr) return items;
  initValidations(at, *items);
  if (expr::Array* arr = expr::AsArray(at->Type)) items->Items = itemsFromExpr(arr->ElemType);
  return items;
}

// Keys the result by mapped header name, so the headers come out sorted, and if two attributes map
// to one name the later one visited replaces the earlier.
std::map<std::string, Header> headersFromExpr(const expr::MappedAttributeExpr* ma) {
  std::map<std::string, Header> headers;
  if (ma == nullptr || ma->AttributeExpr == nullptr) return headers;
  expr::WalkMappedAttr(ma, [&](const std::string&, const std::string& elem, bool, expr::AttributeExpr* a) {
    Header h;
    h.Description = a ? a->Description : "";
    h.Type = TypeName(a);
    h.Default = a ? LooseToYaml(a->DefaultValue) : Value();
    initValidations(a, h);
    headers[elem] = std::move(h);
  });
  return headers;
}

// Builds a response from its derived body, headers and extensions. A missing or Empty body leaves
// the schema null.
ResponsePtr responseSpecFromExpr(V2* /*doc*/, expr::RootExpr* root, expr::HTTPResponseExpr* r,
                                 std::string_view prefix) {
  expr::APIExpr* api = root ? root->API : nullptr;
  SchemaPtr schema;
  expr::AttributeExpr* body = r->DerivedBody();
  if (body != nullptr && body->Type != nullptr && body->Type != static_cast<expr::DataType*>(expr::Empty())) {
    // A SchemaExpr body is written as a reference to its definition, chosen by view; other bodies
    // are described in place.
    if (auto* ut = expr::TypeAs<expr::SchemaExpr>(body->Type)) {
      std::string view = "default";
      if (body->Meta != nullptr) {
        auto it = body->Meta->find("view");
        // A "view" key with an empty list keeps the default view; with several values the first
        // one counts.
        if (it != body->Meta->end() && !it->second.empty()) view = it->second.front();
      }
      schema = NewSchema();
      schema->Ref = ResultTypeRefWithPrefix(api, ut, view, prefix);
    } else {
      schema = AttributeTypeSchemaWithPrefix(api, body, prefix);
    }
  }
  Extensions ext = extensionsFromExprWithPrefix(r->Meta, "swagger:extension:");
  // The schema receives a copy because the response takes the same entries by move further down.
  // The check for emptiness avoids creating extras on a node that has no use for them.
  if (schema && !ext.empty()) schema->MutableExtras().Extensions = ext;
  auto resp = std::make_shared<Response>();
  resp->Description = r->Description;
  // OpenAPI 2.0 requires a description on every response, so an empty one is replaced by a text
  // made from the status code.
  if (resp->Description.empty()) resp->Description = expr::StatusText(r->StatusCode) + " response.";
  resp->Schema = schema;
  resp->Headers = headersFromExpr(r->Headers);
  resp->Extensions = std::move(ext);
  return resp;
}

}  // namespace quorvel::pellion::codegen::openapi
