/*
 * Builds the service's Dockerfile from a template filled with the project's name, its contact and
 * the Go proxy from the settings. The image copies the sources, fetches the modules, compiles, and
 * starts the resulting binary.
 */
#include "sorvane/codegen/generator/project/codefiles/common/common.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// COPY fails on a missing source, so each path copied must exist in the build context. GOPROXY is
// set before "go mod tidy" because that step downloads modules. "go build" names the binary after
// the module path's last element, which must therefore equal the name in ENTRYPOINT.
constexpr std::string_view kDockerTemplate = R"tmpl(FROM golang:latest
MAINTAINER {{.maintainer}}
ENV APP_DIR $GOPATH/src/{{.name}}
RUN mkdir -p $APP_DIR
WORKDIR $APP_DIR/
COPY ./pkg pkg
COPY ./conf conf
COPY ./go.mod go.mod
COPY ./go.sum go.sum
COPY ./main.go main.go
RUN ["ln","-sf","/usr/share/zoneinfo/Asia/Shanghai","/etc/localtime"]
ENV GO111MODULE on
ENV GOPROXY {{.goProxy}}
RUN ["go","mod","tidy"]
RUN ["ls"]
RUN ["go","build"]
ENTRYPOINT ["./{{.name}}"])tmpl";

}  // namespace

core::File DockerFile(const RootExpr& root, const GoServiceSettings& settings) {
  // A null project or contact leaves the maintainer empty instead of being dereferenced.
  const auto* contact = root.Project ? root.Project->Contact : nullptr;
  std::string maintainer = contact ? contact->Name + " <" + contact->Email + ">" : std::string();
  return SkipExistFile("Dockerfile", {Section("docker-file-content", kDockerTemplate,
                                              DataMap({{"name", ProjectName(root)},
                                                       {"maintainer", maintainer},
                                                       {"goProxy", settings.goProxy}}))});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
