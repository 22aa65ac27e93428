/*
 * Builds the Ginkgo test of one HTTP endpoint for the generated Go project. LoadFrom reads the
 * endpoint, schema and project into plain fields and must succeed before the rest is used: the
 * statement and title methods combine those fields, ToValue calls them and quotes the results, and
 * IntegrationTestCaseFile renders that record through the template. The generated test seeds a row
 * unless it tests a create, sends the request, checks the JSON reply and empties the table. It
 * reads the server variable declared by the suite file of the same folder, so both must stay in
 * one Go package.
 */
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/dup.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/http/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/http/codefiles/beego/libraries.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;
namespace policy = ::quorvel::codegen::policy;

namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;
using platform::gostr::Quote;

namespace {

// Titles, paths, SQL statements, keys and placeholder values are free text
// from the design; they reach the template already quoted as Go literals.
constexpr std::string_view kTestCaseTemplate = R"tmpl(var _ = Describe({{ .DescriptionLiteral }}, func() {
{{- if not .IsCreate }}
	var {{ .IdVariable }} int64
	BeforeEach(func() {
		_, err := pG.DB.QueryOne(
			pg.Scan(&{{ .IdVariable }}),
			{{ .InsertStatementLiteral }}{{ if .InsertValueStr }},
			{{ .InsertValueStr }}{{ end }})
		Expect(err).NotTo(HaveOccurred())
	})
{{- end }}
	Describe({{ .DescribeTitleLiteral }}, func() {
		Context({{ .ContextTitleLiteral }}, func() {
			It({{ .ItTitleLiteral }}, func() {
				httpExpect := httpexpect.New(GinkgoT(), server.URL)
{{- if .IsWithBody }}
{{- if .Bodies }}
				body := map[string]interface{}{
{{- range .Bodies }}
					{{ .NameLiteral }}: {{ .TypeLiteral }},
{{- end }}
				}
{{- else }}
				body := map[string]interface{}{}
{{- end }}
{{- end }}
				httpExpect.{{ .RequestCall }}.
{{- if .IsWithBody }}
					WithJSON(body).
{{- end }}
{{- range .Queries }}
					WithQuery({{ .NameLiteral }}, {{ .TypeLiteral }}).
{{- end }}
					Expect().
					Status(http.StatusOK).
					JSON().
					Object().
					ContainsKey("code").
					ValueEqual("code", 0).
					ContainsKey("msg").
					ValueEqual("msg", "ok").
					ContainsKey("data").
					Value("data").
{{- if .IsCreate }}
					Object().
					ContainsKey("id").
					ValueNotEqual("id", BeZero())
{{- else if .IsUpdate }}
					Object().
					ContainsKey("id").
					ValueEqual("id", {{ .IdVariable }})
{{- else if .IsList }}
					Object().
					ContainsKey("count").
					ValueEqual("count", 1).
					ContainsKey({{ .ListKeyLiteral }}).
					Value({{ .ListKeyLiteral }}).
					Array()
{{- else }}
					Object()
{{- end }}
			})
		})
	})
	AfterEach(func() {
		_, err := pG.DB.Exec({{ .DeleteStatementLiteral }})
		Expect(err).NotTo(HaveOccurred())
	})
})
)tmpl";

// Changes ASCII letters only and does not depend on the locale. LoadFrom needs it because later
// comparisons of the method are exact: "post" must become "POST" to count as a request with a
// body.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// An empty list gives an empty string, which the template relies on to leave out the argument
// after the INSERT statement.
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

// The type's name doubles as the placeholder value sent in the request; an attribute that is null
// or has no type gives an empty one.
std::string TypeName(const expr::AttributeExpr* att) {
  return att && att->Type ? att->Type->Name() : std::string();
}

// The request builders that the HTTP expectation library names after the
// method; any other method goes through its generic Request.
std::string RequestCall(const std::string& method, const std::string& path) {
  // The match is exact, so the method must already be in upper case. "GET" with "/v1/orders" gives
  // GET("/v1/orders"), while "TRACE" gives Request("TRACE", "/v1/orders").
  static const char* const kNamed[] = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
  for (const char* m : kNamed) {
    if (method == m) return method + "(" + Quote(path) + ")";
  }
  return "Request(" + Quote(method) + ", " + Quote(path) + ")";
}

// A query parameter is sent under its name as written, the name the
// controller reads it by; a body field under its json name, the name the
// command record decodes it from.
tmpl::Value Pairs(const std::vector<query>& items, bool jsonNames) {
  tmpl::List out;
  for (const query& q : items) {
    tmpl::SimpleRecord r("query");
    const std::string name = jsonNames ? ::quorvel::codegen::CamelCase(q.ParamFirstLowerName, false, false)
                                       : q.ParamFirstLowerName;
    // The template writes the two Literal fields straight into Go source, so quoting has to happen
    // here; a quote in a name would otherwise end the string early.
    r.Set("ParamFirstLowerName", q.ParamFirstLowerName)
        .Set("ParamType", q.ParamType)
        .Set("NameLiteral", Quote(name))
        .Set("TypeLiteral", Quote(q.ParamType));
    out.push_back(tmpl::MakeRecord(std::move(r)));
  }
  return out;
}

}  // namespace

// Schema and project may be null, which leaves their fields empty, while a missing service throws.
// A missing base path or route is returned as an error with the object only partly filled, so the
// caller must drop it, as Gen does by returning at once.
base::Status IntegrationTestCaseData::LoadFrom(const expr::HTTPEndpointExpr& endpoint, expr::CustomType* schema,
                                               const expr::ProjectExpr* project) {
  const expr::HTTPServiceExpr* svc = endpoint.Service;
  if (svc == nullptr) throw base::InternalError("HTTP endpoint without its service");
  const expr::MethodExpr* method = endpoint.MethodExpr;
  const std::string methodName = endpoint.Name();

  ProjectRepository = project ? project->Repository : std::string();
  SnakeCaseName = ::quorvel::codegen::SnakeCase(methodName);
  PackSnakeCaseName = ::quorvel::codegen::SnakeCase(svc->Name());
  EntitySnakeCaseName = schema ? ::quorvel::codegen::SnakeCase(schema->Name()) : std::string();
  EntityFirstLowerName = schema ? schema->Name() : std::string();
  EntityDescription = schema && schema->Attribute() ? schema->Attribute()->Description : std::string();
  Description = method ? method->Description : std::string();

  auto basePath = FirstBasePath(*svc);
  if (!basePath) return basePath.error();
  auto route = FirstRoute(endpoint);
  if (!route) return route.error();
  // The two parts are joined as they stand, so the slash between them must come from the design:
  // "/v1" and "/orders" give "/v1/orders". RouterData joins the same two parts, which keeps the
  // tested path in step with the registered one.
  Path = *basePath + (*route)->Path;
  Method = Upper((*route)->Method);
  IsWithBody = Method == "POST" || Method == "PUT";

  // Cleared first, like Bodies below, so that loading the same object again does not append to the
  // old lists.
  Queries.clear();
  if (const expr::MappedAttributeExpr* qp = endpoint.QueryParams(); qp && qp->AttributeExpr) {
    for (const expr::NamedAttributeExpr& child : *qp->Obj()) {
      Queries.push_back({child.Name, TypeName(child.Attribute)});
    }
  }

  // The body's fields under their innermost names; a later field whose last
  // segment repeats an earlier one's takes over its place.
  Bodies.clear();
  if (endpoint.Body != nullptr) {
    if (expr::Object* bodyObject = expr::AsObject(endpoint.Body->Type)) {
      expr::Object flat;
      // Flattening turns nested fields into dotted names and can fail, in which case Bodies stays
      // empty and the error goes to the caller.
      if (auto st = expr::FlatObject(&flat, bodyObject); !st) return st;
      expr::Object innermost;
      for (const expr::NamedAttributeExpr& child : flat) {
        // With no dot the whole name is kept; otherwise the part after the last dot is, so
        // "order.address.city" becomes "city".
        size_t dot = child.Name.rfind('.');
        innermost.Set(dot == std::string::npos ? child.Name : child.Name.substr(dot + 1), child.Attribute);
      }
      for (const expr::NamedAttributeExpr& child : innermost) Bodies.push_back({child.Name, TypeName(child.Attribute)});
    }
  }

  // The flags compare the method name with a verb plus the bound service's name in upper camel
  // case: for service "order", "createOrder" sets IsCreate. The verbs differ, so at most one flag
  // is true. When none is, the test still seeds a row and merely expects "data" to be an object.
  const std::string serviceName =
      ::quorvel::codegen::CamelCase(svc->ServiceExpr ? svc->ServiceExpr->Name : std::string(), true, false);
  IsCreate = methodName == "create" + serviceName;
  IsUpdate = methodName == "update" + serviceName;
  IsRemove = methodName == "remove" + serviceName;
  IsGet = methodName == "get" + serviceName;
  IsList = methodName == "list" + serviceName;

  // Columns and placeholders grow together, one pair per schema field, while values grows only for
  // "?" entries. Fields id and userName give the placeholders "DEFAULT, ?" and the single value
  // "testUserName".
  std::vector<std::string> columns, placeholders, values;
  if (schema != nullptr) {
    if (const expr::Object* object = expr::AsObject(schema)) {
      for (const expr::NamedAttributeExpr& child : *object) {
        columns.push_back(policy::SqlIdentifier(::quorvel::codegen::SnakeCase(child.Name)));
        // The database assigns the id, so DEFAULT takes no argument. Adding a value for it would
        // shift the later arguments onto the wrong columns.
        if (child.Name == "id") {
          placeholders.push_back("DEFAULT");
        } else {
          placeholders.push_back("?");
          // Quoted at this point because the joined values are written into the generated call as
          // Go arguments, not as part of the SQL text.
          values.push_back(Quote("test" + ::quorvel::codegen::CamelCase(child.Name, true, false)));
        }
      }
    }
  }
  InsertSqlIntoStr = Join(columns);
  InsertSqlValuesStr = Join(placeholders);
  InsertValueStr = Join(values);
  return {};
}

// The plural is formed by adding "s" to the snake case name before SqlIdentifier sees it, so
// entity "orderItem" asks for "order_items". Both statements use this name, so seeding and
// clean-up reach the same table.
std::string IntegrationTestCaseData::Table() const { return policy::SqlIdentifier(EntitySnakeCaseName + "s"); }

// RETURNING id supplies the value that the generated BeforeEach scans into its id variable; the
// update test later compares the reply with it.
std::string IntegrationTestCaseData::InsertStatement() const {
  return "INSERT INTO " + Table() + " (" + InsertSqlIntoStr + ") VALUES (" + InsertSqlValuesStr +
         ") RETURNING id";
}

std::string IntegrationTestCaseData::DeleteStatement() const {
  // The condition matches every row, so the table is emptied after each test. The list test
  // depends on this, since it expects a count of exactly 1.
  return "DELETE FROM " + Table() + " WHERE true";
}

// Without a matching flag the title falls back to the method's description, whereas the Context
// and It titles below become empty strings.
std::string IntegrationTestCaseData::DescribeTitle() const {
  if (IsCreate || IsUpdate) return "提交数据" + Description;
  if (IsRemove) return "根据参数" + Description;
  if (IsGet) return "根据" + EntityFirstLowerName + "Id参数返回" + EntityDescription;
  if (IsList) return "根据参数返回" + EntityDescription + "列表";
  return Description;
}

std::string IntegrationTestCaseData::ContextTitle() const {
  if (IsCreate) return "提交正确的新" + EntityDescription + "数据";
  if (IsUpdate) return "提交正确的" + EntityDescription + "数据";
  if (IsRemove || IsGet) return "传入有效的" + EntityFirstLowerName + "Id";
  if (IsList) return "传入有效的参数";
  return "";
}

std::string IntegrationTestCaseData::ItTitle() const {
  if (IsCreate) return "返回" + EntityDescription + "数据";
  if (IsUpdate) return "返回更新后的" + EntityDescription + "数据";
  if (IsRemove) return "返回被移除" + EntityDescription + "的数据";
  if (IsGet) return "返回" + EntityDescription + "数据";
  if (IsList) return "返回" + EntityDescription + "数据列表";
  return "";
}

// Must run after LoadFrom, since the derived entries are computed from the loaded fields at this
// moment. The titles and statements are built as plain text first and quoted once as a whole, so
// their own methods must not quote.
tmpl::Value IntegrationTestCaseData::ToValue() const {
  tmpl::SimpleRecord r("IntegrationTestCaseData");
  // IdVariable is used as a Go variable name and therefore passes through the identifier policy,
  // while the list key is a JSON key and is only quoted. For entity "order" they start from
  // "orderId" and "orders".
  r.Set("ProjectRepository", ProjectRepository)
      .Set("SnakeCaseName", SnakeCaseName)
      .Set("PackSnakeCaseName", PackSnakeCaseName)
      .Set("EntitySnakeCaseName", EntitySnakeCaseName)
      .Set("EntityFirstLowerName", EntityFirstLowerName)
      .Set("EntityDescription", EntityDescription)
      .Set("Description", Description)
      .Set("Path", Path)
      .Set("Method", Method)
      .Set("IsWithBody", IsWithBody)
      .Set("Queries", Pairs(Queries, false))
      .Set("Bodies", Pairs(Bodies, true))
      .Set("IsCreate", IsCreate)
      .Set("IsUpdate", IsUpdate)
      .Set("IsRemove", IsRemove)
      .Set("IsGet", IsGet)
      .Set("IsList", IsList)
      .Set("InsertSqlIntoStr", InsertSqlIntoStr)
      .Set("InsertSqlValuesStr", InsertSqlValuesStr)
      .Set("InsertValueStr", InsertValueStr)
      .Set("IdVariable", policy::GoIdentifierStart(EntityFirstLowerName + "Id"))
      .Set("ListKeyLiteral", Quote(EntityFirstLowerName + "s"))
      .Set("RequestCall", RequestCall(Method, Path))
      .Set("DescriptionLiteral", Quote(Description))
      .Set("DescribeTitleLiteral", Quote(DescribeTitle()))
      .Set("ContextTitleLiteral", Quote(ContextTitle()))
      .Set("ItTitleLiteral", Quote(ItTitle()))
      .Set("InsertStatementLiteral", Quote(InsertStatement()))
      .Set("DeleteStatementLiteral", Quote(DeleteStatement()));
  return tmpl::MakeRecord(std::move(r));
}

// Service "order" and method "createOrder" give test/integration/beego/order/create_order_test.go.
// The package name comes from the folder name by the same call as in the suite file. The project's
// own database package is imported as pG because the template also uses the library's pg.
core::File IntegrationTestCaseFile(const IntegrationTestCaseData& data) {
  return SkipExistFile(
      platform::gostr::Format("test/integration/beego/%s/%s_test.go", data.PackSnakeCaseName, data.SnakeCaseName),
      {section::Header("", policy::GoPackageName(data.PackSnakeCaseName),
                       {section::SimpleImport(kHttpExpectPath), LibraryImport(Library::GoPg),
                        section::NewImport("pG", ProjectPath(data.ProjectRepository, "/pkg/infrastructure/pg")),
                        section::NewImport(".", kGinkgoPath), section::NewImport(".", kGomegaPath),
                        section::SimpleImport("net/http")}),
       Section("integration-test-case-content", kTestCaseTemplate, data.ToValue())});
}

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
