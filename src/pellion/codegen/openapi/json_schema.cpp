// JSON-schema nodes of design types, the table of type definitions, and the
// conversion of default values.
#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>

#include "codegen/golang/goify.h"
#include "dsl/expr/depth.h"
#include "pellion/codegen/openapi/builder.h"
#include "platform/base/shared_state.h"
#include "platform/gostr/gostr.h"

namespace quorvel::pellion::codegen::openapi {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using LT = expr::LooseValue::Type;
using yaml::Value;

// Definitions being filled on this thread, each inside the one before: a
// definition of a schema fills those of the schemas it holds first.
thread_local int definitionDepth = 0;

std::unique_ptr<DefinitionTable>& TableSlot() {
  static std::unique_ptr<DefinitionTable> table;
  return table;
}

// Goify with the first letter upper, where an empty text stays empty.
std::string GoifyUpper(std::string_view s) {
  if (s.empty()) return "";
  return ::quorvel::codegen::golang::Goify(s, true);
}

double Float32Value(double f) {
  // The shortest decimal form of the 32-bit value, read as a 64-bit one, so
  // 0.1f is written 0.1 as a float32 prints.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(f));
  return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

std::string TimeText(int64_t unixNano) {
  // RFC 3339 with nanoseconds, trailing zeros dropped, in UTC.
  int64_t secs = unixNano / 1000000000;
  int64_t nanos = unixNano % 1000000000;
  if (nanos < 0) {
    nanos += 1000000000;
    secs -= 1;
  }
  std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = buf;
  if (nanos != 0) {
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%09lld", static_cast<long long>(nanos));
    std::string f = frac;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  return out + "Z";
}

bool IsSignedType(LT t) { return t == LT::Int || t == LT::Int8 || t == LT::Int16 || t == LT::Int32 || t == LT::Int64; }
bool IsUnsignedType(LT t) {
  return t == LT::UInt || t == LT::UInt8 || t == LT::UInt16 || t == LT::UInt32 || t == LT::UInt64;
}

}  // namespace

DefinitionTable& Definitions() {
  base::AssertSharedStateHeld("the OpenAPI definitions table");
  auto& slot = TableSlot();
  if (!slot) throw base::InternalError("openapi: the table of type definitions was not created at start-up");
  return *slot;
}

void InitDefinitions() { TableSlot() = std::make_unique<DefinitionTable>(); }

SchemaPtr NewSchema() { return std::make_shared<Schema>(); }

// ---- Default values -------------------------------------------------------

Value LooseToYaml(const expr::LooseValue& v) {
  const LT t = v.type();
  if (t == LT::Absent) return Value();
  if (t == LT::Bool) return Value(v.AsBool());
  if (IsSignedType(t)) return Value(static_cast<long long>(v.AsSigned()));
  if (IsUnsignedType(t)) return Value::Unsigned(v.AsUnsigned());
  if (t == LT::Float32) return Value(Float32Value(v.AsFloat()));
  if (t == LT::Float64) return Value(v.AsFloat());
  if (t == LT::String || t == LT::Bytes) return Value(v.AsString());
  if (t == LT::Time) return Value(TimeText(v.AsSigned()));
  if (v.IsList()) {
    yaml::List l;
    for (const auto& e : v.Items()) l.push_back(LooseToYaml(e));
    return Value(std::move(l));
  }
  yaml::Map m;
  for (const auto& [k, e] : v.MapEntries()) m.Set(LooseToYaml(k), LooseToYaml(e));
  return Value(std::move(m));
}

std::string toString(const expr::LooseValue& v) {
  const LT t = v.type();
  if (t == LT::Bool) return v.AsBool() ? "true" : "false";
  if (t == LT::Float64) return yaml::FormatFloatF(v.AsFloat());
  if (t == LT::String) return v.AsString();
  if (IsSignedType(t)) return std::to_string(v.AsSigned());
  if (IsUnsignedType(t)) return std::to_string(v.AsUnsigned());
  throw base::InternalError("unexpected key type");
}

Value toStringMap(const expr::LooseValue& v) {
  const LT t = v.type();
  if (t == LT::Absent) return Value();
  if (v.IsList()) {
    yaml::List l;
    for (const auto& e : v.Items()) l.push_back(toStringMap(e));
    return Value(std::move(l));
  }
  if (t == LT::Map || t == LT::MapVal) {
    yaml::Map m;
    for (const auto& [k, e] : v.MapEntries()) m.Set(Value(toString(k)), toStringMap(e));
    return Value(std::move(m));
  }
  return LooseToYaml(v);
}

// ---- Type mapping ---------------------------------------------------------

SchemaPtr TypeSchema(expr::APIExpr* api, expr::DataType* t) { return TypeSchemaWithPrefix(api, t, ""); }

SchemaPtr TypeSchemaWithPrefix(expr::APIExpr* api, expr::DataType* t, std::string_view prefix) {
  SchemaPtr s = NewSchema();
  if (t == nullptr) return s;
  if (auto* p = dynamic_cast<expr::Primitive*>(t)) {
    switch (p->Kind()) {
      case dsl::engine::BooleanKind: s->Type = "boolean"; break;
      case dsl::engine::IntKind:
      case dsl::engine::Int64Kind:
      case dsl::engine::UIntKind:
      case dsl::engine::UInt64Kind: s->Type = "integer"; s->Format = "int64"; break;
      case dsl::engine::Int32Kind:
      case dsl::engine::UInt32Kind: s->Type = "integer"; s->Format = "int32"; break;
      case dsl::engine::Float32Kind: s->Type = "number"; s->Format = "float"; break;
      case dsl::engine::Float64Kind: s->Type = "number"; s->Format = "double"; break;
      case dsl::engine::StringKind: s->Type = "string"; break;
      case dsl::engine::TimeKind: s->Type = "string"; s->Format = "datetime"; break;
      case dsl::engine::BytesKind: s->Type = "string"; s->Format = "byte"; break;
      case dsl::engine::AnyKind: break;
      default: throw base::InternalError("unknown primitive type");
    }
    return s;
  }
  if (auto* a = dynamic_cast<expr::Array*>(t)) {
    s->Type = "array";
    s->Items = buildAttributeSchema(api, NewSchema(), a->ElemType);
    return s;
  }
  if (auto* ut = dynamic_cast<expr::SchemaExpr*>(t)) {
    s->Ref = TypeRefWithPrefix(api, ut, prefix);
    return s;
  }
  if (auto* o = dynamic_cast<expr::Object*>(t)) {
    s->Type = "object";
    for (const auto& child : *o) {
      s->Properties[child.Name] = buildAttributeSchema(api, NewSchema(), child.Attribute);
    }
    return s;
  }
  if (dynamic_cast<expr::Map*>(t) != nullptr) {
    s->Type = "object";
    s->AdditionalProperties = true;
    return s;
  }
  return s;
}

std::string TypeRefWithPrefix(expr::APIExpr* api, expr::SchemaExpr* ut, std::string_view prefix) {
  std::string name = prefix.empty() ? ut->Name() : GoifyUpper(prefix) + GoifyUpper(ut->Name());
  if (Definitions().count(name) == 0) GenerateTypeDefinitionWithName(api, ut, name);
  return "#/definitions/" + name;
}

std::string ResultTypeRefWithPrefix(expr::APIExpr* api, expr::SchemaExpr* ut, std::string_view /*view*/,
                                    std::string_view prefix) {
  if (Definitions().count(ut->Name()) == 0) {
    // The design type itself takes the prefixed name, so every later
    // response of this build refers to the same definition.
    ut->Rename(GoifyUpper(prefix) + GoifyUpper(ut->Name()));
    GenerateResultTypeDefinition(api, ut, "default");
  }
  return "#/definitions/" + ut->Name();
}

void GenerateTypeDefinitionWithName(expr::APIExpr* api, expr::SchemaExpr* ut, const std::string& name) {
  auto& table = Definitions();
  if (table.count(name) != 0) return;
  dsl::expr::WalkLevel level(definitionDepth, ut);
  SchemaPtr s = NewSchema();
  s->Title = name;
  // Stored before it is filled: a type that refers to itself ends in a
  // reference to its own definition.
  table[name] = s;
  buildAttributeSchema(api, s, ut->Attribute());
}

void GenerateResultTypeDefinition(expr::APIExpr* api, expr::SchemaExpr* ut, std::string_view /*view*/) {
  auto& table = Definitions();
  const std::string name = ut->Name();
  if (table.count(name) != 0) return;
  dsl::expr::WalkLevel level(definitionDepth, ut);
  SchemaPtr s = NewSchema();
  s->Title = "Mediatype identifier: " + name;
  table[name] = s;
  s->Media = std::make_shared<Media>();
  buildAttributeSchema(api, s, ut->Attribute());
}

SchemaPtr buildAttributeSchema(expr::APIExpr* api, SchemaPtr s, expr::AttributeExpr* at) {
  if (at == nullptr) return s;
  s->Merge(*TypeSchema(api, at->Type));
  if (!s->Ref.empty()) return s;
  s->DefaultValue = toStringMap(at->DefaultValue);
  s->Description = at->Description;
  initAttributeValidation(*s, at);
  return s;
}

void initAttributeValidation(Schema& s, expr::AttributeExpr* at) {
  if (at == nullptr || at->Validation == nullptr) return;
  const expr::ValidationExpr& v = *at->Validation;
  s.Enum.clear();
  if (v.Values) {
    for (const auto& e : *v.Values) s.Enum.push_back(LooseToYaml(e));
  }
  s.Format = v.Format;
  s.Pattern = v.Pattern;
  if (v.Minimum) s.Minimum = *v.Minimum;
  if (v.Maximum) s.Maximum = *v.Maximum;
  const bool isArray = dynamic_cast<expr::Array*>(at->Type) != nullptr;
  if (v.MinLength) (isArray ? s.MinItems : s.MinLength) = *v.MinLength;
  if (v.MaxLength) (isArray ? s.MaxItems : s.MaxLength) = *v.MaxLength;
  s.Required = v.Required;
}

SchemaPtr AttributeTypeSchemaWithPrefix(expr::APIExpr* api, expr::AttributeExpr* at, std::string_view prefix) {
  SchemaPtr s = TypeSchemaWithPrefix(api, at ? at->Type : nullptr, prefix);
  initAttributeValidation(*s, at);
  return s;
}

// ---- Merge, Dup, JSON -----------------------------------------------------

namespace {

// One item of a merge: whether the other's value is wanted, and the copy.
struct MergeItem {
  bool needed;
  bool otherPresent;
  std::function<void()> copy;
};

template <typename T>
MergeItem Simple(T& mine, const T& other, bool mineEmpty, bool otherPresent) {
  return {mineEmpty, otherPresent, [&mine, &other] { mine = other; }};
}

template <typename T>
MergeItem Lower(std::optional<T>& mine, const std::optional<T>& other) {
  bool needed = (!mine && other) || (mine && other && *other < *mine);
  return {needed, other.has_value(), [&mine, &other] { mine = other; }};
}

template <typename T>
MergeItem Higher(std::optional<T>& mine, const std::optional<T>& other) {
  bool needed = (!mine && other) || (mine && other && *other > *mine);
  return {needed, other.has_value(), [&mine, &other] { mine = other; }};
}

std::vector<MergeItem> createMergeItems(Schema& s, const Schema& o) {
  return {
      Simple(s.ID, o.ID, s.ID.empty(), !o.ID.empty()),
      Simple(s.Type, o.Type, s.Type.empty(), !o.Type.empty()),
      Simple(s.Ref, o.Ref, s.Ref.empty(), !o.Ref.empty()),
      Simple(s.Items, o.Items, s.Items == nullptr, o.Items != nullptr),
      Simple(s.DefaultValue, o.DefaultValue, s.DefaultValue.IsNull(), !o.DefaultValue.IsNull()),
      Simple(s.Title, o.Title, s.Title.empty(), !o.Title.empty()),
      Simple(s.Media, o.Media, s.Media == nullptr, o.Media != nullptr),
      Simple(s.ReadOnly, o.ReadOnly, !s.ReadOnly, o.ReadOnly),
      Simple(s.PathStart, o.PathStart, s.PathStart.empty(), !o.PathStart.empty()),
      Simple(s.Enum, o.Enum, s.Enum.empty(), !o.Enum.empty()),
      Simple(s.Format, o.Format, s.Format.empty(), !o.Format.empty()),
      Simple(s.Pattern, o.Pattern, s.Pattern.empty(), !o.Pattern.empty()),
      Simple(s.AdditionalProperties, o.AdditionalProperties, !s.AdditionalProperties, o.AdditionalProperties),
      Lower(s.Minimum, o.Minimum),
      Higher(s.Maximum, o.Maximum),
      Lower(s.MinLength, o.MinLength),
      Higher(s.MaxLength, o.MaxLength),
      Lower(s.MinItems, o.MinItems),
      Higher(s.MaxItems, o.MaxItems),
  };
}

}  // namespace

void Schema::Merge(const Schema& other) {
  for (auto& item : createMergeItems(*this, other)) {
    if (item.needed && item.otherPresent) item.copy();
  }
  for (const auto& [k, v] : other.Properties) Properties.emplace(k, v);
  for (const auto& [k, v] : other.Definitions) Definitions.emplace(k, v);
  Links.insert(Links.end(), other.Links.begin(), other.Links.end());
  Required.insert(Required.end(), other.Required.begin(), other.Required.end());
}

SchemaPtr Schema::Dup() const {
  SchemaPtr d = NewSchema();
  d->Schema_ = Schema_;
  d->ID = ID;
  d->Title = Title;
  d->Type = Type;
  d->Description = Description;
  d->DefaultValue = DefaultValue;
  d->Media = Media;
  d->ReadOnly = ReadOnly;
  d->PathStart = PathStart;
  d->Links = Links;
  d->Ref = Ref;
  d->Enum = Enum;
  d->Format = Format;
  d->Pattern = Pattern;
  d->Minimum = Minimum;
  d->Maximum = Maximum;
  d->MinLength = MinLength;
  d->MaxLength = MaxLength;
  d->MinItems = MinItems;
  d->MaxItems = MaxItems;
  d->Required = Required;
  d->AdditionalProperties = AdditionalProperties;
  d->Extensions = Extensions;
  for (const auto& [k, v] : Properties) d->Properties[k] = v ? v->Dup() : nullptr;
  for (const auto& [k, v] : Definitions) d->Definitions[k] = v ? v->Dup() : nullptr;
  if (Items) d->Items = Items->Dup();
  return d;
}

base::Result<std::string> Schema::JSON() {
  if (Ref.empty()) Schema_ = "http://json-schema.org/draft-04/hyper-schema";
  return MarshalJSON();
}

}  // namespace quorvel::pellion::codegen::openapi
