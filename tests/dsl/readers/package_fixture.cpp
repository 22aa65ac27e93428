/*
 * Writes a package of files into a fresh temporary folder, points the process-wide settings at it
 * and rebuilds the engine with its four readers, so that a test can read it. SetUpEngine and Use
 * both change global state and come before any parsing; the folder lives as long as its
 * TempPackage.
 */
#include "package_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "dsl/engine/engine.h"
#include "dsl/expr/root.h"
#include "dsl/parser/http_api_parser.h"
#include "dsl/parser/project_parser.h"
#include "dsl/parser/schema_parser.h"
#include "dsl/parser/service_parser.h"
#include "platform/config/settings.h"

namespace quorvel::dsl::parser::testing {

namespace fs = std::filesystem;

void SetUpEngine() {
  engine::Reset();
  expr::InitDesignModel();
  (void)engine::RegisterRoot(&expr::Root());
  engine::RegisterParser(std::make_unique<ProjectParser>());
  engine::RegisterParser(std::make_unique<SchemaParser>());
  engine::RegisterParser(std::make_unique<ServiceParser>());
  engine::RegisterParser(std::make_unique<HttpApiParser>());
}

void UsePackage(const std::string& dir, const std::string& name) {
  ::quorvel::platform::config::Settings().Set("zintsPath", dir + "/");
  ::quorvel::platform::config::Settings().Set("zintName", name);
}

TempPackage::TempPackage(const Files& files) {
  std::string tmpl = (fs::temp_directory_path() / "quorvel-readers-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Links in the temporary path are resolved here, since tests compare messages with this folder
  // as plain text.
  root_ = fs::canonical(tmpl).string();
  folder_ = root_ + "/pkg";
  fs::create_directories(folder_);
  for (const auto& [path, content] : files) {
    const fs::path p = fs::path(folder_) / path;
    if (!path.empty() && path.back() == '/') {
      fs::create_directories(p);
      continue;
    }
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
}

TempPackage::~TempPackage() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void TempPackage::Use() const { UsePackage(root_, "pkg"); }

std::string WithFolder(std::string text, const std::string& folder) {
  // The search resumes behind the inserted folder, so a "{D}" inside the folder's own name is not
  // replaced again.
  for (size_t at = text.find("{D}"); at != std::string::npos; at = text.find("{D}", at + folder.size())) {
    text.replace(at, 3, folder);
  }
  return text;
}

}  // namespace quorvel::dsl::parser::testing
