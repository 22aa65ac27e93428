// Attributes (typed value descriptions), their validations, examples and
// meta data.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dsl/expr/types.h"

namespace quorvel::dsl::expr {

// Free key/value lists, keyed in order so walks are deterministic.
class MetaExpr : public std::map<std::string, std::vector<std::string>> {
 public:
  using std::map<std::string, std::vector<std::string>>::map;
  // A new map (in the arena) with copies of the value lists.
  MetaExpr* Dup() const;
  // Appends the other's values to present keys unless already there; adds
  // absent keys with the other's list as it is.
  void Merge(const MetaExpr& other);
};

using ValidationFormat = std::string;

// The 14 supported format names.
const std::vector<std::string>& ValidationFormats();

// One value held behind a pointer, null while there is none, and copied
// with its holder: what nearly every model record goes without (examples,
// defaults, validation rules) costs the record one pointer.
template <typename T>
class CopiedBox {
 public:
  CopiedBox() = default;
  CopiedBox(const CopiedBox& o) : held_(Copy(o)) {}
  CopiedBox& operator=(const CopiedBox& o) {
    if (this != &o) held_ = Copy(o);
    return *this;
  }
  CopiedBox(CopiedBox&&) noexcept = default;
  CopiedBox& operator=(CopiedBox&&) noexcept = default;

  const T* get() const { return held_.get(); }
  T* get() { return held_.get(); }
  // The held value, made empty when there is none.
  T& Make() {
    if (held_ == nullptr) held_ = std::make_unique<T>();
    return *held_;
  }
  void reset() { held_.reset(); }

 private:
  static std::unique_ptr<T> Copy(const CopiedBox& o) {
    return o.held_ == nullptr ? nullptr : std::make_unique<T>(*o.held_);
  }
  std::unique_ptr<T> held_;
};

// The rules of a validation beyond its required names. No design file
// states one, so nearly every validation goes without.
struct ValidationRules {
  // Absent (null) when there is no enumeration; shared by copies.
  std::shared_ptr<std::vector<LooseValue>> Values;
  ValidationFormat Format;
  std::string Pattern;
  // Bounds are shared numbers: copies refer to the same values.
  std::shared_ptr<const double> Minimum;
  std::shared_ptr<const double> Maximum;
  std::shared_ptr<const int64_t> MinLength;
  std::shared_ptr<const int64_t> MaxLength;

  bool Empty() const;
};

class ValidationExpr {
 public:
  std::vector<std::string> Required;

  // The other rules: empty ones while none is set. A validation holds one
  // pointer for them until then (a design holds tens of thousands of
  // validations, nearly all of required names alone).
  const ValidationRules& Rules() const;
  ValidationRules& MutableRules();

  void AddRequired(const std::vector<std::string>& names);
  void AddRequired(std::string_view name);
  void RemoveRequired(std::string_view name);
  bool HasRequiredOnly() const;
  // Widens this rule by the other (see the rules in attribute.cpp).
  void Merge(const ValidationExpr& other);
  // A new validation in the arena sharing Values and the bounds.
  ValidationExpr* Dup() const;

 private:
  CopiedBox<ValidationRules> rules_;
};

class ExampleExpr : public engine::Expression {
 public:
  std::string ExprName() const override;

  std::string Summary;
  std::string Description;
  LooseValue Value;
};

// An attribute's examples: a list that costs one pointer while empty, as
// nearly every attribute's is (a design holds hundreds of thousands).
class ExampleList {
 public:
  bool empty() const { return size() == 0; }
  size_t size() const { return items_.get() == nullptr ? 0 : items_.get()->size(); }
  void push_back(ExampleExpr* e) { items_.Make().push_back(e); }
  void clear() { items_.reset(); }
  ExampleExpr* const* begin() const { return items_.get() == nullptr ? nullptr : items_.get()->data(); }
  ExampleExpr* const* end() const { return begin() + size(); }

 private:
  CopiedBox<std::vector<ExampleExpr*>> items_;
};

// A value that costs one pointer while absent, as an attribute's default
// and zero values nearly always are. Read as the value it holds (absent
// when none); set from any value, an absent one emptying it.
class BoxedValue {
 public:
  BoxedValue& operator=(LooseValue v) {
    if (v.absent()) box_.reset();
    else box_.Make() = std::move(v);
    return *this;
  }

  bool absent() const { return box_.get() == nullptr; }
  const LooseValue& get() const { return box_.get() == nullptr ? None() : *box_.get(); }
  operator const LooseValue&() const { return get(); }
  const LooseValue* operator->() const { return &get(); }
  // The held value's shared contents, changed in place (see value.h).
  LooseValue* Mutable() { return box_.get(); }

 private:
  static const LooseValue& None() {
    static const LooseValue none;
    return none;
  }
  CopiedBox<LooseValue> box_;
};

class dupper;

class AttributeExpr : public virtual engine::Expression,
                      public engine::Preparer,
                      public engine::Finalizer {
 public:
  AttributeExpr() = default;
  explicit AttributeExpr(DataType* type, std::string description = "")
      : Type(type), Description(std::move(description)) {}

  DataType* Type = nullptr;
  std::string Description;
  ValidationExpr* Validation = nullptr;
  MetaExpr* Meta = nullptr;
  BoxedValue DefaultValue;
  BoxedValue ZeroValue;
  ExampleList UserExamples;

  std::string ExprName() const override { return "attribute"; }
  // Makes an empty Meta when absent.
  void Prepare() override;
  // Finalizes a user type.
  void Finalize() override;

  // The required names: those of the user type's attribute when the type is
  // a user type, else the attribute's own Validation.Required.
  std::vector<std::string> AllRequired() const;
  bool IsRequired(std::string_view name) const;
  bool IsRequiredNoDefault(std::string_view name) const;
  // Always false; InternalError on an attribute that is not object-like.
  bool IsPrimitivePointer(std::string_view name, bool useDefault) const;
  bool HasTag(std::string_view tag) const;
  bool HasDefaultValue(std::string_view name) const;
  LooseValue GetDefault(std::string_view name) const;
  void SetDefault(const LooseValue& v);
  // A direct child by name, through user types; null when none.
  AttributeExpr* Find(std::string_view name) const;
  void Delete(std::string_view name);
  // Stores the other's children (not copies) into this object; see
  // attribute.cpp. InternalError "cannot merge non object attributes".
  void Merge(AttributeExpr* other);
  void Inherit(AttributeExpr* parent);
  bool IsSupportedValidationFormat(std::string_view format) const;
  // Prints the attribute tree to out.
  void Debug(std::string_view prefix) const;
  void Debug(std::string_view prefix, std::ostream& out) const;

 private:
  friend class dupper;
  // The copy run (dup.h) that made this attribute, 0 for none. A record
  // copied from another was made by no run.
  struct CopyMark {
    CopyMark() = default;
    CopyMark(const CopyMark&) {}
    CopyMark& operator=(const CopyMark&) { return *this; }
    uint64_t run = 0;
  };

  bool ShouldInherit(const AttributeExpr* parent) const;
  void InheritRecursive(AttributeExpr* parent, std::set<const AttributeExpr*>& seen);
  void DebugAt(std::string_view prefix, std::map<const AttributeExpr*, int>& seen, int depth,
               std::ostream& out) const;

  CopyMark copiedBy_;
};

// The name of the first child whose Meta has the tag as a key, or "".
std::string TaggedAttribute(const AttributeExpr* a, std::string_view tag);

}  // namespace quorvel::dsl::expr
