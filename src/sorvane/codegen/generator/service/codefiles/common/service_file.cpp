#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/service/codefiles/common/common.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::service::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
using ::quorvel::platform::gostr::Format;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

constexpr std::string_view kServiceStructTemplate = R"tmpl({{ comment .Description }}
type {{ .FirstUpperName }}Service struct {
}
)tmpl";

// Every method validates its parameter, works inside one transaction and
// turns each failure into an application error. The pattern bodies name the
// parameter as the signature declares it (method name and type), so a
// method such as createUser of a type other than command still compiles.
// Package-qualified names of the parent module come before the locals that
// are named after the service, which may spell the same word. $x starts the
// names made from the service's name ($x followed by Service, Repository,
// s), $v is the local that holds one entity: the name itself where Go
// takes it, else its Go form.
constexpr std::string_view kServiceMethodsTemplate = R"tmpl({{- $x := .FirstLowerName }}{{ $v := .LocalName }}{{ $X := .FirstUpperName }}{{ $P := .DomainQualifier }}
{{- range .MethodDatas }}
{{- $param := .ParameterName }}

{{ comment .Description }}
func ({{ $x }}Service *{{ $X }}Service) {{ .MethodFirstUpperName }}({{ .ParameterDef }}) ({{ .ReturnDef }}) {
	if err := {{ $param }}.Validate{{ .MethodTypeFirstUpperName }}(); err != nil {
		return nil, application.ThrowError(application.ARG_ERROR, err.Error())
	}
	transactionContext, err := factory.CreateTransactionContext(nil)
	if err != nil {
		return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
	}
	if err := transactionContext.StartTransaction(); err != nil {
		return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
	}
	defer func() {
		transactionContext.RollbackTransaction()
	}()
{{- if .IsCreate }}
	new{{ $X }} := &{{ $P }}.{{ $X }}{
{{- range .CreateFields }}
		{{ .FirstUpperName }}: {{ .Value }},
{{- end }}
{{- if .CreateFields }}
	}
{{- else }}}
{{- end }}
{{- end }}
{{- if .UsesRepository }}
	var {{ $x }}Repository {{ $P }}.{{ $X }}Repository
	if value, err := factory.Create{{ $X }}Repository(map[string]interface{}{
		"transactionContext": transactionContext,
	}); err != nil {
		return nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())
	} else {
		{{ $x }}Repository = value
	}
{{- end }}
{{- if .IsCreate }}
	if {{ $v }}, err := {{ $x }}Repository.Save(new{{ $X }}); err != nil {
		return nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())
	} else {
		if err := transactionContext.CommitTransaction(); err != nil {
			return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
		}
		return {{ $v }}, nil
	}
{{- else if .FindsOne }}
	{{ $v }}, err := {{ $x }}Repository.FindOne(map[string]interface{}{ {{- $.IdKey }}: {{ $param }}.{{ $X }}Id})
	if err != nil {
		return nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())
	}
	if {{ $v }} == nil {
		return nil, application.ThrowError(application.RES_NO_FIND_ERROR, fmt.Sprintf("%v", {{ $param }}.{{ $X }}Id))
	}
{{- if .IsUpdate }}
	if err := {{ $v }}.Update(tool_funs.SimpleStructToMap({{ $param }})); err != nil {
		return nil, application.ThrowError(application.BUSINESS_ERROR, err.Error())
	}
	if {{ $v }}, err := {{ $x }}Repository.Save({{ $v }}); err != nil {
		return nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())
	} else {
		if err := transactionContext.CommitTransaction(); err != nil {
			return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
		}
		return {{ $v }}, nil
	}
{{- else if .IsRemove }}
	if {{ $v }}, err := {{ $x }}Repository.Remove({{ $v }}); err != nil {
		return nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())
	} else {
		if err := transactionContext.CommitTransaction(); err != nil {
			return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
		}
		return {{ $v }}, nil
	}
{{- else }}
	if err := transactionContext.CommitTransaction(); err != nil {
		return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
	}
	return {{ $v }}, nil
{{- end }}
{{- else if .IsList }}
	if count, {{ $x }}s, err := {{ $x }}Repository.Find(tool_funs.SimpleStructToMap({{ $param }})); err != nil {
		return nil, application.ThrowError(application.INTERNAL_SERVER_ERROR, err.Error())
	} else {
		if err := transactionContext.CommitTransaction(); err != nil {
			return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
		}
		return map[string]interface{}{
			"count": count,
			"{{ $x }}s": {{ $x }}s,
		}, nil
	}
{{- else }}
	if err := transactionContext.CommitTransaction(); err != nil {
		return nil, application.ThrowError(application.TRANSACTION_ERROR, err.Error())
	}
	return nil, nil
{{- end }}
}
{{- end }}
)tmpl";

constexpr std::string_view kServiceConstructorTemplate = R"tmpl(
func New{{ .FirstUpperName }}Service(options map[string]interface{}) *{{ .FirstUpperName }}Service {
	new{{ .FirstUpperName }}Service := &{{ .FirstUpperName }}Service{}
	return new{{ .FirstUpperName }}Service
}
)tmpl";

}  // namespace

core::File ServiceFile(const ServiceData& data, const GoServiceSettings& settings) {
  const std::string& r = data.ProjectRepository;
  const std::string& p = data.ParentModuleName;
  // fmt is used by the not-found branches; the finishing step deletes the
  // import again when no method has one.
  std::vector<section::ImportSpec> imports = {
      section::SimpleImport("fmt"),
      section::SimpleImport(MorvathPath(settings, "core/application")),
      section::SimpleImport(MorvathPath(settings, "utils/tool_funs")),
      section::SimpleImport(Format("%s/pkg/application/%s/command", r, p)),
      section::SimpleImport(Format("%s/pkg/application/%s/query", r, p)),
      section::SimpleImport(Format("%s/pkg/application/factory", r)),
      section::SimpleImport(Format("%s/pkg/domain", r)),
  };
  platform::tmpl::Value value = data.ToValue();
  return SkipExistFile(Format("pkg/application/%s/service/%s.go", p, data.SnakeCaseName),
                       {section::Header("", "service", imports),
                        Section("service-struct", kServiceStructTemplate, value),
                        Section("service-new-func", kServiceMethodsTemplate, value),
                        Section("service-new-func", kServiceConstructorTemplate, value)});
}

}  // namespace quorvel::sorvane::codegen::generator::service::codefiles::common
