// The Scala shape of the design's fields, shared by every Scala generator so
// that the files made from one design agree: the type of each field of a
// payload or a model, the value objects the domain model declares, and the
// value a field takes from the fields of another record.
//
// A field's type is the ScalaTypeDef of its attribute: a plain type where
// the attribute is required, an Option type where it is not. The payload of
// the update method is all Option types (every field may be left as it
// is); the entity's identifier ({entity}Id) is always its plain type, since
// every message carries it to address its entity.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dsl/expr/expr.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"

namespace quorvel::kindrel::codegen::fields {

// One field as the generated Scala declares it.
struct Field {
  std::string Name;  // as written in the design
  std::string Type;  // the Scala type
  dsl::expr::AttributeExpr* Attribute = nullptr;
};

// A named argument of a call in a template: the parameter's name as
// written and the value's expression.
struct argumentData {
  std::string FirstLowerName;
  std::string Value;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("fields.argumentData",
      platform::tmpl::Field("FirstLowerName", &argumentData::FirstLowerName),
      platform::tmpl::Field("Value", &argumentData::Value));
};

// Whether the type is Option[...], and the type without that Option.
bool IsOptionType(std::string_view type);
std::string WithoutOption(std::string_view type);

// The entity's identifier field: the service's name as written, then "Id".
std::string EntityIdName(const dsl::expr::ServiceExpr* service);
// Whether the method is the update method of its service ("update" and the
// service's first-upper name).
bool IsUpdateMethod(const dsl::expr::MethodExpr* method);

// Whether the method is answered with a count and a list, as a find gives
// them: the list method whatever its type, and every query but the get
// method. Every other method is answered with the entity. The behaviours
// that serve a method, its success response and the route's case agree on
// this one rule.
bool AnswersWithList(const dsl::expr::MethodExpr* method);

// The leaves of the method's payload (nested objects and design types
// expanded, innermost names), typed as above.
platform::base::Result<std::vector<Field>> PayloadFields(dsl::expr::MethodExpr* method);
// The fields of the method's domain event: the payload's leaves as above,
// except that the update method's event, like the entity's update, holds
// every field as an Option type, the identifier too.
platform::base::Result<std::vector<Field>> EventFields(dsl::expr::MethodExpr* method);
// The field of that name, or null.
const Field* Find(const std::vector<Field>& fields, std::string_view name);

// The model's own fields, not flattened, typed as the entity declares them.
std::vector<Field> ModelFields(dsl::expr::CustomType* model);
// The model's leaves (nested objects and design types expanded, innermost
// names), as the read model holds them: a leaf is an Option type unless a
// required field of the model's own bears its name.
platform::base::Result<std::vector<Field>> FlatModelFields(dsl::expr::CustomType* model);

// "(", one line per field made of a tab, the name, ": ", the type and a
// comma, then ")" on a line of its own.
std::string ParameterList(const std::vector<Field>& fields);

// Names that the generated code declares itself in the very place where it
// writes fields of the design (a message's replyTo, an event's occurredOn,
// the local values of the data-access object's find): a field of such a
// name is refused, since one of the two would hide the other. The second
// form checks the leaves of a method's payload.
platform::base::Status CheckNotTaken(std::string_view what, const std::vector<std::string>& names,
                                     const std::vector<std::string>& taken);
platform::base::Status CheckPayloadNotTaken(dsl::expr::MethodExpr* method, const std::vector<std::string>& taken);

// The files that find, key or check the model's entities by their
// identifier (the read model's Slick files, the shard repository, the
// route test) count on the model having a text field id of its own; every
// generator that writes one refuses a model without it, in one wording.
platform::base::Status CheckModelId(dsl::expr::CustomType* model, const std::string& id);

// The design types the domain object of the model declares as value
// objects: every design type the model's fields and the service's payloads
// name (inside lists too, and inside those types in turn), each once, a
// type before the types that name it; the model itself is the entity.
std::vector<dsl::expr::CustomType*> ValueObjectTypes(dsl::expr::CustomType* model, dsl::expr::ServiceExpr* service);

// Whether the field's type names a design type (itself, or inside a list
// or a map), which files find among the domain model's value objects.
bool NamesDesignType(const Field& field);
bool NamesDesignType(const std::vector<Field>& fields);

// The expression of type `to` made from expr of type `from`: expr itself,
// wrapped in Some, or its Option's value (the zero value when absent);
// none when the types differ otherwise.
std::optional<std::string> Converted(const std::string& expr, std::string_view from, std::string_view to);

// The value of a type when nothing gives one: None, an empty list or map,
// the empty text, zero, false.
std::string ZeroValue(std::string_view type);

// Where a record's fields come from: the fields of another record, read as
// Prefix + the field's name.
struct Source {
  const std::vector<Field>* Fields = nullptr;
  std::string Prefix;
  // The value of a datetime field that the source does not hold; empty for
  // the zero value.
  std::string Time;
};

// The expression that gives a field (name and attribute) its value from
// the source: the source's field of the same name; for a design type whose
// fields the source holds (a flattened record holds them under their own
// names), the value object built from them; else the source's time for a
// datetime, else the zero value.
std::string ValueFrom(const std::string& name, dsl::expr::AttributeExpr* att, const Source& source);
// The same for a field of the given type (a leaf the read model holds as
// an Option type).
std::string ValueFrom(const std::string& name, dsl::expr::AttributeExpr* att, const std::string& type,
                      const Source& source);

}  // namespace quorvel::kindrel::codegen::fields
