// The program entry: every start-up step, once and in this order, then the
// command line.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "cmd/cmd.h"
#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "kindrel/cmd/cmd.h"
#include "maubrey/cmd/cmd.h"
#include "pellion/cmd/openapi_cmd.h"
#include "pellion/codegen/openapi/builder.h"
#include "platform/base/result.h"
#include "maubrey/web/routers.h"
#include "pellion/web/routers.h"
#include "sorvane/cmd/commands.h"
#include "sorvane/web/routers.h"
#include "web/routers.h"
#include "web/server.h"

namespace {

void StartUp() {
  using namespace quorvel;
  // The evaluation context.
  dsl::engine::Reset();
  // The generation core: the naming helpers' tables.
  codegen::InitNamingTables();
  // The design model: the route wildcard pattern and the root's API record.
  dsl::expr::InitDesignModel();
  // Go naming: the reserved words.
  codegen::golang::InitReservedGo();
  // The OpenAPI document builder: its empty table of type definitions.
  pellion::codegen::openapi::InitDefinitions();
  // The command layer; `http` runs the web service.
  cmd::GenCmd() = cmd::NewGenCmd();
  cmd::HttpCmd() = cmd::NewHttpCmd();
  cmd::SetHttpRunner(web::ListenAndServe);
  // The web routes of the generator modules, the help routes (the constant
  // lists, then the design-package lists) and the two filters.
  pellion::web::RegisterRoutes();
  sorvane::web::InitRouters();
  maubrey::web::RegisterRoutes();
  web::RegisterConstantHelpRoutes();
  web::RegisterDslHelpRoutes();
  web::InsertFilters();
  // The design root (only one root is ever registered, so a refusal is a
  // broken start-up), then the readers of the design files in the order a
  // reading runs them.
  if (auto registered = dsl::engine::RegisterRoot(&dsl::expr::Root()); !registered) {
    throw platform::base::InternalError(registered.error().message);
  }
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::ProjectParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::SchemaParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::ServiceParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::HttpApiParser>());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  // A write past the file-size limit fails with EFBIG, reported like any
  // other failed write, instead of ending the process with no word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    StartUp();
    // The generator sub-commands, in the order help lists them.
    auto& gen = cmd::GenCmd();
    gen->add_subcommand(maubrey::cmd::NewProjectCmd());
    gen->add_subcommand(maubrey::cmd::NewApiCmd());
    gen->add_subcommand(maubrey::cmd::NewServiceCmd());
    gen->add_subcommand(maubrey::cmd::NewSchemaCmd());
    gen->add_subcommand(maubrey::cmd::NewAttributeCmd());
    gen->add_subcommand(kindrel::cmd::NewReadModelCmd());
    gen->add_subcommand(kindrel::cmd::NewDomainCmd());
    gen->add_subcommand(kindrel::cmd::NewActorCmd());
    gen->add_subcommand(kindrel::cmd::NewHttpCmd());
    gen->add_subcommand(sorvane::cmd::NewProjectCmd());
    gen->add_subcommand(sorvane::cmd::NewDomainCmd());
    gen->add_subcommand(sorvane::cmd::NewServiceCmd());
    gen->add_subcommand(sorvane::cmd::NewHttpCmd());
    gen->add_subcommand(pellion::cmd::NewOpenApiCmd());
    return cmd::Execute(argc, argv);
  } catch (const platform::base::InternalError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "internal error: %s\n", e.what());
    return 1;
  }
}
