/*
 * Gives named types their behaviour, mostly by handing each call on to the attribute they wrap; a
 * result schema reaches the same attribute through its inner schema. One Empty schema lives for
 * the whole process and is told apart by its address, so copying a schema or replacing its
 * attribute tests for it first. Renames add to a shared count, which an index by name can compare
 * to learn that it is stale. Finalizing a result schema completes its views.
 */
#include "dsl/expr/schema.h"

#include "dsl/expr/arena.h"
#include "dsl/expr/dup.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::expr {

namespace gostr = ::quorvel::platform::gostr;

namespace {

constexpr const char* kEmptyDescription = "Empty represents empty values";

// Empty and the records behind it live outside the design arena for the
// whole process.
struct EmptyRecords {
  Object object;
  AttributeExpr attribute;
  SchemaExpr schema;
  EmptyRecords() : attribute(&object, kEmptyDescription), schema("Empty", &attribute) {}
};

// Built on the first call and kept at one address, which the comparisons with Empty() rely on.
EmptyRecords& EmptyStore() {
  static EmptyRecords records;
  return records;
}

uint64_t& RenameCount() {
  static uint64_t count = 0;
  return count;
}

}  // namespace

uint64_t SchemaRenames() { return RenameCount(); }

// Counts even when the name stays the same. Writing SchemaName directly would leave the count, and
// so the indexes that watch it, unaware of the change.
void SchemaExpr::Rename(std::string_view name) {
  SchemaName = std::string(name);
  ++RenameCount();
}

SchemaExpr* Empty() { return &EmptyStore().schema; }

void ResetEmpty() {
  EmptyRecords& r = EmptyStore();
  r.schema.Rename("Empty");
  // Nothing of a reading may stay attached: those records are freed with the
  // arena.
  r.object.clear();
  // Pointed back at the process-wide object, since a type set during a reading may live in the
  // arena.
  r.attribute.Type = &r.object;
  r.attribute.Description = kEmptyDescription;
  r.attribute.Validation = nullptr;
  r.attribute.Meta = nullptr;
  r.attribute.DefaultValue = LooseValue();
  r.attribute.ZeroValue = LooseValue();
  r.attribute.UserExamples.clear();
}

void SchemaExpr::SetAttribute(AttributeExpr* att) {
  // Empty keeps its own attribute: a copy would live in the arena and dangle
  // after the next reset (a result type around Empty sets it when copied).
  if (this == Empty()) return;
  attribute_ = att;
}

bool SchemaExpr::IsCompatible(const LooseValue& v) const {
  // Without an attribute or a type there is nothing to check against, so every value is accepted.
  if (attribute_ == nullptr || attribute_->Type == nullptr) return true;
  return attribute_->Type->IsCompatible(v);
}

CustomType* SchemaExpr::Dup(AttributeExpr* att) {
  if (this == Empty()) return this;
  return New<SchemaExpr>(SchemaName, att);
}

// The forwarders from here on need attribute_ to be set; IsCompatible above allows for null.
void SchemaExpr::Finalize() { attribute_->Finalize(); }
void SchemaExpr::Prepare() { attribute_->Prepare(); }
std::vector<std::string> SchemaExpr::AllRequired() const { return attribute_->AllRequired(); }
bool SchemaExpr::IsRequired(std::string_view n) const { return attribute_->IsRequired(n); }
bool SchemaExpr::IsRequiredNoDefault(std::string_view n) const { return attribute_->IsRequiredNoDefault(n); }
bool SchemaExpr::IsPrimitivePointer(std::string_view n, bool d) const { return attribute_->IsPrimitivePointer(n, d); }
bool SchemaExpr::HasTag(std::string_view t) const { return attribute_->HasTag(t); }
bool SchemaExpr::HasDefaultValue(std::string_view n) const { return attribute_->HasDefaultValue(n); }
LooseValue SchemaExpr::GetDefault(std::string_view n) const { return attribute_->GetDefault(n); }
void SchemaExpr::SetDefault(const LooseValue& v) { attribute_->SetDefault(v); }
AttributeExpr* SchemaExpr::Find(std::string_view n) const { return attribute_->Find(n); }
void SchemaExpr::Delete(std::string_view n) { attribute_->Delete(n); }
void SchemaExpr::Merge(AttributeExpr* other) { attribute_->Merge(other); }
void SchemaExpr::Inherit(AttributeExpr* parent) { attribute_->Inherit(parent); }
bool SchemaExpr::IsSupportedValidationFormat(std::string_view f) const {
  return attribute_->IsSupportedValidationFormat(f);
}
void SchemaExpr::Debug(std::string_view prefix) const { attribute_->Debug(prefix); }

// An unnamed view whose parent is called Pet reads "unnamed view of Schema Pet".
std::string ViewExpr::EvalName() const {
  std::string part = Name.empty() ? "unnamed view" : gostr::Format("view %#v", Name);
  if (Parent != nullptr) part += gostr::Format(" of %s", Parent->ExprName());
  return part;
}

// Empty stays the inner schema by identity, and att is then dropped. The view pointers are shared
// with the source, and their Parent is unchanged.
CustomType* ResultSchemaExpr::Dup(AttributeExpr* att) {
  SchemaExpr* schema = Schema == Empty() ? Empty() : New<SchemaExpr>(Schema->SchemaName, att);
  auto* r = New<ResultSchemaExpr>(schema, Identifier);
  r->Views = Views;
  return r;
}

void ResultSchemaExpr::Finalize() {
  if (View("default") == nullptr) {
    AttributeExpr* att = DupAttribute(Schema->Attribute());
    // For a list of Pet objects the view describes one Pet: the duplicate's type becomes the
    // element's object in place of the array.
    if (Array* arr = AsArray(att->Type)) {
      att->Type = AsObject(arr->ElemType ? arr->ElemType->Type : nullptr);
    }
    auto* v = New<ViewExpr>();
    v->Attribute = att;
    v->Name = "default";
    v->Parent = this;
    Views.push_back(v);
  }
  // A schema defined over another user type finalizes that one too, so a result schema behind it
  // gets its own default view.
  if (auto* ut = TypeAs<CustomType>(Schema->Attribute()->Type)) ut->Finalize();
}

ViewExpr* ResultSchemaExpr::View(std::string_view name) const {
  for (ViewExpr* v : Views) {
    if (v->Name == name) return v;
  }
  return nullptr;
}

bool ResultSchemaExpr::ViewHasAttribute(std::string_view view, std::string_view att) const {
  ViewExpr* v = View(view);
  return v != nullptr && v->Attribute != nullptr && v->Attribute->Find(att) != nullptr;
}

}  // namespace quorvel::dsl::expr
