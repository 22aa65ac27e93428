/*
 * Generates the Go repository that stores an entity through the beego ORM, and the factory
 * function that creates it. The generated Save and Remove convert the domain object to its model
 * before they touch the database, while FindOne and Find convert models back into domain objects.
 * All of them get their ormer from one helper, which prefers the ormer of a transaction context
 * and otherwise opens a new one. The data records are loaded from the schema first, and the file
 * functions then render them into the templates.
 */
#include "codegen/golang/section/source_header.h"
#include "codegen/naming.h"
#include "sorvane/codegen/generator/domain/codefiles/beego/beego.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::beego {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// $x is the design name as written, $X its upper camel case.
constexpr std::string_view kRepositoryTemplate = R"tmpl({{ $x := .FirstLowerName }}{{ $X := .FirstUpperName -}}
type {{ $X }}Repository struct {
	transactionContext *beegoTransaction.TransactionContext
}

func (repository *{{ $X }}Repository) getOrmer() orm.Ormer {
	if repository.transactionContext != nil {
		return repository.transactionContext.Ormer
	}
	return orm.NewOrm()
}

func (repository *{{ $X }}Repository) nextIdentify() (int64, error) {
	return 0, nil
}

func (repository *{{ $X }}Repository) Save({{ $x }} *domain.{{ $X }}) (*domain.{{ $X }}, error) {
	{{ $x }}Model := new(models.{{ $X }})
	if err := beegoPersistent.TransformDomainModelToBeegoModel({{ $x }}Model, {{ $x }}); err != nil {
		return {{ $x }}, err
	}
	ormer := repository.getOrmer()
	if {{ $x }}Model.Id{{ .IdZeroTest }} {
		id, err := repository.nextIdentify()
		if err != nil {
			return {{ $x }}, err
		}
		{{ $x }}Model.Id = {{ .IdFromInt64 }}
		{{ $x }}.Id = {{ .IdFromInt64 }}
		if _, err := ormer.Insert({{ $x }}Model); err != nil {
			return {{ $x }}, err
		}
	} else {
		if _, err := ormer.Update({{ $x }}Model); err != nil {
			return {{ $x }}, err
		}
	}
	return {{ $x }}, nil
}

func (repository *{{ $X }}Repository) Remove({{ $x }} *domain.{{ $X }}) (*domain.{{ $X }}, error) {
	{{ $x }}Model := new(models.{{ $X }})
	if err := beegoPersistent.TransformDomainModelToBeegoModel({{ $x }}Model, {{ $x }}); err != nil {
		return nil, err
	}
	if num, err := repository.getOrmer().Delete({{ $x }}Model); err != nil || num == 0 {
		return nil, err
	}
	return {{ $x }}, nil
}

func (repository *{{ $X }}Repository) FindOne(queryOptions map[string]interface{}) (*domain.{{ $X }}, error) {
	qs := repository.getOrmer().QueryTable("{{ $x }}s")
	if id, ok := queryOptions[{{ .IdKey }}]; ok {
		qs = qs.Filter("Id", id)
	}
	{{ $x }}Model := new(models.{{ $X }})
	qs.One({{ $x }}Model)
	{{ $x }} := domain.New{{ $X }}(map[string]interface{}{})
	if err := beegoPersistent.TransformBeegoModelToDomainModel({{ $x }}, {{ $x }}Model); err != nil {
		return {{ $x }}, err
	}
	return {{ $x }}, nil
}

func (repository *{{ $X }}Repository) Find(queryOptions map[string]interface{}) (int64, []*domain.{{ $X }}, error) {
	qs := repository.getOrmer().QueryTable("{{ $x }}s")
	if offset, ok := queryOptions["Offset"]; ok {
		offset := offset.(int)
		if offset > -1 {
			qs = qs.Offset(offset)
		}
	} else {
		qs = qs.Offset(0)
	}
	if limit, ok := queryOptions["Limit"]; ok {
		limit := limit.(int)
		if limit > -1 {
			qs = qs.Limit(limit)
		}
	} else {
		qs = qs.Limit(20)
	}
	count, err := qs.Count()
	if err != nil {
		return 0, nil, err
	}
	var {{ $x }}Models []*models.{{ $X }}
	if _, err := qs.OrderBy("-Id").All(&{{ $x }}Models); err != nil {
		return 0, nil, err
	}
	var {{ $x }}s []*domain.{{ $X }}
	for _, {{ $x }}Model := range {{ $x }}Models {
		{{ $x }} := domain.New{{ $X }}(map[string]interface{}{})
		if err := beegoPersistent.TransformBeegoModelToDomainModel({{ $x }}, {{ $x }}Model); err != nil {
			return 0, nil, err
		}
		{{ $x }}s = append({{ $x }}s, {{ $x }})
	}
	return count, {{ $x }}s, nil
}

func New{{ $X }}Repository(transactionContext *beegoTransaction.TransactionContext) *{{ $X }}Repository {
	return &{{ $X }}Repository{
		transactionContext: transactionContext,
	}
}
)tmpl";

// Without the option the context stays nil, and the repository then works on a new ormer outside a
// shared transaction. A value that is present must be a *beegoTransaction.TransactionContext,
// because the one-value assertion panics in Go on another type. The text brings no imports of its
// own, so the qualifiers domain, repository and beegoTransaction have to be known in the file it
// is appended to. The leading empty line sets the function off from the code before it.
constexpr std::string_view kFactoryTemplate = R"tmpl(
func Create{{ .FirstUpperName }}Repository(options map[string]interface{}) (domain.{{ .FirstUpperName }}Repository, error) {
	var transactionContext *beegoTransaction.TransactionContext
	if value, ok := options["transactionContext"]; ok {
		transactionContext = value.(*beegoTransaction.TransactionContext)
	}
	return repository.New{{ .FirstUpperName }}Repository(transactionContext), nil
}
)tmpl";

}  // namespace

base::Status RepositoryData::LoadFrom(const expr::CustomType* schema, const expr::ProjectExpr* project) {
  naming.LoadFrom(schema->Name());
  // Built from the raw schema name and not from FirstLowerName, which may differ where the name is
  // no Go identifier. "order" gives the literal "orderId", quotes included, so the template writes
  // it into the map index without adding any.
  IdKey = GoStringLiteral(schema->Name() + "Id");
  // A null project is accepted and leaves the repository path empty, which then goes into the
  // project import paths as it is.
  projectRepository = project ? project->Repository : std::string();
  auto object = common::SchemaObject(schema);
  if (!object) return object.error();
  // Decides how Save tests for an unset Id and how it assigns the generated number. With an int64
  // Id the template yields "Id == 0" and "Id = id", and an object without an Id field gets the
  // same two forms.
  identity = common::IdentityField::Of(*object);
  return {};
}

void RepositoryFactoryData::LoadFrom(const expr::CustomType* schema) {
  // Has to give the same form as NamingFields::FirstUpperName, because the factory calls the
  // New...Repository function that the repository template names with that field.
  FirstUpperName = ::quorvel::codegen::CamelCase(schema->Name(), true, false);
}

// The domain package is named after the last segment of the parent path, while the template writes
// domain.X throughout. For "sales/order" the import therefore binds the folder
// /pkg/domain/sales/order to the name domain.
core::File RepositoryFile(const RepositoryData& data, std::string_view parentPath, const GoServiceSettings& settings) {
  // Without a parent path the entity is in pkg/domain itself; with one, the
  // import of the entity's own folder keeps the qualifier domain.
  section::ImportSpec domainImport =
      parentPath.empty() ? section::SimpleImport(ProjectPath(data.projectRepository, "/pkg/domain"))
                         : section::NewImport("domain", ProjectPath(data.projectRepository,
                                                                    "/pkg/domain/" + std::string(parentPath)));
  // The explicit names are the qualifiers the template uses. They are also needed to tell the two
  // library packages apart, as both paths end in "beego". The models import leads to the package
  // that the model file declares, where the struct has the same upper name as the entity.
  std::vector<section::ImportSpec> imports = {
      LibraryImport(Library::BeegoOrm),
      section::NewImport("beegoPersistent", MorvathPath(settings, "persistent/beego")),
      section::NewImport("beegoTransaction", MorvathPath(settings, "transaction/beego")), domainImport,
      section::SimpleImport(ProjectPath(data.projectRepository, "/pkg/infrastructure/beego/models"))};
  // A text identity is set from the generated number through strconv.
  if (data.identity.FromInt64.starts_with("strconv.")) imports.push_back(section::SimpleImport("strconv"));
  // The package name "repository" is the qualifier the factory function calls through. A snake
  // case name "order_item" gives beego_order_item_repository.go.
  return SkipExistFile(
      "pkg/infrastructure/repository/beego_" + data.naming.SnakeCaseName + "_repository.go",
      {section::Header("", "repository", imports),
       Section("repository-content", kRepositoryTemplate, tmpl::ValueOf(data))});
}

core::File RepositoryFactoryFunc(const RepositoryFactoryData& data) {
  // The name passed here is the one searched for in the existing file, so it must match the
  // function name in the template. For "Order" both are CreateOrderRepository; if they differed, a
  // repeated run would append the function again.
  return common::AppendedFunctionFile("pkg/application/factory/repository.go",
                                      "Create" + data.FirstUpperName + "Repository",
                                      Section("repository-factory-func", kFactoryTemplate, tmpl::ValueOf(data)));
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::beego
