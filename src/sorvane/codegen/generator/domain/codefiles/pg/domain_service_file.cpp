/*
 * Renders the Go side of a domain service as two outputs: a file of its own holding the struct and
 * its New function, and a Create function appended to the shared factory file. Each data struct
 * must be loaded from the design name before its file function runs, because the paths, function
 * names and templates read the loaded strings. The generated Create calls the generated New, so
 * the two outputs have to agree on FirstUpperName.
 */
#include "codegen/golang/section/source_header.h"
#include "codegen/naming.h"
#include "sorvane/codegen/generator/domain/codefiles/pg/pg.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg {

namespace core = ::quorvel::codegen;
namespace tmpl = ::quorvel::platform::tmpl;

namespace section = ::quorvel::codegen::golang::section;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

constexpr std::string_view kServiceStructTemplate = R"tmpl(type {{ .FirstUpperName }}Service struct {
	transactionContext *pgTransaction.TransactionContext
}
)tmpl";

constexpr std::string_view kServiceNewTemplate = R"tmpl(
func New{{ .FirstUpperName }}Service(transactionContext *pgTransaction.TransactionContext) (*{{ .FirstUpperName }}Service, error) {
	if transactionContext == nil {
		return nil, fmt.Errorf("transactionContext参数不能为nil")
	} else {
		return &{{ .FirstUpperName }}Service{
			transactionContext: transactionContext,
		}, nil
	}
}
)tmpl";

// A missing option leaves the pointer nil, and the New function turns that into an error, so
// Create needs no check of its own.
constexpr std::string_view kServiceFactoryTemplate = R"tmpl(
func Create{{ .FirstUpperName }}Service(options map[string]interface{}) (service.{{ .FirstUpperName }}Service, error) {
	var transactionContext *pgTransaction.TransactionContext
	if value, ok := options["transactionContext"]; ok {
		transactionContext = value.(*pgTransaction.TransactionContext)
	}
	return domainService.New{{ .FirstUpperName }}Service(transactionContext)
}
)tmpl";

}  // namespace

void DomainServiceData::LoadFrom(std::string_view name) {
  SnakeCaseName = ::quorvel::codegen::SnakeCase(name);
  FirstUpperName = ::quorvel::codegen::CamelCase(name, true, false);
}

// Uses the same CamelCase call as DomainServiceData; a different spelling here would make Create
// call a New function that the service file doesn't declare.
void DomainServiceFactoryData::LoadFrom(std::string_view name) {
  FirstUpperName = ::quorvel::codegen::CamelCase(name, true, false);
}

core::File DomainServiceFile(const DomainServiceData& data, const GoServiceSettings& settings) {
  tmpl::Value v = tmpl::ValueOf(data);
  return SkipExistFile("pkg/infrastructure/domain_service/pg_" + data.SnakeCaseName + "_service.go",
                       {section::Header("", "domain_service",
                                        {section::SimpleImport("fmt"),
                                         section::NewImport("pgTransaction", MorvathPath(settings, "transaction/pg"))}),
                        Section("domain-service-struct", kServiceStructTemplate, v),
                        Section("domain-service-new-func", kServiceNewTemplate, v)});
}

core::File DomainServiceFactoryFunc(const DomainServiceFactoryData& data) {
  // This name must equal the one the template declares. DefinesFunction compares it exactly, and a
  // mismatch would append the function again on the next run.
  return common::AppendedFunctionFile("pkg/application/factory/domain_service.go",
                                      "Create" + data.FirstUpperName + "Service",
                                      Section("domain-service-factory-func", kServiceFactoryTemplate, tmpl::ValueOf(data)));
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::pg
