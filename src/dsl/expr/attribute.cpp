/*
 * Works out what an attribute requires, defaults to and contains, and combines one attribute with
 * another. AllRequired, Find and Delete first follow a chain of user types to the attribute at its
 * end through Innermost, and work on that one. Merge and Inherit change the attribute they are
 * called on: Merge takes over the other's children, while Inherit only fills gaps in children
 * already present. Records made here come from New, so they live in the design arena and are
 * linked by plain pointers that nobody deletes. Schemas may be recursive, so the deep walks carry
 * a seen set or count.
 */
#include "dsl/expr/attribute.h"

#include <algorithm>
#include <iostream>

#include "dsl/expr/arena.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/dup.h"
#include "dsl/expr/schema.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace gostr = ::quorvel::platform::gostr;

MetaExpr* MetaExpr::Dup() const {
  MetaExpr* m = New<MetaExpr>();
  for (const auto& [k, v] : *this) (*m)[k] = v;
  return m;
}

// The search runs on the growing list, so a present key never gains a value twice: [x] merged with
// [x, y, y] gives [x, y]. The order of the values already there is kept.
void MetaExpr::Merge(const MetaExpr& other) {
  for (const auto& [k, vals] : other) {
    auto it = find(k);
    if (it == end()) {
      (*this)[k] = vals;
      continue;
    }
    for (const auto& v : vals) {
      if (std::find(it->second.begin(), it->second.end(), v) == it->second.end()) it->second.push_back(v);
    }
  }
}

const std::vector<std::string>& ValidationFormats() {
  static const std::vector<std::string> formats = {
      "date", "date-time", "uuid", "email", "hostname", "ipv4", "ipv6",
      "ip",   "uri",       "mac",  "cidr",  "regexp",   "json", "rfc1123"};
  return formats;
}

void ValidationExpr::AddRequired(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    if (std::find(Required.begin(), Required.end(), n) == Required.end()) Required.push_back(n);
  }
}

void ValidationExpr::AddRequired(std::string_view name) {
  if (std::find(Required.begin(), Required.end(), name) == Required.end()) Required.emplace_back(name);
}

void ValidationExpr::RemoveRequired(std::string_view name) {
  auto it = std::find(Required.begin(), Required.end(), name);
  if (it != Required.end()) Required.erase(it);
}

bool ValidationRules::Empty() const {
  // An enumeration that exists but has no values counts as none. Bounds are tested as pointers, so
  // a bound of 0 still counts as a rule.
  return (Values == nullptr || Values->empty()) && Format.empty() && Pattern.empty() && !Minimum && !Maximum &&
         !MinLength && !MaxLength;
}

const ValidationRules& ValidationExpr::Rules() const {
  // One shared empty object answers for each validation without rules, so reading allocates
  // nothing. A reference taken before MutableRules makes the box keeps showing the empty rules;
  // call Rules again after a change.
  static const ValidationRules none;
  return rules_.get() == nullptr ? none : *rules_.get();
}

ValidationRules& ValidationExpr::MutableRules() { return rules_.Make(); }

bool ValidationExpr::HasRequiredOnly() const { return Rules().Empty(); }

void ValidationExpr::Merge(const ValidationExpr& other) {
  // Empty rules widen nothing.
  if (const ValidationRules* held = other.rules_.get()) {
    const ValidationRules& o = *held;
    ValidationRules& r = MutableRules();
    // Enumeration, format and pattern are not combined: the one already here wins, and the other's
    // only fills a gap.
    if (r.Values == nullptr) r.Values = o.Values;
    if (r.Format.empty()) r.Format = o.Format;
    if (r.Pattern.empty()) r.Pattern = o.Pattern;
    // Where both sides have a bound the looser one stays: minimums 5 and 3 give 3, maximums 5 and
    // 8 give 8. A bound missing here is taken from the other, and one missing there changes
    // nothing.
    if (!r.Minimum || (o.Minimum && *o.Minimum < *r.Minimum)) r.Minimum = o.Minimum;
    if (!r.Maximum || (o.Maximum && *o.Maximum > *r.Maximum)) r.Maximum = o.Maximum;
    if (!r.MinLength || (o.MinLength && *o.MinLength < *r.MinLength)) r.MinLength = o.MinLength;
    if (!r.MaxLength || (o.MaxLength && *o.MaxLength > *r.MaxLength)) r.MaxLength = o.MaxLength;
  }
  AddRequired(other.Required);
}

ValidationExpr* ValidationExpr::Dup() const { return New<ValidationExpr>(*this); }

std::string ExampleExpr::ExprName() const { return gostr::Format("example %#v", Summary); }

namespace {

// The attribute behind a chain of user types (the attribute itself when its
// type is none); null when a user type has no attribute.
const AttributeExpr* Innermost(const AttributeExpr* a) {
  // A user type that leads back to itself would keep this loop running forever, so the hop count
  // turns it into an error.
  for (int hops = 0; a != nullptr; ++hops) {
    auto* ut = TypeAs<CustomType>(a->Type);
    if (ut == nullptr) return a;
    if (hops > 10000) throw base::InternalError("user type " + ut->Name() + " wraps itself");
    a = ut->Attribute();
  }
  return nullptr;
}

}  // namespace

void AttributeExpr::Prepare() {
  if (Meta == nullptr) Meta = New<MetaExpr>();
}

namespace {

// Levels of the recursive walks of this file under way on this thread.
thread_local int finalizeDepth = 0;
thread_local int inheritDepth = 0;

}  // namespace

void AttributeExpr::Finalize() {
  if (auto* ut = TypeAs<CustomType>(Type)) {
    // Must stay a named object: it lives to the end of the block and so spans the nested Finalize.
    WalkLevel level(finalizeDepth, ut);
    ut->Finalize();
  }
}

std::vector<std::string> AttributeExpr::AllRequired() const {
  // Only the attribute at the end of the chain counts; a Validation on an attribute whose type is
  // a user type is not read here.
  const AttributeExpr* a = Innermost(this);
  if (a != nullptr && a->Validation != nullptr) return a->Validation->Required;
  return {};
}

bool AttributeExpr::IsRequired(std::string_view name) const {
  auto all = AllRequired();
  return std::find(all.begin(), all.end(), name) != all.end();
}

bool AttributeExpr::IsRequiredNoDefault(std::string_view name) const {
  // A required name that matches no child also answers true, since GetDefault is absent for it.
  return IsRequired(name) && GetDefault(name).absent();
}

bool AttributeExpr::IsPrimitivePointer(std::string_view, bool) const {
  if (AsObject(Type) == nullptr) throw base::InternalError("checking pointer field on non-object");
  return false;
}

// Looks at the Meta of the direct children, not at this attribute's own.
bool AttributeExpr::HasTag(std::string_view tag) const {
  Object* o = AsObject(Type);
  if (o == nullptr) return false;
  for (const auto& nat : *o) {
    if (nat.Attribute && nat.Attribute->Meta && nat.Attribute->Meta->count(std::string(tag))) return true;
  }
  return false;
}

bool AttributeExpr::HasDefaultValue(std::string_view name) const { return !GetDefault(name).absent(); }

LooseValue AttributeExpr::GetDefault(std::string_view name) const {
  Object* o = AsObject(Type);
  if (o == nullptr) return {};
  AttributeExpr* child = o->Attribute(name);
  if (child == nullptr) return {};
  // The copy shares list and map contents with the child's default, so changing them in place
  // through the result would change the design.
  return child->DefaultValue;
}

// Only the outermost container is tested for conversion to its native type; Val and Record values
// are stored as they come. An absent value clears the default.
void AttributeExpr::SetDefault(const LooseValue& v) {
  if (v.type() == LooseValue::Type::MapVal) {
    DefaultValue = LooseValue::Entries(ToMap(v), LooseValue::Type::Map);
  } else if (v.type() == LooseValue::Type::ArrayVal) {
    DefaultValue = LooseValue::List(ToSlice(v), LooseValue::Type::List);
  } else {
    DefaultValue = v;
  }
}

AttributeExpr* AttributeExpr::Find(std::string_view name) const {
  const AttributeExpr* a = Innermost(this);
  if (a == nullptr) return nullptr;
  if (auto* o = TypeAs<Object>(a->Type)) return o->Attribute(name);
  return nullptr;
}

void AttributeExpr::Delete(std::string_view name) {
  auto* a = const_cast<AttributeExpr*>(Innermost(this));
  if (a == nullptr) return;
  if (auto* o = TypeAs<Object>(a->Type)) {
    o->Delete(name);
    // The required name goes from the same Validation that AllRequired reads; otherwise the list
    // would still demand a deleted child.
    if (a->Validation != nullptr) a->Validation->RemoveRequired(name);
  }
}

void AttributeExpr::Merge(AttributeExpr* other) {
  if (other == nullptr) return;
  Object* left = AsObject(Type);
  Object* right = AsObject(other->Type);
  // Checked before anything is changed, so a failed merge leaves this attribute as it was.
  if (left == nullptr || right == nullptr) throw base::InternalError("cannot merge non object attributes");
  // Empty() is shared, so storing children in it would show up wherever it is used. A fresh object
  // takes its place, unless there is nothing to store.
  if (Type == Empty() && !right->empty()) {
    left = New<Object>();
    Type = left;
  }
  if (other->Validation != nullptr) {
    if (Validation != nullptr) {
      Validation->Merge(*other->Validation);
    } else {
      Validation = other->Validation->Dup();
    }
  }
  // Both sides may have the same Object, and Set could then alter the list being walked, hence the
  // copy.
  std::vector<NamedAttributeExpr> children(right->begin(), right->end());
  for (const auto& nat : children) left->Set(nat.Name, nat.Attribute);
}

bool AttributeExpr::ShouldInherit(const AttributeExpr* parent) const {
  return parent != nullptr && AsObject(Type) != nullptr && AsObject(parent->Type) != nullptr;
}

namespace {

// Passes on required names only; formats, patterns and bounds of the parent stay behind.
void InheritValidations(AttributeExpr* att, const AttributeExpr* parent) {
  if (parent->Validation == nullptr) return;
  if (att->Validation == nullptr) att->Validation = New<ValidationExpr>();
  att->Validation->AddRequired(parent->Validation->Required);
}

}  // namespace

void AttributeExpr::Inherit(AttributeExpr* parent) {
  if (!ShouldInherit(parent)) return;
  if (Type == Empty() && !AsObject(parent->Type)->empty()) Type = New<Object>();
  InheritValidations(this, parent);
  std::set<const AttributeExpr*> seen;
  InheritRecursive(parent, seen);
}

void AttributeExpr::InheritRecursive(AttributeExpr* parent, std::set<const AttributeExpr*>& seen) {
  if (!ShouldInherit(parent)) return;
  // Walks this attribute's own children, so a child found only in the parent is not added.
  std::vector<NamedAttributeExpr> children(AsObject(Type)->begin(), AsObject(Type)->end());
  for (const auto& nat : children) {
    AttributeExpr* patt = AsObject(parent->Type)->Attribute(nat.Name);
    if (patt == nullptr) continue;
    AttributeExpr* att = nat.Attribute;
    if (att->Description.empty()) att->Description = patt->Description;
    InheritValidations(att, patt);
    if (att->DefaultValue.absent()) att->DefaultValue = patt->DefaultValue;
    // An untyped child takes the parent's type pointer itself. Everything below is then the
    // parent's own, which leaves nothing to fill in.
    if (att->Type == nullptr) {
      att->Type = patt->Type;
      continue;
    }
    if (!att->ShouldInherit(patt) || seen.count(att)) continue;
    WalkLevel level(inheritDepth, att->Type);
    // Marked before going down, so a recursive schema that comes back to this child stops instead
    // of descending again.
    seen.insert(att);
    Object* pobj = AsObject(patt->Type);
    std::vector<NamedAttributeExpr> grand(AsObject(att->Type)->begin(), AsObject(att->Type)->end());
    for (const auto& g : grand) {
      AttributeExpr* namesake = pobj->Attribute(g.Name);
      if (namesake == nullptr) continue;
      InheritValidations(g.Attribute, namesake);
      g.Attribute->InheritRecursive(namesake, seen);
    }
  }
}

bool AttributeExpr::IsSupportedValidationFormat(std::string_view format) const {
  const auto& f = ValidationFormats();
  return std::find(f.begin(), f.end(), format) != f.end();
}

void AttributeExpr::Debug(std::string_view prefix) const { Debug(prefix, std::cout); }

void AttributeExpr::Debug(std::string_view prefix, std::ostream& out) const {
  std::map<const AttributeExpr*, int> seen;
  DebugAt(prefix, seen, 0, out);
}

void AttributeExpr::DebugAt(std::string_view prefix, std::map<const AttributeExpr*, int>& seen, int depth,
                            std::ostream& out) const {
  std::string label = std::string(static_cast<size_t>(depth) * 2, ' ') + std::string(prefix);
  // Nested calls add entries to seen while this reference is in use; that works because std::map
  // never moves its elements.
  int& visits = seen[this];
  // An attribute is printed in full twice: visits is 0, then 1, and the third time 2 gives the
  // "..." line. The count is not lowered on return, so it covers the whole tree and not just the
  // current path.
  if (visits > 1 || depth > kMaxWalkDepth) {
    out << gostr::Format("%s: ...\n", label);
    return;
  }
  ++visits;
  out << gostr::Format("%s: %q\n", label, Type ? Type->Name() : std::string());
  if (Object* o = AsObject(Type)) {
    for (const auto& nat : *o) {
      if (nat.Attribute) nat.Attribute->DebugAt(" - " + nat.Name, seen, depth + 1, out);
    }
  }
  if (Array* a = AsArray(Type)) {
    if (a->ElemType) a->ElemType->DebugAt(" Elem", seen, depth + 2, out);
  }
  if (Map* m = AsMap(Type)) {
    if (m->KeyType) m->KeyType->DebugAt(" Key", seen, depth + 2, out);
    if (m->ElemType) m->ElemType->DebugAt(" Elem", seen, depth + 2, out);
  }
}

// Null, a type that is not an object and no tagged child all give the same empty answer.
std::string TaggedAttribute(const AttributeExpr* a, std::string_view tag) {
  if (a == nullptr) return "";
  Object* o = AsObject(a->Type);
  if (o == nullptr) return "";
  for (const auto& nat : *o) {
    if (nat.Attribute && nat.Attribute->Meta && nat.Attribute->Meta->count(std::string(tag))) return nat.Name;
  }
  return "";
}

}  // namespace quorvel::dsl::expr
