// The program entry: every start-up step, once and in this order, then the
// command line.
#include <cstdio>
#include <exception>

#include "cmd/cmd.h"
#include "codegen/naming.h"
#include "dsl/engine/engine.h"
#include "dsl/expr/root.h"
#include "maubrey/cmd/cmd.h"
#include "maubrey/web/routers.h"
#include "platform/base/result.h"

namespace {

void StartUp() {
  using namespace quorvel;
  // The evaluation context.
  dsl::engine::Reset();
  // The generation core: the naming tables.
  codegen::InitNamingTables();
  // The design model: the route wildcard pattern and the root's API record.
  dsl::expr::InitDesignModel();
  // The command layer.
  cmd::GenCmd() = cmd::NewGenCmd();
  cmd::HttpCmd() = cmd::NewHttpCmd();
  // Web routes of the generator modules: design files.
  maubrey::web::RegisterRoutes();
  // The design root; only one root is ever registered.
  (void)dsl::engine::RegisterRoot(&dsl::expr::Root());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    StartUp();
    // The generator sub-commands, design files first.
    auto& gen = quorvel::cmd::GenCmd();
    gen->add_subcommand(quorvel::maubrey::cmd::NewProjectCmd());
    gen->add_subcommand(quorvel::maubrey::cmd::NewApiCmd());
    gen->add_subcommand(quorvel::maubrey::cmd::NewServiceCmd());
    gen->add_subcommand(quorvel::maubrey::cmd::NewSchemaCmd());
    gen->add_subcommand(quorvel::maubrey::cmd::NewAttributeCmd());
    return quorvel::cmd::Execute(argc, argv);
  } catch (const quorvel::platform::base::InternalError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "internal error: %s\n", e.what());
    return 1;
  }
}
