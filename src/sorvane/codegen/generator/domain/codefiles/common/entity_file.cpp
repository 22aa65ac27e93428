#include "codegen/golang/section/source_header.h"
#include "sorvane/codegen/generator/domain/codefiles/common/common.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::domain::codefiles::common {

namespace core = ::quorvel::codegen;
namespace tmpl = ::quorvel::platform::tmpl;

namespace section = ::quorvel::codegen::golang::section;
using ::quorvel::sorvane::codegen::settings::MorvathPath;
using ::quorvel::sorvane::codegen::settings::Section;
using ::quorvel::sorvane::codegen::settings::SkipExistFile;

namespace {

// Without a description there is no comment and no line for it: the
// header already ends in an empty line.
constexpr std::string_view kStructTemplate = R"tmpl({{ if .Description }}{{ comment .Description }}
{{ end }}type {{ .FirstUpperName }} {{ .Def }}
)tmpl";

constexpr std::string_view kRepositoryInterfaceTemplate = R"tmpl(
type {{ .FirstUpperName }}Repository interface {
	Save({{ .FirstLowerName }} *{{ .FirstUpperName }}) (*{{ .FirstUpperName }}, error)
	Remove({{ .FirstLowerName }} *{{ .FirstUpperName }}) (*{{ .FirstUpperName }}, error)
	FindOne(queryOptions map[string]interface{}) (*{{ .FirstUpperName }}, error)
	Find(queryOptions map[string]interface{}) (int64, []*{{ .FirstUpperName }}, error)
}
)tmpl";

// The unset identity is the zero value of the Id field's own type.
constexpr std::string_view kIdentifyTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) Identify() interface{} {
	if {{ .FirstLowerName }}.Id{{ .IdZeroTest }} {
		return nil
	}
	return {{ .FirstLowerName }}.Id
}
)tmpl";

constexpr std::string_view kUpdateTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) Update(data map[string]interface{}) error {
{{- range .UpdateFields }}
	if {{ .FieldVarName }}, ok := data[{{ .FieldKey }}]; ok {
		{{ $.FirstLowerName }}.{{ .FieldName }} = {{ .FieldVarName }}.({{ .FileType }})
	}
{{- end }}
	return nil
}
)tmpl";

std::string DomainFilePath(std::string_view parentPath, const std::string& snake) {
  if (parentPath.empty()) return "pkg/domain/" + snake + ".go";
  return "pkg/domain/" + std::string(parentPath) + "/" + snake + ".go";
}

// The morvath import is one that nothing refers to: Go finishing deletes
// it, and when it is the file's only import the finishing leaves the empty
// lines of the removed declaration behind. It is written only beside the
// "time" import that a time.Time field needs, so the finished file is the
// same either way and in the standard layout.
core::SectionTemplate DomainHeader(std::string_view parentPath, bool usesTime, const GoServiceSettings& settings) {
  std::vector<section::ImportSpec> imports;
  if (usesTime) imports = {section::SimpleImport(MorvathPath(settings, "core/domain")), section::SimpleImport("time")};
  return section::Header("", DomainPackage(parentPath), imports);
}

}  // namespace

core::File EntityFile(const EntityData& data, std::string_view parentPath, const GoServiceSettings& settings) {
  tmpl::Value v = tmpl::ValueOf(data);
  return SkipExistFile(DomainFilePath(parentPath, data.naming.SnakeCaseName),
                       {DomainHeader(parentPath, data.UsesTime(), settings), Section("domain-entity-struct", kStructTemplate, v),
                        Section("domain-entity-repository-interface", kRepositoryInterfaceTemplate, v),
                        Section("entity-identify-func", kIdentifyTemplate, v),
                        Section("entity-update-func", kUpdateTemplate, v)});
}

core::File ValueObjectFile(const ValueObjectData& data, std::string_view parentPath,
                           const GoServiceSettings& settings) {
  return SkipExistFile(DomainFilePath(parentPath, data.naming.SnakeCaseName),
                       {DomainHeader(parentPath, UsesTime(data.Def), settings),
                        Section("domain-value-object-struct", kStructTemplate, tmpl::ValueOf(data))});
}

namespace {

constexpr std::string_view kServiceInterfaceTemplate = R"tmpl(type {{ .FirstUpperName }}Service interface {
}
)tmpl";

}  // namespace

core::File DomainServiceFile(const DomainServiceData& data) {
  std::string path = data.ParentPath.empty()
                         ? "pkg/domain/service/" + data.naming.SnakeCaseName + ".go"
                         : "pkg/domain/" + data.ParentPath + "/service/" + data.naming.SnakeCaseName + ".go";
  return SkipExistFile(std::move(path), {section::Header("", "service", {}),
                                         Section("domain-service-interface", kServiceInterfaceTemplate, tmpl::ValueOf(data))});
}

}  // namespace quorvel::sorvane::codegen::generator::domain::codefiles::common
