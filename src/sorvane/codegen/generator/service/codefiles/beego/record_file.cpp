#include "codegen/golang/section/source_header.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/service/codefiles/beego/beego.h"
#include "sorvane/codegen/settings/file_helpers.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::beego {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
using ::quorvel::platform::gostr::Format;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// The web framework's validation package: field rules from the "valid"
// struct tags, then the record's own Valid method.
constexpr const char* kValidationImport = "github.com/astaxie/beego/validation";

constexpr std::string_view kStructTemplate = R"tmpl(type {{ .FirstUpperName }} {{ .Def }}
)tmpl";

// Called by the validation package once every field rule has passed; it
// fails until the developer writes the record's own checks.
constexpr std::string_view kCustomValidTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) Valid(validation *validation.Validation) {
	validation.SetError("CustomValid", "未实现的自定义认证")
}
)tmpl";

constexpr std::string_view kCommandValidateTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) ValidateCommand() error {
	valid := validation.Validation{}
	b, err := valid.Valid({{ .FirstLowerName }})
	if err != nil {
		return err
	}
	if !b {
		for _, validErr := range valid.Errors {
			return fmt.Errorf("%s  %s", validErr.Key, validErr.Message)
		}
	}
	return nil
}
)tmpl";

constexpr std::string_view kQueryValidateTemplate = R"tmpl(
func ({{ .FirstLowerName }} *{{ .FirstUpperName }}) ValidateQuery() error {
	valid := validation.Validation{}
	b, err := valid.Valid({{ .FirstLowerName }})
	if err != nil {
		return err
	}
	if !b {
		for _, validErr := range valid.Errors {
			return fmt.Errorf("%s  %s", validErr.Key, validErr.Message)
		}
	}
	return nil
}
)tmpl";

// time is for fields of the datetime type (time.Time); the finishing step
// deletes it again from records that have none.
std::vector<section::ImportSpec> RecordImports() {
  return {section::SimpleImport("fmt"), section::SimpleImport("time"), section::SimpleImport(kValidationImport)};
}

}  // namespace

core::File CommandFile(const CommandData& data, const std::string& parentModuleName) {
  platform::tmpl::Value value = platform::tmpl::ValueOf(data);
  return SkipExistFile(Format("pkg/application/%s/command/%s.go", parentModuleName, data.SnakeCaseName),
                       {section::Header("", "command", RecordImports()),
                        Section("command-struct", kStructTemplate, value),
                        Section("command-custom-valid-func", kCustomValidTemplate, value),
                        Section("command-validate-func", kCommandValidateTemplate, value)});
}

core::File QueryFile(const QueryData& data, const std::string& parentModuleName) {
  platform::tmpl::Value value = platform::tmpl::ValueOf(data);
  return SkipExistFile(Format("pkg/application/%s/query/%s.go", parentModuleName, data.SnakeCaseName),
                       {section::Header("", "query", RecordImports()),
                        Section("query-struct", kStructTemplate, value),
                        Section("query-custom-valid-func", kCustomValidTemplate, value),
                        Section("query-validate-func", kQueryValidateTemplate, value)});
}

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::beego
