/*
 * Generates the go-pg repository of an entity and the factory function that creates it.
 * RepositoryData::LoadFrom walks the schema's attributes once and prepares the SQL literals, scan
 * targets and argument lists as finished Go text, so the templates only paste them in.
 * RepositoryFile renders the sections from that one loaded value, while RepositoryFactoryFunc
 * appends a single function to the shared factory file. In the generated code the methods that
 * reach the database run on the transaction held by the repository, and rows read through the
 * model become entities in transformPgModelToDomainModel.
 */
#include "codegen/golang/section/source_header.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "sorvane/codegen/generator/domain/codefiles/pg/pg.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace section = ::quorvel::codegen::golang::section;
namespace policy = ::quorvel::codegen::policy;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

constexpr std::string_view kStructTemplate = R"tmpl(type {{ .FirstUpperName }}Repository struct {
	transactionContext *pgTransaction.TransactionContext
}
)tmpl";

constexpr std::string_view kNextIdentifyTemplate = R"tmpl(
func (repository *{{ .FirstUpperName }}Repository) nextIdentify() (int64, error) {
	return 0, nil
}
)tmpl";

// A nil Identify() selects the insert, anything else the update. Both statements end in RETURNING,
// and pg.Scan writes the returned columns back into the entity passed in, which is how a new
// entity receives its id. QueryOne reports an error when no row comes back, so updating a row that
// doesn't exist fails. An entity with only an id has no insert arguments, and the if then drops
// the comma along with them.
constexpr std::string_view kSaveTemplate = R"tmpl({{ $x := .FirstLowerName }}{{ $X := .FirstUpperName }}{{ $Q := .ParentPath }}
func (repository *{{ $X }}Repository) Save({{ $x }} *{{ $Q }}.{{ $X }}) (*{{ $Q }}.{{ $X }}, error) {
	tx := repository.transactionContext.PgTx
	if {{ $x }}.Identify() == nil {
		if _, err := repository.nextIdentify(); err != nil {
			return {{ $x }}, err
		}
		if _, err := tx.QueryOne(pg.Scan({{ .InsertScanStr }}), {{ .InsertStatementLiteral }}{{ if .InsertValueStr }}, {{ .InsertValueStr }}{{ end }}); err != nil {
			return {{ $x }}, err
		}
	} else {
		if _, err := tx.QueryOne(pg.Scan({{ .UpdateScanStr }}), {{ .UpdateStatementLiteral }}, {{ .UpdateValueStr }}); err != nil {
			return {{ $x }}, err
		}
	}
	return {{ $x }}, nil
}
)tmpl";

// The identity is asserted to the model's Id field type.
constexpr std::string_view kRemoveTemplate = R"tmpl({{ $x := .FirstLowerName }}{{ $X := .FirstUpperName }}{{ $Q := .ParentPath }}
func (repository *{{ $X }}Repository) Remove({{ $x }} *{{ $Q }}.{{ $X }}) (*{{ $Q }}.{{ $X }}, error) {
	tx := repository.transactionContext.PgTx
	{{ $x }}Model := new(models.{{ $X }})
	{{ $x }}Model.Id = {{ $x }}.Identify().({{ .IdGoType }})
	if _, err := tx.Model({{ $x }}Model).WherePK().Delete(); err != nil {
		return {{ $x }}, err
	}
	return {{ $x }}, nil
}
)tmpl";

// Without the id key in queryOptions no condition is added, and First takes the first row by
// primary key. An empty result is recognised by the text of go-pg's error and becomes an error of
// its own; a row whose Id is unset gives nil with no error.
constexpr std::string_view kFindOneTemplate = R"tmpl({{ $x := .FirstLowerName }}{{ $X := .FirstUpperName }}{{ $Q := .ParentPath }}
func (repository *{{ $X }}Repository) FindOne(queryOptions map[string]interface{}) (*{{ $Q }}.{{ $X }}, error) {
	tx := repository.transactionContext.PgTx
	{{ $x }}Model := new(models.{{ $X }})
	query := tx.Model({{ $x }}Model)
	if {{ $x }}Id, ok := queryOptions[{{ .IdKey }}]; ok {
		query = query.Where({{ .FindOneConditionLiteral }}, {{ $x }}Id)
	}
	if err := query.First(); err != nil {
		if err.Error() == "pg: no rows in result set" {
			return nil, fmt.Errorf("没有此资源")
		} else {
			return nil, err
		}
	}
	if {{ $x }}Model.Id{{ .IdZeroTest }} {
		return nil, nil
	} else {
		return repository.transformPgModelToDomainModel({{ $x }}Model)
	}
}
)tmpl";

// A missing offset means 0 and a missing limit means 20, while a negative value leaves that clause
// out. Both values must be of type int. The count ignores offset and limit: with 45 rows, offset
// 20 and limit 20, the caller gets 20 entities and the count 45.
constexpr std::string_view kFindTemplate = R"tmpl({{ $x := .FirstLowerName }}{{ $X := .FirstUpperName }}{{ $Q := .ParentPath }}
func (repository *{{ $X }}Repository) Find(queryOptions map[string]interface{}) (int64, []*{{ $Q }}.{{ $X }}, error) {
	tx := repository.transactionContext.PgTx
	var {{ $x }}Models []*models.{{ $X }}
	{{ $x }}s := make([]*{{ $Q }}.{{ $X }}, 0)
	query := tx.Model(&{{ $x }}Models)
	if offset, ok := queryOptions["offset"]; ok {
		offset := offset.(int)
		if offset > -1 {
			query = query.Offset(offset)
		}
	} else {
		query = query.Offset(0)
	}
	if limit, ok := queryOptions["limit"]; ok {
		limit := limit.(int)
		if limit > -1 {
			query = query.Limit(limit)
		}
	} else {
		query = query.Limit(20)
	}
	if count, err := query.Order("id DESC").SelectAndCount(); err != nil {
		return 0, {{ $x }}s, err
	} else {
		for _, {{ $x }}Model := range {{ $x }}Models {
			if {{ $x }}, err := repository.transformPgModelToDomainModel({{ $x }}Model); err != nil {
				return 0, {{ $x }}s, err
			} else {
				{{ $x }}s = append({{ $x }}s, {{ $x }})
			}
		}
		return int64(count), {{ $x }}s, nil
	}
}
)tmpl";

// Assigns field by field under one name on both sides, so the model and the entity need the same
// field names and assignable types.
constexpr std::string_view kTransformTemplate = R"tmpl({{ $x := .FirstLowerName }}{{ $X := .FirstUpperName }}{{ $Q := .ParentPath }}
func (repository *{{ $X }}Repository) transformPgModelToDomainModel({{ $x }}Model *models.{{ $X }}) (*{{ $Q }}.{{ $X }}, error) {
	return &{{ $Q }}.{{ $X }}{
{{- range .ModelFields }}
		{{ .FieldFirstUpperName }}: {{ $x }}Model.{{ .FieldFirstUpperName }},
{{- end }}
	}, nil
}
)tmpl";

// Refusing nil here lets the methods read transactionContext.PgTx without a check.
constexpr std::string_view kNewTemplate = R"tmpl(
func New{{ .FirstUpperName }}Repository(transactionContext *pgTransaction.TransactionContext) (*{{ .FirstUpperName }}Repository, error) {
	if transactionContext == nil {
		return nil, fmt.Errorf("transactionContext参数不能为nil")
	} else {
		return &{{ .FirstUpperName }}Repository{
			transactionContext: transactionContext,
		}, nil
	}
}
)tmpl";

// In the factory file pg has to name the transaction package, because New takes that package's
// TransactionContext; in the repository file pg is go-pg itself.
constexpr std::string_view kFactoryTemplate = R"tmpl(
func Create{{ .FirstUpperName }}Repository(options map[string]interface{}) ({{ .DomainModuleName }}.{{ .FirstUpperName }}Repository, error) {
	var transactionContext *pg.TransactionContext
	if value, ok := options["transactionContext"]; ok {
		transactionContext = value.(*pg.TransactionContext)
	}
	return repository.New{{ .FirstUpperName }}Repository(transactionContext)
}
)tmpl";

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

}  // namespace

// For an item with id, title and an array tags, the insert columns are "id, title, tags", the
// values "DEFAULT, ?, ?" and the arguments "item.Title, pg.Array(item.Tags)". The update sets
// "title=?, tags=?". One loop fills all the lists, which keeps columns, placeholders, arguments
// and scan targets in the same order.
base::Status RepositoryData::LoadFrom(const expr::CustomType* schema, const expr::ProjectExpr* project,
                                      std::string_view parentPath) {
  naming.LoadFrom(schema->Name());
  IdKey = GoStringLiteral(schema->Name() + "Id");
  // Holds a package name, not a path: the templates write it before the entity's type.
  ParentPath = common::DomainPackage(parentPath);
  ProjectRepository = project ? project->Repository : std::string();
  domainImportPath = ProjectRepository + "/pkg/" +
                     (parentPath.empty() ? std::string("domain") : "domain/" + std::string(parentPath));
  auto object = common::SchemaObject(schema);
  if (!object) return object.error();
  identity = common::IdentityField::Of(*object);

  const std::string& x = naming.FirstLowerName;
  std::vector<std::string> insertScan, insertInto, insertValues, insertReturning, insertArgs;
  std::vector<std::string> updateScan, updateSet, updateReturning, updateArgs;
  // The other lists are locals, but this one is a member and would keep the fields of an earlier
  // load.
  ModelFields.clear();
  for (const expr::NamedAttributeExpr& child : **object) {
    const std::string& n = child.Name;
    const std::string F = ::quorvel::codegen::CamelCase(n, true, false);
    const std::string column = policy::SqlIdentifier(::quorvel::codegen::SnakeCase(n));
    bool array = child.Attribute && expr::TypeAs<expr::Array>(child.Attribute->Type) != nullptr;
    bool id = n == "id";
    // pg.Array converts Go slices to and from PostgreSQL arrays, so array fields need it for
    // scanning and as arguments.
    std::string scan = array ? "pg.Array(&" + x + "." + F + ")" : "&" + x + "." + F;
    std::string arg = array ? "pg.Array(" + x + "." + F + ")" : x + "." + F;
    insertScan.push_back(scan);
    insertInto.push_back(column);
    // The database assigns the id, so it has no placeholder and, below, no argument; adding one
    // without the other would shift every later value.
    insertValues.push_back(id ? "DEFAULT" : "?");
    insertReturning.push_back(column);
    if (!id) {
      insertArgs.push_back(arg);
      updateScan.push_back(scan);
      updateSet.push_back(column + "=?");
      updateReturning.push_back(column);
      updateArgs.push_back(arg);
    }
    ModelFields.push_back(modelField{F});
  }
  // Must stay last: go-pg fills the placeholders in order, and the one in WHERE id=? follows those
  // of the SET list.
  updateArgs.push_back(x + ".Identify()");
  InsertScanStr = Join(insertScan);
  InsertSqlIntoStr = Join(insertInto);
  InsertSqlValuesStr = Join(insertValues);
  InsertSqlReturningStr = Join(insertReturning);
  InsertValueStr = Join(insertArgs);
  UpdateScanStr = Join(updateScan);
  UpdateSqlSetStr = Join(updateSet);
  UpdateSqlReturningStr = Join(updateReturning);
  UpdateValueStr = Join(updateArgs);
  // The plural must match the table name in the model's pg tag, or Save would write to another
  // table than the one Find reads.
  const std::string table = policy::SqlIdentifier(naming.SnakeCaseName + "s");
  InsertStatementLiteral = GoStringLiteral("INSERT INTO " + table + " (" + InsertSqlIntoStr + ") VALUES (" +
                                           InsertSqlValuesStr + ") RETURNING " + InsertSqlReturningStr);
  UpdateStatementLiteral = GoStringLiteral("UPDATE " + table + " SET " + UpdateSqlSetStr + " WHERE id=? RETURNING " +
                                           UpdateSqlReturningStr);
  // The model's tag names the table's alias, which go-pg writes quoted.
  FindOneConditionLiteral = GoStringLiteral(policy::SqlIdentifier(naming.SnakeCaseName) + ".id = ?");
  return {};
}

// Both values come from the same calls as in RepositoryData, so Create names the New function and
// the domain package as the repository file does.
void RepositoryFactoryData::LoadFrom(const expr::CustomType* schema, std::string_view parentPath) {
  FirstUpperName = ::quorvel::codegen::CamelCase(schema->Name(), true, false);
  DomainModuleName = common::DomainPackage(parentPath);
}

namespace {

// The domain package under its own name where that is not the last folder
// of its path (a folder such as item-y holds the package item_y): Go
// finishing takes an unnamed import's name from its path and would delete
// the import as unused.
section::ImportSpec DomainImport(const RepositoryData& data) {
  const std::string& path = data.domainImportPath;
  const size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // ParentPath is empty when the parent path ends in a slash; there is then no name to give the
  // import.
  if (!data.ParentPath.empty() && last != data.ParentPath) return section::NewImport(data.ParentPath, path);
  return section::SimpleImport(path);
}

}  // namespace

// The header comes first because it supplies the package clause and imports; the other sections
// follow in the order they take in the Go file.
core::File RepositoryFile(const RepositoryData& data, const GoServiceSettings& settings) {
  tmpl::Value v = tmpl::ValueOf(data);
  return SkipExistFile(
      "pkg/infrastructure/repository/pg_" + data.naming.SnakeCaseName + "_repository.go",
      {section::Header("", "repository",
                       {section::SimpleImport("fmt"), LibraryImport(Library::GoPg),
                        DomainImport(data),
                        section::SimpleImport(ProjectPath(data.ProjectRepository, "/pkg/infrastructure/pg/models")),
                        section::NewImport("pgTransaction", MorvathPath(settings, "transaction/pg"))}),
       Section("repository-struct", kStructTemplate, v),
       Section("repository-next-identify-func", kNextIdentifyTemplate, v),
       Section("repository-save-func", kSaveTemplate, v), Section("repository-remove-func", kRemoveTemplate, v),
       Section("repository-find-one-func", kFindOneTemplate, v), Section("repository-find-func", kFindTemplate, v),
       Section("repository-transform-pg-model-to-domain-model-func", kTransformTemplate, v),
       Section("repository-new-func", kNewTemplate, v)});
}

// The skip check looks for this exact name in the factory file, so it has to change together with
// the func line of kFactoryTemplate.
core::File RepositoryFactoryFunc(const RepositoryFactoryData& data) {
  return common::AppendedFunctionFile("pkg/application/factory/repository.go",
                                      "Create" + data.FirstUpperName + "Repository",
                                      Section("repository-factory-func", kFactoryTemplate, tmpl::ValueOf(data)));
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg
