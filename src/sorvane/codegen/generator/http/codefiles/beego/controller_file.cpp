/*
 * Builds the beego controller source for one HTTP service, with a struct and one method per
 * endpoint. ControllerData::LoadFrom walks the endpoints and, through ParamOf, gives each
 * parameter a free local name (LocalName) and the Go text that reads it (ReadOf). ControllerFile
 * then renders the loaded record with the two templates. The choices are made while loading, so
 * the templates just print strings and branch on flags. The parameters of one method share a set
 * of taken names, which makes the order in which they are loaded matter.
 */
#include <set>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/policy/policy.h"
#include "dsl/expr/dup.h"
#include "platform/gostr/gostr.h"
#include "sorvane/codegen/generator/http/codefiles/beego/beego.h"
#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

namespace base = ::quorvel::platform::base;
namespace core = ::quorvel::codegen;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;
namespace policy = ::quorvel::codegen::policy;

namespace section = ::quorvel::codegen::golang::section;
namespace engine = ::quorvel::dsl::engine;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// Each parameter is read into a local and stored into the record field. The
// read call and the stored value come from the data record (see ReadOf): the
// getters differ in name and in the number of values they return.
constexpr std::string_view kControllerStructTemplate = R"tmpl(type {{ .FirstUpperName }}Controller struct {
	beego.Controller
}
)tmpl";

// Runs once per entry of MethodDatas. The dollar sign stays on the ControllerData, $m is the
// current method, and inside the parameter loops the dot is the parameter. In a command the
// request body is decoded before the parameters are stored, so a path value replaces a body field
// of the same name; swapping the two would let the body win. The dash in a tag eats the line break
// before it and keeps blank lines out of the Go code.
constexpr std::string_view kControllerMethodTemplate = R"tmpl(
{{- range $m := .MethodDatas }}
func (controller *{{ $.FirstUpperName }}Controller) {{ $m.MethodFirstUpperName }}() {
	{{ $.ServiceVariable }} := service.New{{ $.ServiceFirstUpperName }}Service(nil)
{{- if $m.IsCommand }}
	{{ $m.RecordVariable }} := &command.{{ $m.MethodFirstUpperName }}Command{}
	requestBody, _ := controller.Ctx.Input.GetData("requestBody").([]byte)
	_ = json.Unmarshal(requestBody, {{ $m.RecordVariable }})
{{- range $m.CommandParams }}
	{{ .VarParamFirstLowerName }}{{ if .ReadReturnsError }}, _{{ end }} := {{ .ReadCall }}
{{- if .AssignValue }}
	{{ $m.RecordVariable }}.{{ .ParamFirstUpperName }} = {{ .AssignValue }}
{{- else }}
	_ = json.Unmarshal([]byte({{ .VarParamFirstLowerName }}), &{{ $m.RecordVariable }}.{{ .ParamFirstUpperName }})
{{- end }}
{{- end }}
	data, err := {{ $.ServiceVariable }}.{{ $m.MethodFirstUpperName }}({{ $m.RecordVariable }})
{{- else if $m.IsQuery }}
	{{ $m.RecordVariable }} := &query.{{ $m.MethodFirstUpperName }}Query{}
{{- range $m.QueryParams }}
	{{ .VarParamFirstLowerName }}{{ if .ReadReturnsError }}, _{{ end }} := {{ .ReadCall }}
{{- if .AssignValue }}
	{{ $m.RecordVariable }}.{{ .ParamFirstUpperName }} = {{ .AssignValue }}
{{- else }}
	_ = json.Unmarshal([]byte({{ .VarParamFirstLowerName }}), &{{ $m.RecordVariable }}.{{ .ParamFirstUpperName }})
{{- end }}
{{- end }}
	data, err := {{ $.ServiceVariable }}.{{ $m.MethodFirstUpperName }}({{ $m.RecordVariable }})
{{- end }}
	var response utils.JsonResponse
	if err != nil {
		response = utils.ResponseError(controller.Ctx, err)
	} else {
		response = utils.ResponseData(controller.Ctx, data)
	}
	controller.Data["json"] = response
	controller.ServeJSON()
}
{{ end -}}
)tmpl";

// The local variable of a parameter: its name as written where that is an
// ordinary Go identifier that nothing else in the method uses. A keyword or
// predeclared name, a name that is no identifier, or one that would shadow
// the receiver, a package, or another local of the method gets a Go form
// and, where still taken, a "Param" suffix.
std::string LocalName(const std::string& name, std::set<std::string>& taken) {
  // Two sets are asked: reserved holds for Go as a whole, taken for the one method being built.
  const auto& reserved = ::quorvel::codegen::golang::ReservedGo();
  std::string base = policy::GoIdentifierStart(name);
  std::string candidate = base;
  if (reserved.count(candidate) || taken.count(candidate)) {
    // Keeps the suffix from following an underscore: a base of "id_" that is taken becomes
    // idParam. The test for empty comes first because back() needs at least one character.
    if (!base.empty() && base.back() == '_') base.pop_back();
    candidate = base + "Param";
    // Numbering starts at 2, so with data and dataParam both taken the next try is dataParam2. The
    // loop ends because both sets are finite and each round tries a new name.
    for (int n = 2; reserved.count(candidate) || taken.count(candidate); ++n) {
      candidate = base + "Param" + std::to_string(n);
    }
  }
  // Recording the name keeps the next parameter from getting it, so callers must pass the same set
  // for all parameters of a method.
  taken.insert(candidate);
  return candidate;
}

// The read of one parameter with the getters beego's controller offers.
// GetString and GetStrings return the value alone; the numeric and boolean
// getters return the value and an error. Types without a getter of their
// own are read as text and converted, parsed, or decoded as JSON.
void ReadOf(paramData& p, const expr::AttributeExpr* att) {
  // The local name and the key must be set before this call. The key goes in as a quoted Go
  // literal: an int query parameter page gives controller.GetInt("page"), which the template
  // writes as page, _ := controller.GetInt("page").
  const std::string key = platform::gostr::Quote(p.ParamFirstLowerName);
  const std::string& v = p.VarParamFirstLowerName;
  // The flag returnsError makes the template add a blank second variable. It has to match the
  // getter's Go signature, or the generated line assigns the wrong number of values and does not
  // compile.
  auto getter = [&](const char* name, bool returnsError, std::string value) {
    p.ReadCall = std::string("controller.") + name + "(" + key + ")";
    p.ReadReturnsError = returnsError;
    p.AssignValue = std::move(value);
  };
  // A parameter without attribute or type is read as a string. Any other kind comes from
  // att->Type, so the array case below can use att without a null test.
  engine::Kind kind = att && att->Type ? att->Type->Kind() : engine::StringKind;
  switch (kind) {
    case engine::BooleanKind: return getter("GetBool", true, v);
    case engine::IntKind: return getter("GetInt", true, v);
    case engine::Int32Kind: return getter("GetInt32", true, v);
    case engine::Int64Kind: return getter("GetInt64", true, v);
    // Go does not turn a uint64 into a uint by itself, so the stored value is wrapped in a
    // conversion. Float32Kind does the same with the float64 that GetFloat returns.
    case engine::UIntKind: return getter("GetUint64", true, "uint(" + v + ")");
    case engine::UInt32Kind: return getter("GetUint32", true, v);
    case engine::UInt64Kind: return getter("GetUint64", true, v);
    case engine::Float32Kind: return getter("GetFloat", true, "float32(" + v + ")");
    case engine::Float64Kind: return getter("GetFloat", true, v);
    case engine::StringKind:
    case engine::AnyKind: return getter("GetString", false, v);
    // Takes the bytes of the text as they stand. The JSON route would expect a quoted base64
    // string for a byte slice.
    case engine::BytesKind: return getter("GetString", false, "[]byte(" + v + ")");
    // Filled in by hand because the GetString call sits inside time.Parse, a shape the getter
    // helper cannot build. time.Parse also returns a value and an error, hence the flag.
    case engine::TimeKind:
      p.ReadCall = "time.Parse(time.RFC3339, controller.GetString(" + key + "))";
      p.ReadReturnsError = true;
      p.AssignValue = v;
      return;
    case engine::ArrayKind: {
      const auto* array = expr::TypeAs<expr::Array>(att->Type);
      const expr::AttributeExpr* elem = array ? array->ElemType : nullptr;
      if (elem && elem->Type && elem->Type->Kind() == engine::StringKind) return getter("GetStrings", false, v);
      // The empty value selects the template's JSON branch. A list of integers is thus expected as
      // one text such as [1,2], which is decoded into the record field.
      return getter("GetString", false, "");
    }
    // Kinds not named above, such as objects, take the same JSON route.
    default: return getter("GetString", false, "");
  }
}

// Claims a local name in taken as a side effect, so the order of calls shows in the output: of two
// parameters named size, the first gets size and the second sizeParam.
paramData ParamOf(const std::string& name, const std::string& key, const expr::AttributeExpr* att,
                  std::set<std::string>& taken) {
  paramData p;
  p.VarParamFirstLowerName = LocalName(name, taken);
  p.ParamFirstLowerName = key;
  p.ParamFirstUpperName = ::quorvel::codegen::CamelCase(name, true, false);
  p.ParamType = att && att->Type ? ::quorvel::codegen::CamelCase(att->Type->Name(), true, false) : std::string();
  // Has to come last, since ReadOf builds its text from the local name and the key set above.
  ReadOf(p, att);
  return p;
}

}  // namespace

// Clears MethodDatas, so loading a record again does not pile up methods. On an error it returns
// midway with the earlier endpoints already added, and such a record should not be rendered.
base::Status ControllerData::LoadFrom(const expr::HTTPServiceExpr& svc, const expr::ProjectExpr* project,
                                      const std::string& serviceParentModuleName) {
  SnakeCaseName = ::quorvel::codegen::SnakeCase(svc.Name());
  ProjectRepository = project ? project->Repository : std::string();
  FirstLowerName = svc.Name();
  FirstUpperName = ::quorvel::codegen::CamelCase(svc.Name(), true, false);
  ServiceParentModuleName = serviceParentModuleName;
  // Must be set before the loop, because ServiceVariable derives its result from it and that
  // result goes into the taken names. Without a ServiceExpr it is empty, and the variable is
  // formed from "Service" alone.
  ServiceFirstLowerName = svc.ServiceExpr ? svc.ServiceExpr->Name : std::string();
  ServiceFirstUpperName = ::quorvel::codegen::CamelCase(ServiceFirstLowerName, true, false);
  MethodDatas.clear();
  for (const expr::HTTPEndpointExpr* endpoint : svc.HTTPEndpoints) {
    methodData m;
    const expr::MethodExpr* method = endpoint->MethodExpr;
    m.MethodFirstLowerName = endpoint->Name();
    m.MethodFirstUpperName = ::quorvel::codegen::CamelCase(m.MethodFirstLowerName, true, false);
    m.IsCommand = method && method->Type == "command";
    m.IsQuery = method && method->Type == "query";
    // The names the method body declares or refers to besides the
    // parameters' locals.
    m.RecordVariable = policy::GoIdentifierStart(m.MethodFirstLowerName + (m.IsCommand ? "Command" : "Query"));
    // Starts afresh for each endpoint, as locals of different Go methods cannot clash. It lists
    // the receiver, the locals and the packages that the method template mentions. A name added to
    // that template belongs here too, or a parameter could shadow or redeclare it. A parameter
    // called data, for instance, becomes dataParam.
    std::set<std::string> taken = {"controller", "data",  "err",     "response", "requestBody",
                                   "json",       "beego", "utils",   "command",  "query",
                                   "service",    "time",  ServiceVariable(), m.RecordVariable};
    auto pathParams = endpoint->PathParams();
    // An error ends the loading, whereas a null pointer inside a good result just means that there
    // are no path parameters to read.
    if (!pathParams) return pathParams.error();
    if (*pathParams != nullptr && (*pathParams)->AttributeExpr != nullptr) {
      for (const expr::NamedAttributeExpr& child : *(*pathParams)->Obj()) {
        paramData p = ParamOf(child.Name, ":" + child.Name, child.Attribute, taken);
        if (m.IsQuery) m.QueryParams.push_back(std::move(p));
        else if (m.IsCommand) m.CommandParams.push_back(std::move(p));
      }
    }
    const expr::MappedAttributeExpr* queryParams = endpoint->QueryParams();
    if (queryParams != nullptr && queryParams->AttributeExpr != nullptr) {
      // Runs after the path parameters with the same set, so a query parameter gives way when both
      // share a name: the locals are size and sizeParam, while the keys stay ":size" and "size".
      for (const expr::NamedAttributeExpr& child : *queryParams->Obj()) {
        m.QueryParams.push_back(ParamOf(child.Name, child.Name, child.Attribute, taken));
      }
    }
    MethodDatas.push_back(std::move(m));
  }
  return {};
}

// Used by LoadFrom to reserve the name and by the template to declare it, so the two cannot drift
// apart. A service named order gives orderService.
std::string ControllerData::ServiceVariable() const { return policy::GoIdentifierStart(ServiceFirstLowerName + "Service"); }

core::File ControllerFile(const ControllerData& data, const GoServiceSettings& settings) {
  // The command, query and service packages are imported from this one folder. A parent module
  // "order" gives /pkg/application/order, to which /command, /query and /service are added.
  const std::string application = "/pkg/application/" + data.ServiceParentModuleName;
  // Converted once through kTemplateFields, so both sections render from the same value. A field
  // or method missing from that list is out of the templates' reach.
  tmpl::Value value = tmpl::ValueOf(data);
  return SkipExistFile(
      platform::gostr::Format("pkg/port/beego/controllers/%s_controller.go", data.SnakeCaseName),
      {section::Header("", "controllers",
                       {section::SimpleImport("encoding/json"), section::SimpleImport("time"),
                        LibraryImport(Library::Beego), section::SimpleImport(MorvathPath(settings, "web/beego/utils")),
                        section::SimpleImport(ProjectPath(data.ProjectRepository, application + "/command")),
                        section::SimpleImport(ProjectPath(data.ProjectRepository, application + "/query")),
                        section::SimpleImport(ProjectPath(data.ProjectRepository, application + "/service"))}),
       Section("controller-struct", kControllerStructTemplate, value),
       Section("controller-method-func", kControllerMethodTemplate, value)});
}

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
