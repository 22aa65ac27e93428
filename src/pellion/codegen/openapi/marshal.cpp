// Written forms of the document records. Every hooked record writes its
// twin, a record of its own fields in declared order with the keys and
// omission rules of the document, and merges its extensions into it. A
// record without extensions hands the twin's fields straight to the YAML
// writer (WriteRecord) instead of making the twin as a value. A record
// states only its list of fields (Fields); one template of each writing
// serves every record.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "dsl/expr/service.h"
#include "pellion/codegen/openapi/openapi.h"
#include "platform/yaml/emit.h"
#include "platform/yaml/parse.h"

namespace quorvel::pellion::codegen::openapi {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using yaml::List;
using yaml::Map;
using yaml::Value;

template <typename T>
Value Hooked(const std::shared_ptr<T>& p) {
  return Value(std::shared_ptr<const yaml::Marshaler>(p));
}

// A twin's fields go either into a record value (the twin itself, for the
// general writer, the extension merge and JSON) or straight to the YAML
// writer, which then needs no value made for them. A field is looked at
// before anything is made of it, so a field left out costs nothing.

// The twin as a record value.
class RecordOut {
 public:
  explicit RecordOut(size_t fields = 0) { r_.entries().reserve(fields); }
  void Text(const char* key, const std::string& v) { r_.Append(Value(key), Value(v)); }
  void Texts(const char* key, const std::vector<std::string>& v) {
    r_.Append(Value(key), Value(List(v.begin(), v.end())));
  }
  void Values(const char* key, const std::vector<Value>& v) { r_.Append(Value(key), Value(List(v))); }
  void Put(const char* key, Value v) { r_.Append(Value(key), std::move(v)); }
  void Copy(const char* key, const Value& v) { r_.Append(Value(key), v); }
  Value Done() { return Value(std::move(r_)); }

 private:
  Map r_ = Map::Record();
};

// The twin's fields handed to the YAML writer as they come.
class WriterOut {
 public:
  explicit WriterOut(yaml::RecordWriter& w) : w_(w) {}
  void Text(const char* key, const std::string& v) { w_.Text(key, v); }
  void Texts(const char* key, const std::vector<std::string>& v) { w_.Texts(key, v); }
  void Values(const char* key, const std::vector<Value>& v) { w_.Values(key, v); }
  void Put(const char* key, const Value& v) { w_.Field(key, v); }
  void Copy(const char* key, const Value& v) { w_.Field(key, v); }

 private:
  yaml::RecordWriter& w_;
};

// Fields left out when empty.
template <typename Out>
void Opt(Out& r, const char* key, const std::string& v) {
  if (!v.empty()) r.Text(key, v);
}
template <typename Out>
void Opt(Out& r, const char* key, bool v) {
  if (v) r.Put(key, Value(true));
}
template <typename Out>
void Opt(Out& r, const char* key, double v) {
  if (v != 0) r.Put(key, Value(v));
}
template <typename Out>
void Opt(Out& r, const char* key, const std::vector<std::string>& v) {
  if (!v.empty()) r.Texts(key, v);
}
template <typename Out>
void Opt(Out& r, const char* key, const std::vector<Value>& v) {
  if (!v.empty()) r.Values(key, v);
}
// A list or map made for the field: left out when it has no entries.
template <typename Out>
void OptMade(Out& r, const char* key, List v) {
  if (!v.empty()) r.Put(key, Value(std::move(v)));
}
template <typename Out>
void OptMade(Out& r, const char* key, Map v) {
  if (!v.empty()) r.Put(key, Value(std::move(v)));
}
// A field written however empty.
template <typename Out>
void Always(Out& r, const char* key, const std::string& v) {
  r.Text(key, v);
}
template <typename Out>
void Always(Out& r, const char* key, bool v) {
  r.Put(key, Value(v));
}
template <typename Out>
void Always(Out& r, const char* key, Value v) {
  r.Put(key, std::move(v));
}
// A reference or optional number: left out only when absent.
template <typename Out, typename T>
void Present(Out& r, const char* key, const std::optional<T>& v) {
  if (v) r.Put(key, Value(*v));
}
// An "any value": left out only when absent (null).
template <typename Out>
void AnyValue(Out& r, const char* key, const Value& v) {
  if (!v.IsNull()) r.Copy(key, v);
}

Value SchemaRef(const SchemaPtr& s) { return Hooked(s); }

// A map of hooked records by name. The names come from a std::map and are
// distinct: they are appended without looking for an equal key.
template <typename T>
Map HookedMap(const std::map<std::string, std::shared_ptr<T>>& m) {
  Map out;
  out.entries().reserve(m.size());
  for (const auto& [k, v] : m) out.Append(Value(k), v ? Hooked(v) : Value());
  return out;
}

// A list of hooked records; an absent one is written null.
template <typename T>
List HookedList(const std::vector<std::shared_ptr<T>>& v) {
  List out;
  out.reserve(v.size());
  for (const auto& p : v) out.push_back(p ? Hooked(p) : Value());
  return out;
}

Value ExternalDocsValue(const ExternalDocs& d) {
  RecordOut r;
  Opt(r, "description", d.Description);
  Always(r, "url", d.URL);
  return r.Done();
}

template <typename Out>
void ValidationFields(Out& r, const Validations& v) {
  Present(r, "maximum", v.Maximum);
  Opt(r, "exclusiveMaximum", v.ExclusiveMaximum);
  Present(r, "minimum", v.Minimum);
  Opt(r, "exclusiveMinimum", v.ExclusiveMinimum);
  Present(r, "maxLength", v.MaxLength);
  Present(r, "minLength", v.MinLength);
  Opt(r, "pattern", v.Pattern);
  Present(r, "maxItems", v.MaxItems);
  Present(r, "minItems", v.MinItems);
  Opt(r, "uniqueItems", v.UniqueItems);
  Opt(r, "enum", v.Enum);
  Opt(r, "multipleOf", v.MultipleOf);
}

Value ItemsValue(const Items& it) {
  RecordOut r;
  Opt(r, "type", it.Type);
  Opt(r, "format", it.Format);
  if (it.Items) Always(r, "items", ItemsValue(*it.Items));
  Opt(r, "collectionFormat", it.CollectionFormat);
  AnyValue(r, "default", it.Default);
  ValidationFields(r, it);
  return r.Done();
}

Value HeaderValue(const Header& h) {
  RecordOut r;
  Opt(r, "description", h.Description);
  Opt(r, "type", h.Type);
  Opt(r, "format", h.Format);
  if (h.Items) Always(r, "items", ItemsValue(*h.Items));
  Opt(r, "collectionFormat", h.CollectionFormat);
  AnyValue(r, "default", h.Default);
  ValidationFields(r, h);
  return r.Done();
}

Value LinkValue(const Link& l) {
  RecordOut r;
  Opt(r, "title", l.Title);
  Opt(r, "description", l.Description);
  Opt(r, "rel", l.Rel);
  Opt(r, "href", l.Href);
  Opt(r, "method", l.Method);
  if (l.Schema) Always(r, "schema", SchemaRef(l.Schema));
  if (l.TargetSchema) Always(r, "targetSchema", SchemaRef(l.TargetSchema));
  Opt(r, "mediaType", l.ResultType);
  Opt(r, "encType", l.EncType);
  return r.Done();
}

template <typename Out>
void Fields(const Schema& s, Out& r) {
  const SchemaExtras& x = s.Extras();
  Opt(r, "$schema", x.Schema_);
  Opt(r, "id", x.ID);
  Opt(r, "title", s.Title);
  Opt(r, "type", s.Type);
  if (s.Items) Always(r, "items", SchemaRef(s.Items));
  if (!s.Properties.empty()) Always(r, "properties", Value(HookedMap(s.Properties)));
  if (!x.Definitions.empty()) Always(r, "definitions", Value(HookedMap(x.Definitions)));
  Opt(r, "description", s.Description);
  AnyValue(r, "default", s.Rules().DefaultValue);
  AnyValue(r, "example", x.Example);
  if (x.Media) {
    RecordOut m;
    Opt(m, "binaryEncoding", x.Media->BinaryEncoding);
    Opt(m, "type", x.Media->Type);
    Always(r, "media", m.Done());
  }
  Opt(r, "readOnly", x.ReadOnly);
  Opt(r, "pathStart", x.PathStart);
  if (!x.Links.empty()) {
    List links;
    links.reserve(x.Links.size());
    for (const auto& l : x.Links) links.push_back(LinkValue(l));
    Always(r, "links", Value(std::move(links)));
  }
  Opt(r, "$ref", s.Ref);
  const SchemaRules& rules = s.Rules();
  Opt(r, "enum", rules.Enum);
  Opt(r, "format", s.Format);
  Opt(r, "pattern", rules.Pattern);
  Present(r, "minimum", rules.Minimum);
  Present(r, "maximum", rules.Maximum);
  Present(r, "minLength", rules.MinLength);
  Present(r, "maxLength", rules.MaxLength);
  Present(r, "minItems", rules.MinItems);
  Present(r, "maxItems", rules.MaxItems);
  Opt(r, "required", s.Required);
  Opt(r, "additionalProperties", s.AdditionalProperties);
  if (!x.AnyOf.empty()) {
    Always(r, "anyOf", Value(HookedList(x.AnyOf)));
  }
}

template <typename Out>
void Fields(const Parameter& p, Out& r) {
  Always(r, "name", p.Name);
  Always(r, "in", p.In);
  Opt(r, "description", p.Description);
  Always(r, "required", p.Required);
  if (p.Schema) Always(r, "schema", SchemaRef(p.Schema));
  Opt(r, "type", p.Type);
  Opt(r, "format", p.Format);
  Opt(r, "allowEmptyValue", p.AllowEmptyValue);
  if (p.Items) Always(r, "items", ItemsValue(*p.Items));
  Opt(r, "collectionFormat", p.CollectionFormat);
  AnyValue(r, "default", p.Default);
  ValidationFields(r, p);
}

template <typename Out>
void Fields(const Response& p, Out& r) {
  Opt(r, "description", p.Description);
  if (p.Schema) Always(r, "schema", SchemaRef(p.Schema));
  if (!p.Headers.empty()) {
    Map headers;
    headers.entries().reserve(p.Headers.size());
    for (const auto& [k, h] : p.Headers) headers.Append(Value(k), HeaderValue(h));
    Always(r, "headers", Value(std::move(headers)));
  }
  Opt(r, "$ref", p.Ref);
}

template <typename Out>
void Fields(const Operation& o, Out& r) {
  Opt(r, "tags", o.Tags);
  Opt(r, "summary", o.Summary);
  Opt(r, "description", o.Description);
  if (o.ExternalDocs) Always(r, "externalDocs", ExternalDocsValue(*o.ExternalDocs));
  Opt(r, "operationId", o.OperationID);
  Opt(r, "consumes", o.Consumes);
  Opt(r, "produces", o.Produces);
  OptMade(r, "parameters", HookedList(o.Parameters));
  if (!o.Responses.empty()) Always(r, "responses", Value(HookedMap(o.Responses)));
  Opt(r, "schemes", o.Schemes);
  Opt(r, "deprecated", o.Deprecated);
  if (!o.Security.empty()) {
    List security;
    security.reserve(o.Security.size());
    for (const auto& req : o.Security) {
      Map m;
      for (const auto& [k, v] : req) m.Append(Value(k), Value(List(v.begin(), v.end())));
      security.push_back(Value(std::move(m)));
    }
    Always(r, "security", Value(std::move(security)));
  }
}

template <typename Out>
void Fields(const Path& p, Out& r) {
  Opt(r, "$ref", p.Ref);
  const std::pair<const char*, const OperationPtr*> ops[] = {
      {"get", &p.Get},         {"put", &p.Put},   {"post", &p.Post},   {"delete", &p.Delete},
      {"options", &p.Options}, {"head", &p.Head}, {"patch", &p.Patch},
  };
  for (const auto& [key, op] : ops) {
    if (*op) Always(r, key, Hooked(*op));
  }
  OptMade(r, "parameters", HookedList(p.Parameters));
}

template <typename Out>
void Fields(const Info& i, Out& r) {
  Always(r, "title", i.Title);
  Opt(r, "description", i.Description);
  Opt(r, "termsOfService", i.TermsOfService);
  if (i.Contact) {
    RecordOut c;
    Always(c, "name", i.Contact->Name);
    Always(c, "email", i.Contact->Email);
    Always(c, "home", i.Contact->Home);
    Always(r, "contact", c.Done());
  }
  if (i.License) {
    RecordOut l;
    Always(l, "name", i.License->Name);
    Always(l, "url", i.License->URL);
    Always(r, "license", l.Done());
  }
  Always(r, "version", i.Version);
}

template <typename Out>
void Fields(const SecurityDefinition& s, Out& r) {
  Always(r, "type", s.Type);
  Opt(r, "description", s.Description);
  Opt(r, "name", s.Name);
  Opt(r, "in", s.In);
  Opt(r, "flow", s.Flow);
  Opt(r, "authorizationUrl", s.AuthorizationURL);
  Opt(r, "tokenUrl", s.TokenURL);
  if (!s.Scopes.empty()) {
    Map scopes;
    for (const auto& [k, v] : s.Scopes) scopes.Append(Value(k), Value(v));
    Always(r, "scopes", Value(std::move(scopes)));
  }
}

template <typename Out>
void Fields(const Tag& t, Out& r) {
  Opt(r, "name", t.Name);
  Opt(r, "description", t.Description);
  if (t.ExternalDocs) Always(r, "externalDocs", ExternalDocsValue(*t.ExternalDocs));
}

// The twin of a record as a value. The records written most often, with
// the most fields set, make room for them at once.
template <typename T>
constexpr size_t kTwinFields = 0;
template <>
constexpr size_t kTwinFields<Schema> = 8;
template <>
constexpr size_t kTwinFields<Parameter> = 8;
template <>
constexpr size_t kTwinFields<Operation> = 10;

template <typename T>
Value Twin(const T& record) {
  RecordOut r(kTwinFields<T>);
  Fields(record, r);
  return r.Done();
}

// The extensions merged into a record's written form.
template <typename T>
const Extensions& ExtensionsOf(const T& record) {
  return record.Extensions;
}
const Extensions& ExtensionsOf(const Schema& s) { return s.Extras().Extensions; }

// The written forms of a record, its extensions merged into its twin.
template <typename T>
base::Result<Value> YamlForm(const T& record) {
  return marshalYAML(Twin(record), ExtensionsOf(record));
}
template <typename T>
base::Result<std::string> JsonForm(const T& record) {
  return marshalJSON(Twin(record), ExtensionsOf(record));
}

// Without extensions the written form is the twin itself: its fields go
// straight to the writer.
template <typename T>
bool HandFields(const T& record, yaml::RecordWriter& w) {
  if (!ExtensionsOf(record).empty()) return false;
  WriterOut out(w);
  Fields(record, out);
  return true;
}

// JSON of a written value: hooked records are asked for their JSON text.
// Records keep their field order; maps come out with keys sorted by code
// point, as every map is written.
base::Result<nlohmann::ordered_json> ToJson(const Value& v);

std::string KeyText(const Value& k) { return k.IsString() ? k.AsString() : yaml::Dump(k); }

base::Result<nlohmann::ordered_json> HookJson(const yaml::Marshaler& m) {
  base::Result<std::string> text = base::Error{"openapi: unknown record"};
  if (auto* s = dynamic_cast<const Schema*>(&m)) text = s->MarshalJSON();
  else if (auto* p = dynamic_cast<const Parameter*>(&m)) text = p->MarshalJSON();
  else if (auto* r = dynamic_cast<const Response*>(&m)) text = r->MarshalJSON();
  else if (auto* o = dynamic_cast<const Operation*>(&m)) text = o->MarshalJSON();
  else if (auto* pa = dynamic_cast<const Path*>(&m)) text = pa->MarshalJSON();
  else if (auto* i = dynamic_cast<const Info*>(&m)) text = i->MarshalJSON();
  else if (auto* sd = dynamic_cast<const SecurityDefinition*>(&m)) text = sd->MarshalJSON();
  else if (auto* t = dynamic_cast<const Tag*>(&m)) text = t->MarshalJSON();
  if (!text.ok()) return text.error();
  return nlohmann::ordered_json::parse(*text);
}

base::Result<nlohmann::ordered_json> ToJson(const Value& v) {
  using J = nlohmann::ordered_json;
  switch (v.kind()) {
    case Value::Kind::Null: return J(nullptr);
    case Value::Kind::Bool: return J(v.AsBool());
    case Value::Kind::Int: return J(v.AsInt());
    case Value::Kind::Uint: return J(v.AsUint());
    case Value::Kind::Float: return J(v.AsFloat());
    case Value::Kind::String: return J(v.AsString());
    case Value::Kind::List: {
      J out = J::array();
      for (const auto& e : v.AsList()) {
        auto j = ToJson(e);
        if (!j.ok()) return j.error();
        out.push_back(std::move(*j));
      }
      return out;
    }
    case Value::Kind::Map: {
      J out = J::object();
      const Map& m = v.AsMap();
      std::vector<const Map::Entry*> entries;
      for (const auto& e : m.entries()) entries.push_back(&e);
      if (m.order() == Map::Order::Natural) {
        std::sort(entries.begin(), entries.end(), [](const Map::Entry* a, const Map::Entry* b) {
          return KeyText(a->first) < KeyText(b->first);
        });
      }
      for (const auto* e : entries) {
        auto j = ToJson(e->second);
        if (!j.ok()) return j.error();
        std::string key = KeyText(e->first);
        out[key] = std::move(*j);
      }
      return out;
    }
    case Value::Kind::Marshaler: return HookJson(v.AsMarshaler());
  }
  return J(nullptr);
}

}  // namespace

base::Result<Value> marshalYAML(Value twin, const Extensions& extensions) {
  if (extensions.empty()) return twin;
  auto text = yaml::Marshal(twin);
  if (!text.ok()) return text.error();
  auto back = yaml::Parse(*text);
  if (!back.ok()) return back.error();
  // A record whose fields are all left out reads back as null; it still
  // takes the extension keys.
  if (!back->IsMap()) *back = Value(Map());
  for (const auto& [k, v] : extensions) back->AsMap().Set(Value(k), v);
  return back;
}

base::Result<std::string> marshalJSON(const Value& twin, const Extensions& extensions) {
  auto j = ToJson(twin);
  if (!j.ok()) return j.error();
  if (extensions.empty()) return j->dump();
  // Decoded into a generic object: every key of it, nested ones included,
  // is then written sorted.
  nlohmann::json obj = nlohmann::json::parse(j->dump());
  for (const auto& [k, v] : extensions) {
    auto e = ToJson(v);
    if (!e.ok()) return e.error();
    obj[k] = nlohmann::json::parse(e->dump());
  }
  return obj.dump();
}

base::Result<Value> Schema::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> Parameter::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> Response::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> Operation::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> Path::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> Info::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> SecurityDefinition::MarshalYAML() const { return YamlForm(*this); }
base::Result<Value> Tag::MarshalYAML() const { return YamlForm(*this); }

bool Schema::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool Parameter::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool Response::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool Operation::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool Path::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool Info::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool SecurityDefinition::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }
bool Tag::WriteRecord(yaml::RecordWriter& w) const { return HandFields(*this, w); }

base::Result<std::string> Schema::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> Parameter::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> Response::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> Operation::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> Path::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> Info::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> SecurityDefinition::MarshalJSON() const { return JsonForm(*this); }
base::Result<std::string> Tag::MarshalJSON() const { return JsonForm(*this); }

Value ToYamlValue(const V2& d) {
  RecordOut r;
  Opt(r, "swagger", d.Swagger);
  if (d.Info) Always(r, "info", Hooked(d.Info));
  Opt(r, "host", d.Host);
  Opt(r, "basePath", d.BasePath);
  Opt(r, "schemes", d.Schemes);
  Opt(r, "consumes", d.Consumes);
  Opt(r, "produces", d.Produces);
  Map paths;
  paths.entries().reserve(d.Paths.size());
  for (const auto& [k, e] : d.Paths) {
    if (const auto* p = std::get_if<PathPtr>(&e)) {
      paths.Append(Value(k), *p ? Hooked(*p) : Value());
    } else {
      paths.Append(Value(k), std::get<Value>(e));
    }
  }
  Always(r, "paths", Value(std::move(paths)));
  OptMade(r, "definitions", HookedMap(d.Definitions));
  OptMade(r, "parameters", HookedMap(d.Parameters));
  OptMade(r, "responses", HookedMap(d.Responses));
  OptMade(r, "securityDefinitions", HookedMap(d.SecurityDefinitions));
  OptMade(r, "tags", HookedList(d.Tags));
  if (d.ExternalDocs) Always(r, "externalDocs", ExternalDocsValue(*d.ExternalDocs));
  return r.Done();
}

base::Result<std::string> MarshalYAML(const V2& doc) { return yaml::Marshal(ToYamlValue(doc)); }

base::Result<std::string> MarshalJSON(const V2& doc) {
  auto j = ToJson(ToYamlValue(doc));
  if (!j.ok()) return j.error();
  return j->dump();
}

}  // namespace quorvel::pellion::codegen::openapi
