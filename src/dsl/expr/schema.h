// Schemas (named user types), result schemas with their views, and the
// process-wide Empty schema.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dsl/expr/attribute.h"

namespace quorvel::dsl::expr {

class SchemaExpr : public CustomType, public engine::Preparer {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) { return f == engine::TypeFamily::Schema; }
  SchemaExpr() : CustomType(engine::TypeFamily::Schema) {}
  SchemaExpr(std::string name, AttributeExpr* att)
      : CustomType(engine::TypeFamily::Schema), SchemaName(std::move(name)), attribute_(att) {}

  // Changed through Rename, so that lookups by name (the root's) see it.
  std::string SchemaName;

  AttributeExpr* Attribute() const override { return attribute_; }
  // Replaces the attribute; the shared Empty schema keeps its own.
  void SetAttribute(AttributeExpr* att) override;
  void Rename(std::string_view name) override;
  std::string ID() const override { return SchemaName; }
  std::string Name() const override { return SchemaName; }
  engine::Kind Kind() const override { return engine::CustomTypeKind; }
  std::string Hash() const override { return "_type_+" + SchemaName; }
  std::string ExprName() const override { return "Schema " + SchemaName; }
  bool IsCompatible(const LooseValue& v) const override;
  // Empty returns itself; else a new schema of the same name (arena).
  CustomType* Dup(AttributeExpr* att) override;
  void Finalize() override;
  void Prepare() override;

  // The attribute's operations.
  std::vector<std::string> AllRequired() const;
  bool IsRequired(std::string_view n) const;
  bool IsRequiredNoDefault(std::string_view n) const;
  bool IsPrimitivePointer(std::string_view n, bool useDefault) const;
  bool HasTag(std::string_view tag) const;
  bool HasDefaultValue(std::string_view n) const;
  LooseValue GetDefault(std::string_view n) const;
  void SetDefault(const LooseValue& v);
  AttributeExpr* Find(std::string_view n) const;
  void Delete(std::string_view n);
  void Merge(AttributeExpr* other);
  void Inherit(AttributeExpr* parent);
  bool IsSupportedValidationFormat(std::string_view f) const;
  void Debug(std::string_view prefix) const;

 private:
  AttributeExpr* attribute_ = nullptr;
};

class ResultSchemaExpr;

class ViewExpr : public engine::Expression {
 public:
  AttributeExpr* Attribute = nullptr;
  std::string Name;
  ResultSchemaExpr* Parent = nullptr;

  std::string ExprName() const override { return EvalName(); }
  std::string EvalName() const;
};

class ResultSchemaExpr : public CustomType, public engine::Preparer {
 public:
  static constexpr bool OfFamily(engine::TypeFamily f) { return f == engine::TypeFamily::ResultSchema; }
  ResultSchemaExpr() : CustomType(engine::TypeFamily::ResultSchema) {}
  explicit ResultSchemaExpr(SchemaExpr* schema, std::string identifier = "")
      : CustomType(engine::TypeFamily::ResultSchema), Schema(schema), Identifier(std::move(identifier)) {}

  SchemaExpr* Schema = nullptr;
  std::string Identifier;
  std::string ContentType;
  std::vector<ViewExpr*> Views;

  AttributeExpr* Attribute() const override { return Schema->Attribute(); }
  void SetAttribute(AttributeExpr* att) override { Schema->SetAttribute(att); }
  void Rename(std::string_view name) override { Schema->Rename(name); }
  std::string ID() const override { return Identifier; }
  std::string Name() const override { return Schema->SchemaName; }
  engine::Kind Kind() const override { return engine::ResultSchemaKind; }
  std::string Hash() const override { return Schema->Hash(); }
  std::string ExprName() const override { return Schema->ExprName(); }
  bool IsCompatible(const LooseValue& v) const override { return Schema->IsCompatible(v); }
  CustomType* Dup(AttributeExpr* att) override;
  // Adds a "default" view when there is none, then finalizes a user type
  // behind the schema's attribute.
  void Finalize() override;
  void Prepare() override { Schema->Prepare(); }

  // The schema's (and so the attribute's) operations.
  std::vector<std::string> AllRequired() const { return Schema->AllRequired(); }
  bool IsRequired(std::string_view n) const { return Schema->IsRequired(n); }
  bool IsRequiredNoDefault(std::string_view n) const { return Schema->IsRequiredNoDefault(n); }
  bool HasTag(std::string_view tag) const { return Schema->HasTag(tag); }
  bool HasDefaultValue(std::string_view n) const { return Schema->HasDefaultValue(n); }
  LooseValue GetDefault(std::string_view n) const { return Schema->GetDefault(n); }
  AttributeExpr* Find(std::string_view n) const { return Schema->Find(n); }
  void Delete(std::string_view n) { Schema->Delete(n); }
  void Merge(AttributeExpr* other) { Schema->Merge(other); }

  ViewExpr* View(std::string_view name) const;
  bool HasMultipleViews() const { return Views.size() > 1; }
  bool ViewHasAttribute(std::string_view view, std::string_view att) const;
};

// How many times any schema has been renamed in this process: an index of
// schemas by name that was built at another count must look again.
uint64_t SchemaRenames();

// The process-wide schema for an absent payload, result or body. Recognised
// by identity only; never copied; its object never gets children; renamed in
// place during a reading and named "Empty" again by the root's reset.
SchemaExpr* Empty();
// Restores Empty to its state at process start (name and attribute).
void ResetEmpty();

}  // namespace quorvel::dsl::expr
