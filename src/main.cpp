// The program entry: every start-up step, once and in this order, then the
// command line.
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
#include "platform/base/result.h"

namespace {

void StartUp() {
  using namespace quorvel;
  // The evaluation context.
  dsl::engine::Reset();
  // The naming helpers' tables.
  codegen::InitNamingTables();
  // The design model: the route wildcard pattern and the root's API record.
  dsl::expr::InitDesignModel();
  // Go naming: the reserved words.
  codegen::golang::InitReservedGo();
  // The command layer.
  cmd::GenCmd() = cmd::NewGenCmd();
  cmd::HttpCmd() = cmd::NewHttpCmd();
  // The design root (only one root is ever registered), then the readers of
  // the design files in the order a reading runs them.
  (void)dsl::engine::RegisterRoot(&dsl::expr::Root());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::ProjectParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::SchemaParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::ServiceParser>());
  dsl::engine::RegisterParser(std::make_unique<dsl::parser::HttpApiParser>());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    StartUp();
    return quorvel::cmd::Execute(argc, argv);
  } catch (const quorvel::platform::base::InternalError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "internal error: %s\n", e.what());
    return 1;
  }
}
