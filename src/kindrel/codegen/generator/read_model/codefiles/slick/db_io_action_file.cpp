// The database actions that insert, update and remove read-model rows from
// the entity's persistent events.
#include "codegen/policy/policy.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/generator/read_model/codefiles/slick/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace common = read_model::codefiles::common;
namespace policy = ::quorvel::codegen::policy;

namespace {

// A datetime column of an inserted row takes the create event's time; an
// optional one holds it in Some, as the column type asks. The actions
// there are follow the entity's events.
constexpr std::string_view kTemplate = R"(object {{ .FirstUpperName }}DbIoAction {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}
  def apply(): {{ $U }}DbIoAction = new {{ $U }}DbIoAction
}

class {{ $U }}DbIoAction {
{{- if .HasInsert }}

  def insert{{ $U }}(persistentEvent: HadCreate{{ $U }}PersistentEvent): DBIO[Int] =
    {{ $U }}Schema.{{ scalaName $u "s" }}.map({{ scalaName $u }} =>
      (
{{- range .DbFieldDatas }}
        {{ scalaName $u }}.{{ scalaName .FirstLowerName }},
{{- end }}
      )
    ) += (
{{- range .DbFieldDatas }}
      {{ .Value }},
{{- end }}
    )
{{- end }}
{{- if .HasUpdate }}

  def update{{ $U }}(persistentEvent: HadUpdate{{ $U }}PersistentEvent): DBIO[Vector[Int]] = {
    var updateActions: Vector[DBIO[Int]] = Vector.empty
{{- range .UpdateFieldDatas }}
{{- if .IsOption }}
    persistentEvent.hadUpdate{{ $U }}.{{ scalaName .FirstLowerName }}.foreach({{ scalaName .FirstLowerName }} =>
      updateActions = updateActions :+ {{ $U }}Schema.{{ scalaName $u "s" }}
        .filter(_.{{ scalaName $u "Id" }} === persistentEvent.hadUpdate{{ $U }}.{{ scalaName $u "Id" }})
        .map({{ scalaName $u }} => ({{ scalaName $u }}.{{ scalaName .FirstLowerName }}))
        .update(({{ .Value }}))
    )
{{- else }}
    updateActions = updateActions :+ {{ $U }}Schema.{{ scalaName $u "s" }}
      .filter(_.{{ scalaName $u "Id" }} === persistentEvent.hadUpdate{{ $U }}.{{ scalaName $u "Id" }})
      .map({{ scalaName $u }} => ({{ scalaName $u }}.{{ scalaName .FirstLowerName }}))
      .update(({{ .Value }}))
{{- end }}
{{- end }}
    DBIO.sequence(updateActions)
  }
{{- end }}
{{- if .HasRemove }}

  def remove{{ $U }}(persistentEvent: HadRemove{{ $U }}PersistentEvent): DBIO[Int] =
    {{ $U }}Schema.{{ scalaName $u "s" }}.filter(_.{{ scalaName $u "Id" }} === persistentEvent.hadRemove{{ $U }}.{{ scalaName $u "Id" }}).delete
{{- end }}
}
)";

// This text is pasted into the Scala source, where the short name DateTimeFormatter resolves
// through the list that Imports builds.
constexpr std::string_view kTimePattern = "DateTimeFormatter.ofPattern(\"yyyy-MM-dd HH:mm:ss\")";

// The command of the service named like the model, and its payload.
expr::MethodExpr* Command(expr::ServiceExpr* service, const std::string& name) {
  // A model without a service has no commands, which leaves all three flags false and the written
  // class without actions.
  if (service == nullptr) return nullptr;
  for (expr::MethodExpr* method : service->Methods) {
    // The type must match as well as the name, so a method called "createUser" that is not a
    // command brings no insert action.
    if (method->Name == name && method->Type == "command") return method;
  }
  return nullptr;
}

}  // namespace

// Decides which of the three actions are written and prepares their Scala values. Insert needs
// just the create command, while update and remove also need the identifier both in their event
// and in the model.
base::Status DbIoActionData::LoadFrom(expr::CustomType* schemaExpr, expr::ServiceExpr* serviceExpr,
                                      expr::ProjectExpr* projectExpr, const std::string& subProjectName) {
  FirstLowerName = schemaExpr->Name();
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  const std::string& U = FirstUpperName;
  const std::string id = FirstLowerName + "Id";
  auto flatColumns = common::ModelFieldsOf(schemaExpr);
  if (!flatColumns) return flatColumns.error();
  const std::vector<common::ModelField>& columns = *flatColumns;
  DbFieldDatas.clear();
  UpdateFieldDatas.clear();
  // For the model "user" the command looked for is "createUser".
  expr::MethodExpr* create = Command(serviceExpr, "create" + U);
  HasInsert = create != nullptr;
  if (create != nullptr) {
    auto event = fields::EventFields(create);
    if (!event) return event.error();
    const std::string prefix = "persistentEvent.hadCreate" + U + ".";
    // The source keeps a pointer to the event's fields, so the event must stay alive while the
    // loop below uses it.
    const fields::Source source{&*event, prefix, ""};
    // Each column gets an entry, in model order. The template walks this list twice, once for the
    // column tuple and once for the value tuple, so the two line up by position.
    for (const common::ModelField& c : columns) {
      std::string value;
      // A datetime column never looks for an event field of its own name: for "user" it parses
      // persistentEvent.hadCreateUser.occurredOn.
      if (c.IsDatetime) {
        value = "LocalDateTime.parse(" + prefix + "occurredOn, " + std::string(kTimePattern) + ")";
        if (fields::IsOptionType(c.ColumnType)) value = "Some(" + value + ")";
      } else {
        value = fields::ValueFrom(c.Name, c.Attribute, c.Type, source);
      }
      // The option flag is read by the update part of the template alone, so inserted fields leave
      // it false.
      DbFieldDatas.push_back({c.Name, value, false});
    }
  }
  // The update and remove actions filter on the identifier column, which the table class declares
  // only if the model has that field.
  bool modelHasId = false;
  for (const common::ModelField& c : columns) modelHasId = modelHasId || c.Name == id;
  // Each command name is paired with the flag it sets, so both go through the same test and a flag
  // is reset before any early continue.
  for (const auto& [name, has] : {std::pair{"update", &HasUpdate}, {"remove", &HasRemove}}) {
    *has = false;
    expr::MethodExpr* method = Command(serviceExpr, name + U);
    if (method == nullptr) continue;
    auto event = fields::EventFields(method);
    if (!event) return event.error();
    *has = fields::Find(*event, id) != nullptr && modelHasId;
    // Remove needs nothing but its flag, as its action only filters by identifier; the field list
    // below belongs to update.
    if (!*has || std::string(name) != "update") continue;
    for (const fields::Field& f : *event) {
      // The identifier selects the row to change and is not itself written.
      if (f.Name == id) continue;
      const common::ModelField* column = nullptr;
      for (const common::ModelField& c : columns) {
        if (c.Name == f.Name) column = &c;
      }
      // An event field that matches no column by name gets no update action.
      if (column == nullptr) continue;
      // The template wraps an optional field in foreach with a parameter of the field's own name,
      // so the value is that bare name: "nick" for an Option[String] field, but
      // persistentEvent.hadUpdateUser.name for a plain "name". An absent option thus leaves its
      // column unchanged.
      const bool optional = fields::IsOptionType(f.Type);
      const std::string given =
          optional ? policy::ScalaIdentifier(f.Name) : "persistentEvent.hadUpdate" + U + "." + policy::ScalaIdentifier(f.Name);
      // Inside foreach the option is already opened, so the conversion starts from the inner type.
      const std::string type = optional ? fields::WithoutOption(f.Type) : f.Type;
      // Stays empty when no value can be formed, as for a datetime column whose event field is not
      // a String; such a field is left out of the update.
      std::optional<std::string> value;
      if (column->IsDatetime && type == "String") {
        value = "LocalDateTime.parse(" + given + ", " + std::string(kTimePattern) + ")";
        // The Some follows the column's type, not the event's: even an optional event field has
        // been unwrapped by foreach at this point.
        if (fields::IsOptionType(column->ColumnType)) value = "Some(" + *value + ")";
      } else if (!column->IsDatetime) {
        value = fields::Converted(given, type, column->Type);
      }
      // HasUpdate stays true even if no field gets here; the action then sequences an empty
      // Vector.
      if (value) UpdateFieldDatas.push_back({f.Name, *value, optional});
    }
  }
  auto placed = layout::Place(projectExpr->Name, subProjectName, "infrastructure/slick/dbIoAction",
                              FirstUpperName + "DbIoAction.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  auto imp = SlickImport(projectExpr, subProjectName);
  if (!imp) return imp.error();
  slickImport = *imp;
  // The empty file name is enough, as the package alone is used to import the schema object.
  auto table = layout::Place(projectExpr->Name, subProjectName, "infrastructure/slick/schema", "");
  if (!table) return table.error();
  Imports = {table->PackName + "." + FirstUpperName + "Schema"};
  // The parameters of the actions are event types, so without an action there is nothing to import
  // from the entity behaviour.
  if (HasInsert || HasUpdate || HasRemove) {
    // The entity behaviour's events, where akka-actor writes them
    // (layout::EntityBehaviorImport, the rule both use) for a parent module
    // named like the model: the read model has no option that names the
    // parent module. A name that can form no folder cannot be one, and the
    // entity behaviour is then looked for without a parent module.
    const std::string module = layout::CheckModulePath("", FirstLowerName) ? FirstLowerName : "";
    auto entity = layout::EntityBehaviorImport(projectExpr->Name, subProjectName, module, U);
    if (!entity) return entity.error();
    // The wildcard opens the behaviour object, so the template can name event types such as
    // HadCreateUserPersistentEvent without a prefix.
    Imports.push_back(*entity + "._");
  }
  auto domain = common::ValueObjectImports(schemaExpr, projectExpr, subProjectName);
  if (!domain) return domain.error();
  Imports.insert(Imports.end(), domain->begin(), domain->end());
  return base::Ok();
}

namespace {

// The fixed imports cover the time parsing, DBIO and the profile's operators; those that depend on
// the model follow.
std::vector<std::string> Imports(const DbIoActionData& data) {
  std::vector<std::string> imports = {"java.time.LocalDateTime", "java.time.format.DateTimeFormatter",
                                      "slick.dbio.DBIO", data.slickImport};
  imports.insert(imports.end(), data.Imports.begin(), data.Imports.end());
  return imports;
}

}  // namespace

::quorvel::codegen::File DbIoActionFile(const DbIoActionData& data) {
  return common::ScalaFile(data.RelativePath, data.PackName,
                           Imports(data),
                           "db-io-action-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::slick
