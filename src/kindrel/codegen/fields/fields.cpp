/*
 * Works out how design attributes look in generated Scala: the typed fields of payloads, events
 * and models, and the expressions that fill one record from another. The field functions turn
 * design objects into Field lists, and ValueFrom looks a field up in such a list through Given,
 * Built and Converted before it falls back to a time or a zero value. Scala types are plain
 * strings here and are compared as text, so both sides of a comparison must be spelled the same
 * way, which TypeOf provides.
 */
#include "kindrel/codegen/fields/fields.h"

#include <algorithm>
#include <set>

#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "codegen/scala/name_scope.h"
#include "dsl/engine/engine.h"

namespace quorvel::kindrel::codegen::fields {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace engine = ::quorvel::dsl::engine;
namespace policy = ::quorvel::codegen::policy;
namespace scala = ::quorvel::codegen::scala;

namespace {

// Type names and the service part of method names are compared in this spelling.
std::string FirstUpper(std::string_view name) { return ::quorvel::codegen::CamelCase(name, true, false); }

// Each call starts from a new NameScope, so no names carry over from one field to the next.
std::string TypeOf(expr::AttributeExpr* att, bool forceNoOption, bool forceOption) {
  return scala::NameScope().ScalaTypeDef(att, false, true, forceNoOption, forceOption);
}

// The design type behind an attribute whose fields a value object holds.
expr::CustomType* ValueObjectType(expr::AttributeExpr* att) {
  auto* user = expr::TypeAs<expr::CustomType>(att != nullptr ? att->Type : nullptr);
  if (user == nullptr || expr::AsObject(user) == nullptr) return nullptr;
  return user;
}

// Appends to out the design types with fields that t leads to. If a type Address has a field of
// type City, City is written first and Address after it. The caller keeps seen across calls, so a
// type found from one field is not written again for the next.
void Collect(expr::DataType* t, const std::string& model, std::set<std::string>& seen,
             std::vector<expr::CustomType*>& out) {
  // Walked with a list of pending types rather than by recursion, so that
  // deep designs cannot exhaust the stack: a type is written once all the
  // types it names are, which a second visit after its children gives.
  struct Step {
    expr::DataType* type;
    bool childrenDone;
  };
  std::vector<Step> pending = {{t, false}};
  while (!pending.empty()) {
    Step step = pending.back();
    pending.pop_back();
    if (auto* array = expr::TypeAs<expr::Array>(step.type)) {
      if (array->ElemType != nullptr) pending.push_back({array->ElemType->Type, false});
      continue;
    }
    if (auto* map = expr::TypeAs<expr::Map>(step.type)) {
      if (map->ElemType != nullptr) pending.push_back({map->ElemType->Type, false});
      if (map->KeyType != nullptr) pending.push_back({map->KeyType->Type, false});
      continue;
    }
    auto* user = expr::TypeAs<expr::CustomType>(step.type);
    expr::Object* object = user != nullptr ? expr::AsObject(user) : nullptr;
    if (object == nullptr) continue;
    const std::string name = FirstUpper(user->Name());
    // The model is neither written nor walked into, so a type that refers back to it ends here.
    if (name == model) continue;
    if (step.childrenDone) {
      out.push_back(user);
      continue;
    }
    // The name is entered on the first visit, before the children are walked, so types that name
    // each other cannot loop. In such a ring one type must come out before another that it names.
    if (!seen.insert(name).second) continue;
    pending.push_back({user, true});
    // The last step pushed is the first one taken, so pushing the fields backwards visits them in
    // design order.
    for (auto it = object->rbegin(); it != object->rend(); ++it) {
      if (it->Attribute != nullptr) pending.push_back({it->Attribute->Type, false});
    }
  }
}

bool IsDatetime(const expr::AttributeExpr* att) {
  return att != nullptr && att->Type != nullptr && att->Type->Kind() == engine::TimeKind;
}

// Declared ahead because Given and Built call each other: a field may be a value object, whose
// fields are looked up in turn.
std::optional<std::string> Given(const std::string& name, expr::AttributeExpr* att, const std::string& type,
                                 const Source& source, std::set<const expr::CustomType*>& entered);

// The value object of a design type built from the source's fields: every
// field that is not an Option type must be given, and one at least.
std::optional<std::string> Built(expr::CustomType* user, const Source& source,
                                 std::set<const expr::CustomType*>& entered) {
  // entered holds the types being built on the current path. Meeting one again means the type
  // contains itself, and giving up there ends the recursion.
  if (!entered.insert(user).second) return std::nullopt;
  std::string args;
  bool any = false;
  bool complete = true;
  for (const expr::NamedAttributeExpr& child : *expr::AsObject(user)) {
    const std::string type = TypeOf(child.Attribute, false, false);
    std::optional<std::string> value = Given(child.Name, child.Attribute, type, source, entered);
    if (value) {
      // Only a value found in the source counts; the None written for an absent optional field
      // does not. With the prefix "cmd." and a source holding only street, an Address of a
      // required street and an optional note becomes Address(street = cmd.street, note = None).
      any = true;
    } else if (IsOptionType(type)) {
      value = "None";
    } else {
      // One required field without a value makes the whole object impossible, so the remaining
      // fields need no look.
      complete = false;
      break;
    }
    if (!args.empty()) args += ", ";
    args += policy::ScalaIdentifier(child.Name) + " = " + *value;
  }
  // Taken out again so that a sibling field of the same type can still be built.
  entered.erase(user);
  if (!any || !complete) return std::nullopt;
  return FirstUpper(user->Name()) + "(" + args + ")";
}

std::optional<std::string> Given(const std::string& name, expr::AttributeExpr* att, const std::string& type,
                                 const Source& source, std::set<const expr::CustomType*>& entered) {
  if (source.Fields != nullptr) {
    if (const Field* f = Find(*source.Fields, name)) {
      // A field of the right name whose type cannot be converted is not the end: the value object
      // is still tried below.
      if (auto v = Converted(source.Prefix + policy::ScalaIdentifier(name), f->Type, type)) return v;
    }
  }
  if (expr::CustomType* user = ValueObjectType(att)) {
    // Built gives the bare constructor call, so an optional field needs the Some around it.
    if (auto built = Built(user, source, entered)) return IsOptionType(type) ? "Some(" + *built + ")" : *built;
  }
  return std::nullopt;
}

}  // namespace

// The prefix is tested first, so back() is not reached for an empty type.
bool IsOptionType(std::string_view type) { return type.rfind("Option[", 0) == 0 && type.back() == ']'; }

std::string WithoutOption(std::string_view type) {
  if (!IsOptionType(type)) return std::string(type);
  // Cuts the 7 characters of "Option[" and the closing bracket: "Option[String]" has 14
  // characters, so 6 are kept, "String". Only the outermost Option goes.
  return std::string(type.substr(7, type.size() - 8));
}

// Without a service the name is just "Id".
std::string EntityIdName(const expr::ServiceExpr* service) { return (service != nullptr ? service->Name : "") + "Id"; }

bool IsUpdateMethod(const expr::MethodExpr* method) {
  return method->Service != nullptr && method->Name == "update" + FirstUpper(method->Service->Name);
}

// For a service named user, listUser answers with a list even as a command, and getUser never
// does. For other names anything but the exact type "command" counts as a query.
bool AnswersWithList(const expr::MethodExpr* method) {
  const std::string U = FirstUpper(method->Service != nullptr ? method->Service->Name : "");
  return method->Name == "list" + U || (method->Type != "command" && method->Name != "get" + U);
}

namespace {

// Shared by PayloadFields and EventFields, which differ only in the event flag. A method whose
// payload is missing or is no object gives an empty list, not an error.
base::Result<std::vector<Field>> Leaves(expr::MethodExpr* method, bool event) {
  std::vector<Field> out;
  expr::Object* payload = method->Payload != nullptr ? expr::AsObject(method->Payload->Type) : nullptr;
  if (payload == nullptr) return out;
  auto* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObjectInMostName(flat, payload); !st) return st.error();
  const std::string id = EntityIdName(method->Service);
  const bool update = IsUpdateMethod(method);
  for (const expr::NamedAttributeExpr& leaf : *flat) {
    const bool isId = leaf.Name == id;
    // The two flags force a plain type and an Option type, and are never both set. In an update
    // payload the identifier is plain and the rest Option; in an update event all are Option. For
    // other methods the identifier is plain and the rest follow their attributes.
    out.push_back({leaf.Name, TypeOf(leaf.Attribute, isId && !(update && event), update && (event || !isId)),
                   leaf.Attribute});
  }
  return out;
}

}  // namespace

base::Result<std::vector<Field>> PayloadFields(expr::MethodExpr* method) { return Leaves(method, false); }

base::Result<std::vector<Field>> EventFields(expr::MethodExpr* method) { return Leaves(method, true); }

// Gives the first match. The pointer leads into the vector passed in, so it is good only while
// that vector lives unchanged.
const Field* Find(const std::vector<Field>& fields, std::string_view name) {
  for (const Field& f : fields) {
    if (f.Name == name) return &f;
  }
  return nullptr;
}

// A null model, or one that is no object, gives an empty list.
std::vector<Field> ModelFields(expr::CustomType* model) {
  std::vector<Field> out;
  expr::Object* object = model != nullptr ? expr::AsObject(model) : nullptr;
  if (object == nullptr) return out;
  for (const expr::NamedAttributeExpr& child : *object) {
    out.push_back({child.Name, TypeOf(child.Attribute, false, false), child.Attribute});
  }
  return out;
}

base::Result<std::vector<Field>> FlatModelFields(expr::CustomType* model) {
  std::vector<Field> out;
  expr::Object* object = model != nullptr ? expr::AsObject(model) : nullptr;
  if (object == nullptr) return out;
  auto* flat = expr::New<expr::Object>();
  if (auto st = expr::FlatObjectInMostName(flat, object); !st) return st.error();
  // The names of the model's own fields that are not Option types, taken before flattening, since
  // a leaf alone does not show whether the object around it was optional.
  std::set<std::string> required;
  for (const expr::NamedAttributeExpr& child : *object) {
    if (!IsOptionType(TypeOf(child.Attribute, false, false))) required.insert(child.Name);
  }
  for (const expr::NamedAttributeExpr& leaf : *flat) {
    // The plain type is asked for first and the Option added by name. With a required name and an
    // address holding city, name stays String while city becomes Option[String], even if city is
    // required inside address.
    std::string type = TypeOf(leaf.Attribute, true, false);
    if (required.count(leaf.Name) == 0 && !IsOptionType(type)) type = "Option[" + type + "]";
    out.push_back({leaf.Name, type, leaf.Attribute});
  }
  return out;
}

// The comma also follows the last field, which Scala accepts because the closing parenthesis
// stands on the next line.
std::string ParameterList(const std::vector<Field>& fields) {
  std::string out = "(";
  for (const Field& f : fields) out += "\n\t" + policy::ScalaIdentifier(f.Name) + ": " + f.Type + ",";
  return out + "\n)";
}

// Compares the names exactly, case included, and refuses the first clash in the order of names.
base::Status CheckNotTaken(std::string_view what, const std::vector<std::string>& names,
                           const std::vector<std::string>& taken) {
  for (const std::string& name : names) {
    if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
      return policy::Refusal(what, "生成的Scala代码在同一处自用的名称", name);
    }
  }
  return base::Ok();
}

base::Status CheckPayloadNotTaken(expr::MethodExpr* method, const std::vector<std::string>& taken) {
  // With nothing taken there is nothing to clash, so the payload is not flattened and its errors
  // do not show here.
  if (taken.empty()) return base::Ok();
  auto payload = PayloadFields(method);
  if (!payload) return payload.error();
  std::vector<std::string> names;
  for (const Field& f : *payload) names.push_back(f.Name);
  return CheckNotTaken("方法" + method->Name + "的字段名称", names, taken);
}

base::Status CheckModelId(expr::CustomType* model, const std::string& id) {
  const Field* f = Find(ModelFields(model), id);
  if (f == nullptr || WithoutOption(f->Type) != "String") {
    return base::Error{"读模型" + (model != nullptr ? model->Name() : std::string()) + "缺少字符串字段" + id};
  }
  return base::Ok();
}

// One seen set and one out list serve the model and all methods, so the model's types come first
// and the payloads add only new ones.
std::vector<expr::CustomType*> ValueObjectTypes(expr::CustomType* model, expr::ServiceExpr* service) {
  std::vector<expr::CustomType*> out;
  std::set<std::string> seen;
  const std::string entity = model != nullptr ? FirstUpper(model->Name()) : "";
  for (const Field& f : ModelFields(model)) {
    if (f.Attribute != nullptr) Collect(f.Attribute->Type, entity, seen, out);
  }
  if (service != nullptr) {
    for (expr::MethodExpr* method : service->Methods) {
      auto payload = PayloadFields(method);
      // There is no error to return from here, so a payload that cannot be flattened simply adds
      // no types.
      if (!payload) continue;
      for (const Field& f : *payload) {
        if (f.Attribute != nullptr) Collect(f.Attribute->Type, entity, seen, out);
      }
    }
  }
  return out;
}

// A design type ends the search at once and is not walked into, so types that contain themselves
// cannot make this loop.
bool NamesDesignType(const Field& field) {
  std::vector<const expr::AttributeExpr*> pending = {field.Attribute};
  while (!pending.empty()) {
    const expr::AttributeExpr* att = pending.back();
    pending.pop_back();
    const expr::DataType* t = att != nullptr ? att->Type : nullptr;
    if (expr::TypeAs<expr::CustomType>(t) != nullptr) return true;
    if (const auto* array = expr::TypeAs<expr::Array>(t)) pending.push_back(array->ElemType);
    if (const auto* map = expr::TypeAs<expr::Map>(t)) {
      pending.push_back(map->KeyType);
      pending.push_back(map->ElemType);
    }
  }
  return false;
}

bool NamesDesignType(const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    if (NamesDesignType(f)) return true;
  }
  return false;
}

std::optional<std::string> Converted(const std::string& expr, std::string_view from, std::string_view to) {
  if (from == to) return expr;
  if (IsOptionType(to) && WithoutOption(to) == from) return "Some(" + expr + ")";
  if (IsOptionType(from) && WithoutOption(from) == to) return expr + ".getOrElse(" + ZeroValue(to) + ")";
  return std::nullopt;
}

// The suffixes give each literal the field's own type; Byte has no literal in Scala, hence the
// conversion.
std::string ZeroValue(std::string_view type) {
  if (IsOptionType(type)) return "None";
  if (type.rfind("List[", 0) == 0) return "List.empty";
  if (type.rfind("Map[", 0) == 0) return "Map.empty";
  if (type == "String") return "\"\"";
  if (type == "Int") return "0";
  if (type == "Long") return "0L";
  if (type == "Float") return "0f";
  if (type == "Double") return "0.0";
  if (type == "Boolean") return "false";
  if (type == "Byte") return "0.toByte";
  // A required design type that nothing gives (design files never make
  // one: an attribute of a design type ignores the required flag).
  return "null.asInstanceOf[" + std::string(type) + "]";
}

// Takes the type that the attribute itself declares, with no Option forced or removed.
std::string ValueFrom(const std::string& name, expr::AttributeExpr* att, const Source& source) {
  return ValueFrom(name, att, TypeOf(att, false, false), source);
}

// Tries the source, then the time, then the zero value, so it always gives an expression, even for
// a source without fields.
std::string ValueFrom(const std::string& name, expr::AttributeExpr* att, const std::string& type, const Source& source) {
  std::set<const expr::CustomType*> entered;
  if (auto v = Given(name, att, type, source, entered)) return *v;
  if (IsDatetime(att) && !source.Time.empty()) {
    // The time counts as a String expression: a String field takes it as it is and an
    // Option[String] field gets it in Some. Any other type falls through to the zero value.
    if (auto v = Converted(source.Time, "String", type)) return *v;
  }
  return ZeroValue(type);
}

}  // namespace quorvel::kindrel::codegen::fields
