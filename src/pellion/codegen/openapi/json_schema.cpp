// JSON-schema nodes of design types, the table of type definitions, and the
// conversion of default values.
#include <charconv>
#include <cstdio>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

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

// GoifyUpper of a definition name's prefix, a service's name: the
// responses and bodies of one service come one after another.
const std::string& GoifiedPrefix(std::string_view prefix) {
  base::AssertSharedStateHeld("the OpenAPI definitions table");
  static std::string lastPrefix, lastGoified;
  if (prefix != lastPrefix) {
    lastGoified = GoifyUpper(prefix);
    lastPrefix = prefix;
  }
  return lastGoified;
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

namespace {

// The result definitions built, by the attribute each was built from.
// The responses of one endpoint that take their bodies from its result
// share one copy of it, under names of their own: their definitions
// differ only in title, and the second shares the first one's nodes.
std::unordered_map<const expr::AttributeExpr*, SchemaPtr>& BuiltResults() {
  base::AssertSharedStateHeld("the OpenAPI definitions table");
  static std::unordered_map<const expr::AttributeExpr*, SchemaPtr> built;
  return built;
}

}  // namespace

void ForgetBuiltResults() { BuiltResults().clear(); }

namespace {

// Plain leaves by what they hold; a node built and not yet kept is looked
// up as it is.
struct LeafHash {
  using is_transparent = void;
  size_t operator()(const Schema& s) const {
    std::hash<std::string_view> h;
    size_t v = h(s.Description);
    const auto mix = [&v](size_t x) { v ^= x + 0x9E3779B97F4A7C15ull + (v << 6) + (v >> 2); };
    mix(h(s.Ref));
    for (const auto& r : s.Required) mix(h(r));
    // The type and format words are few and short.
    mix(s.Type.size() << 16 | s.Format.size() << 8 | (s.Format.empty() ? 0 : s.Format.back()));
    mix(std::hash<const Schema*>()(s.Items.get()) + (s.AdditionalProperties ? 1 : 0));
    return v;
  }
  size_t operator()(const SchemaPtr& s) const { return (*this)(*s); }
};

struct LeafEq {
  using is_transparent = void;
  static bool Same(const Schema& a, const Schema& b) {
    return a.Type == b.Type && a.Format == b.Format && a.Ref == b.Ref && a.Description == b.Description &&
           a.Required == b.Required && a.AdditionalProperties == b.AdditionalProperties && a.Items == b.Items;
  }
  bool operator()(const SchemaPtr& a, const SchemaPtr& b) const { return Same(*a, *b); }
  bool operator()(const Schema& a, const SchemaPtr& b) const { return Same(a, *b); }
  bool operator()(const SchemaPtr& a, const Schema& b) const { return Same(*a, b); }
};

using LeafTable = std::unordered_set<SchemaPtr, LeafHash, LeafEq>;

LeafTable& SharedLeaves() {
  base::AssertSharedStateHeld("the OpenAPI definitions table");
  static LeafTable leaves;
  return leaves;
}

// The node of an attribute below another: the one kept for an equal plain
// leaf, or a new one holding what was built.
SchemaPtr NodeBelow(Schema&& built) {
  if (!built.IsPlainLeaf()) return std::make_shared<Schema>(std::move(built));
  LeafTable& leaves = SharedLeaves();
  if (auto it = leaves.find(built); it != leaves.end()) return *it;
  return *leaves.insert(std::make_shared<Schema>(std::move(built))).first;
}

}  // namespace

void ForgetSharedLeaves() { LeafTable().swap(SharedLeaves()); }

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

namespace {

// Fills s from at as buildAttributeSchema does.
void BuildAttributeInto(expr::APIExpr* api, Schema& s, expr::AttributeExpr* at);

void FillPrimitive(const expr::Primitive& p, Schema& s) {
  switch (p.Kind()) {
    case dsl::engine::BooleanKind: s.Type = "boolean"; break;
    case dsl::engine::IntKind:
    case dsl::engine::Int64Kind:
    case dsl::engine::UIntKind:
    case dsl::engine::UInt64Kind: s.Type = "integer"; s.Format = "int64"; break;
    case dsl::engine::Int32Kind:
    case dsl::engine::UInt32Kind: s.Type = "integer"; s.Format = "int32"; break;
    case dsl::engine::Float32Kind: s.Type = "number"; s.Format = "float"; break;
    case dsl::engine::Float64Kind: s.Type = "number"; s.Format = "double"; break;
    case dsl::engine::StringKind: s.Type = "string"; break;
    case dsl::engine::TimeKind: s.Type = "string"; s.Format = "datetime"; break;
    case dsl::engine::BytesKind: s.Type = "string"; s.Format = "byte"; break;
    case dsl::engine::AnyKind: break;
    default: throw base::InternalError("unknown primitive type");
  }
}

// The node of an attribute below another, built in place first.
SchemaPtr BuildNodeBelow(expr::APIExpr* api, expr::AttributeExpr* at) {
  Schema built;
  BuildAttributeInto(api, built, at);
  return NodeBelow(std::move(built));
}

void FillArray(expr::APIExpr* api, const expr::Array& a, Schema& s) {
  s.Type = "array";
  s.Items = BuildNodeBelow(api, a.ElemType);
}

void FillObject(expr::APIExpr* api, const expr::Object& o, Schema& s) {
  s.Type = "object";
  for (const auto& child : o) s.Properties[child.Name] = BuildNodeBelow(api, child.Attribute);
}

void FillMap(Schema& s) {
  s.Type = "object";
  s.AdditionalProperties = true;
}

// Fills s, whose type fields are empty, with the schema of t. The kind of
// t names the one class it can be, so that a single cast is tried first;
// the classes are disjoint, so trying them all in turn gives the same.
void FillTypeSchema(expr::APIExpr* api, expr::DataType* t, std::string_view prefix, Schema& s) {
  if (t == nullptr) return;
  switch (t->Kind()) {
    case dsl::engine::ArrayKind:
      if (auto* a = expr::TypeAs<expr::Array>(t)) return FillArray(api, *a, s);
      break;
    case dsl::engine::ObjectKind:
      if (auto* o = expr::TypeAs<expr::Object>(t)) return FillObject(api, *o, s);
      break;
    case dsl::engine::MapKind:
      if (expr::TypeAs<expr::Map>(t) != nullptr) return FillMap(s);
      break;
    case dsl::engine::CustomTypeKind:
      if (auto* ut = expr::TypeAs<expr::SchemaExpr>(t)) {
        s.Ref = TypeRefWithPrefix(api, ut, prefix);
        return;
      }
      break;
    case dsl::engine::ResultSchemaKind:
      break;
    default:
      if (auto* p = expr::TypeAs<expr::Primitive>(t)) return FillPrimitive(*p, s);
      break;
  }
  if (auto* p = expr::TypeAs<expr::Primitive>(t)) return FillPrimitive(*p, s);
  if (auto* a = expr::TypeAs<expr::Array>(t)) return FillArray(api, *a, s);
  if (auto* ut = expr::TypeAs<expr::SchemaExpr>(t)) {
    s.Ref = TypeRefWithPrefix(api, ut, prefix);
    return;
  }
  if (auto* o = expr::TypeAs<expr::Object>(t)) return FillObject(api, *o, s);
  if (expr::TypeAs<expr::Map>(t) != nullptr) return FillMap(s);
}

// Whether the fields a type schema fills are still empty in s: merging a
// type schema into s is then the same as filling s with it.
bool TypeFieldsEmpty(const Schema& s) {
  return s.Type.empty() && s.Format.empty() && s.Items == nullptr && s.Ref.empty() && s.Properties.empty() &&
         !s.AdditionalProperties;
}

}  // namespace

SchemaPtr TypeSchemaWithPrefix(expr::APIExpr* api, expr::DataType* t, std::string_view prefix) {
  SchemaPtr s = NewSchema();
  FillTypeSchema(api, t, prefix, *s);
  return s;
}

std::string TypeRefWithPrefix(expr::APIExpr* api, expr::SchemaExpr* ut, std::string_view prefix) {
  std::string name = prefix.empty() ? ut->Name() : GoifiedPrefix(prefix) + GoifyUpper(ut->Name());
  if (Definitions().count(name) == 0) GenerateTypeDefinitionWithName(api, ut, name);
  return "#/definitions/" + name;
}

std::string ResultTypeRefWithPrefix(expr::APIExpr* api, expr::SchemaExpr* ut, std::string_view /*view*/,
                                    std::string_view prefix) {
  if (Definitions().count(ut->Name()) == 0) {
    // The design type itself takes the prefixed name, so every later
    // response of this build refers to the same definition.
    ut->Rename(GoifiedPrefix(prefix) + GoifyUpper(ut->Name()));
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
  s->MutableExtras().Media = std::make_shared<Media>();
  // What is built depends on the attribute alone: the definitions it
  // refers to are made the first time and referred to by name after.
  auto& built = BuiltResults();
  if (auto it = built.find(ut->Attribute()); it != built.end()) {
    s->ShareBuilt(*it->second);
    return;
  }
  buildAttributeSchema(api, s, ut->Attribute());
  built.emplace(ut->Attribute(), s);
}

SchemaPtr buildAttributeSchema(expr::APIExpr* api, SchemaPtr s, expr::AttributeExpr* at) {
  BuildAttributeInto(api, *s, at);
  return s;
}

namespace {

void BuildAttributeInto(expr::APIExpr* api, Schema& s, expr::AttributeExpr* at) {
  if (at == nullptr) return;
  // Filled in place when nothing is there to merge with, without a node
  // made to be merged and dropped.
  if (TypeFieldsEmpty(s)) FillTypeSchema(api, at->Type, "", s);
  else s.Merge(*TypeSchema(api, at->Type));
  if (!s.Ref.empty()) return;
  // The attribute's default replaces the node's, an absent one included.
  Value defaultValue = toStringMap(at->DefaultValue);
  if (!defaultValue.IsNull() || !s.Rules().DefaultValue.IsNull()) {
    s.MutableRules().DefaultValue = std::move(defaultValue);
  }
  s.Description = at->Description;
  initAttributeValidation(s, at);
}

}  // namespace

void initAttributeValidation(Schema& s, expr::AttributeExpr* at) {
  if (at == nullptr || at->Validation == nullptr) return;
  const expr::ValidationRules& v = at->Validation->Rules();
  s.Format = v.Format;
  s.Required = at->Validation->Required;
  // The other rules are set (the list of values replaced, the pattern
  // overwritten) where the node has some or the validation brings some.
  const bool brings = v.Values || !v.Pattern.empty() || v.Minimum || v.Maximum || v.MinLength || v.MaxLength;
  if (!brings && s.Rules().Enum.empty() && s.Rules().Pattern.empty()) return;
  SchemaRules& r = s.MutableRules();
  r.Enum.clear();
  if (v.Values) {
    for (const auto& e : *v.Values) r.Enum.push_back(LooseToYaml(e));
  }
  r.Pattern = v.Pattern;
  if (v.Minimum) r.Minimum = *v.Minimum;
  if (v.Maximum) r.Maximum = *v.Maximum;
  const bool isArray = expr::TypeAs<expr::Array>(at->Type) != nullptr;
  if (v.MinLength) (isArray ? r.MinItems : r.MinLength) = *v.MinLength;
  if (v.MaxLength) (isArray ? r.MaxItems : r.MaxLength) = *v.MaxLength;
}

SchemaPtr AttributeTypeSchemaWithPrefix(expr::APIExpr* api, expr::AttributeExpr* at, std::string_view prefix) {
  SchemaPtr s = TypeSchemaWithPrefix(api, at ? at->Type : nullptr, prefix);
  initAttributeValidation(*s, at);
  return s;
}

// ---- Merge, Dup, JSON -----------------------------------------------------

namespace {

// The merge items: each field of the other node is taken when this node
// wants it (its own is empty, or the other's bound is wider) and the other
// has one. Every field is looked at on its own, so the order is free.
template <typename T>
void Simple(T& mine, const T& other, bool mineEmpty, bool otherPresent) {
  if (mineEmpty && otherPresent) mine = other;
}

template <typename T>
void Lower(std::optional<T>& mine, const std::optional<T>& other) {
  if (other && (!mine || *other < *mine)) mine = other;
}

template <typename T>
void Higher(std::optional<T>& mine, const std::optional<T>& other) {
  if (other && (!mine || *other > *mine)) mine = other;
}

}  // namespace

void Schema::Merge(const Schema& o) {
  Simple(Type, o.Type, Type.empty(), !o.Type.empty());
  Simple(Ref, o.Ref, Ref.empty(), !o.Ref.empty());
  Simple(Items, o.Items, Items == nullptr, o.Items != nullptr);
  Simple(Title, o.Title, Title.empty(), !o.Title.empty());
  Simple(Format, o.Format, Format.empty(), !o.Format.empty());
  Simple(AdditionalProperties, o.AdditionalProperties, !AdditionalProperties, o.AdditionalProperties);
  if (o.rules_ != nullptr) {
    const SchemaRules& theirs = *o.rules_;
    SchemaRules& r = MutableRules();
    Simple(r.DefaultValue, theirs.DefaultValue, r.DefaultValue.IsNull(), !theirs.DefaultValue.IsNull());
    Simple(r.Enum, theirs.Enum, r.Enum.empty(), !theirs.Enum.empty());
    Simple(r.Pattern, theirs.Pattern, r.Pattern.empty(), !theirs.Pattern.empty());
    Lower(r.Minimum, theirs.Minimum);
    Higher(r.Maximum, theirs.Maximum);
    Lower(r.MinLength, theirs.MinLength);
    Higher(r.MaxLength, theirs.MaxLength);
    Lower(r.MinItems, theirs.MinItems);
    Higher(r.MaxItems, theirs.MaxItems);
  }
  for (const auto& [k, v] : o.Properties) Properties.emplace(k, v);
  Required.insert(Required.end(), o.Required.begin(), o.Required.end());
  if (o.extras_ != nullptr) {
    const SchemaExtras& theirs = *o.extras_;
    const SchemaExtras& mine = Extras();
    // This node's extras are made only for what it takes.
    const bool takes = (mine.ID.empty() && !theirs.ID.empty()) || (mine.Media == nullptr && theirs.Media != nullptr) ||
                       (!mine.ReadOnly && theirs.ReadOnly) || (mine.PathStart.empty() && !theirs.PathStart.empty()) ||
                       !theirs.Definitions.empty() || !theirs.Links.empty();
    if (takes) {
      SchemaExtras& x = MutableExtras();
      Simple(x.ID, theirs.ID, x.ID.empty(), !theirs.ID.empty());
      Simple(x.Media, theirs.Media, x.Media == nullptr, theirs.Media != nullptr);
      Simple(x.ReadOnly, theirs.ReadOnly, !x.ReadOnly, theirs.ReadOnly);
      Simple(x.PathStart, theirs.PathStart, x.PathStart.empty(), !theirs.PathStart.empty());
      for (const auto& [k, v] : theirs.Definitions) x.Definitions.emplace(k, v);
      x.Links.insert(x.Links.end(), theirs.Links.begin(), theirs.Links.end());
    }
  }
}

bool SchemaExtras::Empty() const {
  return Schema_.empty() && ID.empty() && Definitions.empty() && Example.IsNull() && Media == nullptr && !ReadOnly &&
         PathStart.empty() && Links.empty() && AnyOf.empty() && Extensions.empty();
}

const SchemaRules& Schema::Rules() const {
  static const SchemaRules kNone;
  return rules_ != nullptr ? *rules_ : kNone;
}

SchemaRules& Schema::MutableRules() {
  if (rules_ == nullptr) rules_ = std::make_unique<SchemaRules>();
  return *rules_;
}

const SchemaExtras& Schema::Extras() const {
  static const SchemaExtras kNone;
  return extras_ != nullptr ? *extras_ : kNone;
}

SchemaExtras& Schema::MutableExtras() {
  if (extras_ == nullptr) extras_ = std::make_unique<SchemaExtras>();
  return *extras_;
}

bool Schema::IsPlainLeaf() const {
  return Title.empty() && Properties.empty() && rules_ == nullptr && extras_ == nullptr;
}

void Schema::DropEmptyExtras() {
  if (extras_ != nullptr && extras_->Empty()) extras_.reset();
}

void Schema::CopyOwnFields(const Schema& from) {
  Type = from.Type;
  Description = from.Description;
  Ref = from.Ref;
  Format = from.Format;
  if (from.rules_ != nullptr) rules_ = std::make_unique<SchemaRules>(*from.rules_);
  Required = from.Required;
  AdditionalProperties = from.AdditionalProperties;
}

void Schema::ShareBuilt(const Schema& built) {
  CopyOwnFields(built);
  Items = built.Items;
  Properties = built.Properties;
}

SchemaPtr Schema::Dup() const {
  SchemaPtr d = NewSchema();
  d->Title = Title;
  d->CopyOwnFields(*this);
  if (extras_ != nullptr) {
    SchemaExtras& x = d->MutableExtras();
    x.Schema_ = extras_->Schema_;
    x.ID = extras_->ID;
    x.Media = extras_->Media;
    x.ReadOnly = extras_->ReadOnly;
    x.PathStart = extras_->PathStart;
    x.Links = extras_->Links;
    x.Extensions = extras_->Extensions;
  }
  for (const auto& [k, v] : Properties) d->Properties[k] = v ? v->Dup() : nullptr;
  for (const auto& [k, v] : Extras().Definitions) d->MutableExtras().Definitions[k] = v ? v->Dup() : nullptr;
  if (Items) d->Items = Items->Dup();
  return d;
}

base::Result<std::string> Schema::JSON() {
  if (Ref.empty()) MutableExtras().Schema_ = "http://json-schema.org/draft-04/hyper-schema";
  return MarshalJSON();
}

}  // namespace quorvel::pellion::codegen::openapi
