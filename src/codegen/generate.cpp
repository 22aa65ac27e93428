/*
 * Keeps the process-wide generator list and turns it into written files. Generate opens the output
 * folder, collects the files of every generator, and only then renders them one by one through the
 * same folder handle. The registry is shared state that must be held by the caller throughout, and
 * it is emptied when Generate ends.
 */
#include <algorithm>
#include <set>

#include "codegen/file.h"
#include "dsl/engine/engine.h"
#include "platform/base/memory.h"
#include "platform/base/shared_state.h"
#include "platform/gopath/gopath.h"
#include "platform/gostr/gostr.h"

namespace quorvel::codegen {

namespace base = ::quorvel::platform::base;

// Defined in file.cpp and not declared in file.h, so this signature must be kept in step with it
// by hand.
base::Result<platform::files::Place> OpenOutputFolder(const std::string& path, mode_t mode);

namespace {

std::vector<std::shared_ptr<Generator>>& Registry() {
  base::AssertSharedStateHeld("the generator registry");
  static std::vector<std::shared_ptr<Generator>> generators;
  return generators;
}

// Empties the registry on every way out of Generate.
struct RegistryReset {
  ~RegistryReset() { Registry().clear(); }
};

}  // namespace

base::Status RegisterGenerator(std::shared_ptr<Generator> generator) {
  const std::string name = generator->GeneratorName();
  for (const auto& g : Registry()) {
    if (g->GeneratorName() == name) {
      return base::Error{platform::gostr::Format("重复的Generator对象 %s", name)};
    }
  }
  Registry().push_back(std::move(generator));
  return {};
}

void RegisterOnlyGenerator(std::shared_ptr<Generator> generator) {
  if (!Registry().empty()) {
    throw base::InternalError("the generator registry is not empty at the start of a request");
  }
  Registry().push_back(std::move(generator));
}

size_t RegisteredGeneratorCount() { return Registry().size(); }

base::Result<std::vector<std::string>> Generate(const std::string& outDir) {
  // Declared first so that early error returns and exceptions clear the registry too.
  RegistryReset reset;
  const std::vector<dsl::engine::Root*> roots = dsl::engine::Context().Roots();

  auto absDir = platform::gopath::Abs(outDir);
  if (!absDir) return absDir.error();
  auto folder = OpenOutputFolder(*absDir, 0777);
  if (!folder) return folder.error();

  std::vector<File> files;
  for (const auto& g : Registry()) {
    auto generated = g->Gen(roots);
    if (!generated) return generated.error();
    for (auto& f : *generated) files.push_back(std::move(f));
  }
  // One generator answering true keeps the model for all; with an empty registry any_of is false
  // and the roots are reset.
  const bool designRead = std::any_of(Registry().begin(), Registry().end(),
                                      [](const auto& g) { return g->ReadsDesignWhileRendering(); });
  if (!designRead) {
    // Safe to place only after the last Gen call, since every generator receives these same roots.
    for (dsl::engine::Root* r : roots) r->ResetRoot();
    // The files rendered next (a whole document, each built in memory
    // before it is written) would otherwise grow past the model's room.
    if (dsl::engine::ReturnsReadingMemory()) platform::base::ReturnFreedMemory();
  }

  // A path rendered twice is reported once. An error stops the loop, but files rendered before it
  // stay on disk.
  std::set<std::string> written;
  for (const auto& f : files) {
    auto path = f.Render(*folder, *absDir);
    if (!path) return path.error();
    if (!path->empty()) written.insert(std::move(*path));
  }
  // std::string compares bytes as unsigned char: a byte-wise order.
  return std::vector<std::string>(written.begin(), written.end());
}

}  // namespace quorvel::codegen
