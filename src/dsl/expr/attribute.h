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
  ValidationExpr() = default;
  ValidationExpr(const ValidationExpr& o) : Required(o.Required), rules_(CopyRules(o)) {}
  ValidationExpr& operator=(const ValidationExpr& o) {
    if (this != &o) {
      Required = o.Required;
      rules_ = CopyRules(o);
    }
    return *this;
  }
  ValidationExpr(ValidationExpr&&) noexcept = default;
  ValidationExpr& operator=(ValidationExpr&&) noexcept = default;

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
  static std::unique_ptr<ValidationRules> CopyRules(const ValidationExpr& o) {
    return o.rules_ == nullptr ? nullptr : std::make_unique<ValidationRules>(*o.rules_);
  }
  std::unique_ptr<ValidationRules> rules_;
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
  ExampleList() = default;
  ExampleList(const ExampleList& o) : items_(Copy(o)) {}
  ExampleList& operator=(const ExampleList& o) {
    if (this != &o) items_ = Copy(o);
    return *this;
  }
  ExampleList(ExampleList&&) noexcept = default;
  ExampleList& operator=(ExampleList&&) noexcept = default;

  bool empty() const { return items_ == nullptr || items_->empty(); }
  size_t size() const { return items_ == nullptr ? 0 : items_->size(); }
  void push_back(ExampleExpr* e) {
    if (items_ == nullptr) items_ = std::make_unique<std::vector<ExampleExpr*>>();
    items_->push_back(e);
  }
  void clear() { items_.reset(); }
  ExampleExpr* const* begin() const { return items_ == nullptr ? nullptr : items_->data(); }
  ExampleExpr* const* end() const { return items_ == nullptr ? nullptr : items_->data() + items_->size(); }

 private:
  static std::unique_ptr<std::vector<ExampleExpr*>> Copy(const ExampleList& o) {
    return o.empty() ? nullptr : std::make_unique<std::vector<ExampleExpr*>>(*o.items_);
  }
  std::unique_ptr<std::vector<ExampleExpr*>> items_;
};

// A value that costs one pointer while absent, as an attribute's default
// and zero values nearly always are. Read as the value it holds (absent
// when none); set from any value, an absent one emptying it.
class BoxedValue {
 public:
  BoxedValue() = default;
  BoxedValue(const BoxedValue& o) : box_(Copy(o)) {}
  BoxedValue& operator=(const BoxedValue& o) {
    if (this != &o) box_ = Copy(o);
    return *this;
  }
  BoxedValue(BoxedValue&&) noexcept = default;
  BoxedValue& operator=(BoxedValue&&) noexcept = default;
  BoxedValue& operator=(LooseValue v) {
    if (v.absent()) {
      box_.reset();
    } else if (box_ != nullptr) {
      *box_ = std::move(v);
    } else {
      box_ = std::make_unique<LooseValue>(std::move(v));
    }
    return *this;
  }

  bool absent() const { return box_ == nullptr; }
  const LooseValue& get() const { return box_ == nullptr ? None() : *box_; }
  operator const LooseValue&() const { return get(); }
  const LooseValue* operator->() const { return &get(); }
  // The held value's shared contents, changed in place (see value.h).
  LooseValue* Mutable() { return box_.get(); }

 private:
  static const LooseValue& None() {
    static const LooseValue none;
    return none;
  }
  static std::unique_ptr<LooseValue> Copy(const BoxedValue& o) {
    return o.box_ == nullptr ? nullptr : std::make_unique<LooseValue>(*o.box_);
  }
  std::unique_ptr<LooseValue> box_;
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
