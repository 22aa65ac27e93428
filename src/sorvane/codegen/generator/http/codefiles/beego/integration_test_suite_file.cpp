/*
 * Builds the Go file that starts one service's integration tests. LoadFrom derives the names, and
 * IntegrationTestSuiteFile renders them into a test function and the setup around it. The
 * generated suite starts an HTTP server before the specs and closes it after them; the test cases
 * of the same package reach it through the shared server variable.
 */
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/http/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/http/codefiles/beego/libraries.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;
namespace policy = ::quorvel::codegen::policy;

namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// BeforeSuite runs after Ginkgo has collected the Describe bodies, so server is still nil while
// those are evaluated. This is why the test cases read server.URL inside It.
constexpr std::string_view kSuiteTemplate = R"tmpl(func Test{{ .SuiteFirstUpperName }}(t *testing.T) {
	RegisterFailHandler(Fail)
	RunSpecs(t, {{ .SuiteTitleLiteral }})
}

var handler http.Handler
var server *httptest.Server

var _ = BeforeSuite(func() {
	handler = beego.BeeApp.Handlers
	server = httptest.NewServer(handler)
})

var _ = AfterSuite(func() {
	server.Close()
})
)tmpl";

}  // namespace

void IntegrationTestSuiteData::LoadFrom(const expr::HTTPServiceExpr& svc, const expr::ProjectExpr* project) {
  ProjectRepository = project ? project->Repository : std::string();
  // The same conversion as for PackSnakeCaseName in the test cases, which puts suite and cases
  // into one folder.
  SnakeCaseName = ::quorvel::codegen::SnakeCase(svc.Name());
  SuiteFirstLowerName = svc.Name();
  SuiteFirstUpperName = ::quorvel::codegen::CamelCase(svc.Name(), true, false);
}

std::string IntegrationTestSuiteData::SuiteTitleLiteral() const {
  return platform::gostr::Quote("Beego Port " + SuiteFirstUpperName + " Correlations Test Case Suite");
}

// Service "order" gives order/order_suite_test.go below the test folder. The template uses nothing
// from the two project packages, so they need the blank import name: Go then runs their init code
// without rejecting them as unused.
core::File IntegrationTestSuiteFile(const IntegrationTestSuiteData& data) {
  return SkipExistFile(
      platform::gostr::Format("test/integration/beego/%s/%s_suite_test.go", data.SnakeCaseName, data.SnakeCaseName),
      {section::Header("", policy::GoPackageName(data.SnakeCaseName),
                       {LibraryImport(Library::Beego), section::NewImport(".", kGinkgoPath),
                        section::NewImport(".", kGomegaPath), section::SimpleImport("net/http"),
                        section::SimpleImport("net/http/httptest"),
                        section::NewImport("_", ProjectPath(data.ProjectRepository, "/pkg/infrastructure/pg")),
                        section::NewImport("_", ProjectPath(data.ProjectRepository, "/pkg/port/beego")),
                        section::SimpleImport("testing")}),
       Section("integration-test-suite-content", kSuiteTemplate, tmpl::ValueOf(data))});
}

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
