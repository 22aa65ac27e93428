// A design package whose files come from the fuzzer input, read by RunDSL.
// The input is split at each byte 0x01 into the contents of a fixed list of
// files; their names let the contents refer to each other (schemas a and b,
// attribute files x and sub/y, service s with method m, HTTP API h).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "dsl/engine/engine.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "platform/base/result.h"
#include "platform/config/settings.h"

namespace fs = std::filesystem;
namespace engine = quorvel::dsl::engine;
namespace parser = quorvel::dsl::parser;

namespace {

constexpr const char* kSlots[] = {
    "project.yaml",
    "schemas/a.yaml",
    "schemas/b.yaml",
    "attributes/x.yaml",
    "attributes/sub/y.yaml",
    "services/s/service.yaml",
    "services/s/methods/m.yaml",
    "api/http/h.yaml",
};

std::string& PackageRoot() {
  static std::string root;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory-backed when there is one: every input writes a whole package.
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "quorvel-fuzz-readers-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  PackageRoot() = tmpl;
  engine::Reset();
  quorvel::dsl::expr::InitDesignModel();
  (void)engine::RegisterRoot(&quorvel::dsl::expr::Root());
  engine::RegisterParser(std::make_unique<parser::ProjectParser>());
  engine::RegisterParser(std::make_unique<parser::SchemaParser>());
  engine::RegisterParser(std::make_unique<parser::ServiceParser>());
  engine::RegisterParser(std::make_unique<parser::HttpApiParser>());
  quorvel::platform::config::Settings().Set("zintsPath", tmpl + "/");
  quorvel::platform::config::Settings().Set("zintName", "pkg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path pkg = fs::path(PackageRoot()) / "pkg";
  std::error_code ec;
  fs::remove_all(pkg, ec);
  fs::create_directories(pkg / "schemas");
  fs::create_directories(pkg / "services");
  fs::create_directories(pkg / "api/http");

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* slot : kSlots) {
    if (rest.empty()) break;
    const size_t cut = rest.find('\x01');
    const std::string_view content = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    const fs::path file = pkg / slot;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  // Any design package, however malformed, is an ordinary error at worst: an
  // internal error marks a broken invariant, a fault to be found here.
  try {
    (void)engine::RunDSL();
  } catch (const quorvel::platform::base::InternalError& e) {
    std::fprintf(stderr, "internal error while reading a design package: %s\n", e.what());
    std::abort();
  }
  return 0;
}
