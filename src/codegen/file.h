// Output files made of template sections, the generator interface, and the
// driver that renders every registered generator's files.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/files/walk.h"
#include "platform/tmpl/template.h"

namespace quorvel::dsl::engine {
class Root;
}

namespace quorvel::codegen {

// One section of a file: a named template executed over Data.
struct SectionTemplate {
  std::string Name;
  std::string Source;
  // Functions in addition to the base template functions; an entry with a
  // base function's name replaces it.
  std::optional<platform::tmpl::FuncMap> FuncMap;
  platform::tmpl::Value Data;

  // Executes the template into w. A template text that does not parse is a
  // broken invariant (InternalError); an execution error is returned, with
  // the output produced before it left in w.
  platform::base::Status Write(std::string& w) const;
};

struct File {
  std::vector<SectionTemplate> SectionTemplates;
  // Path under the output folder, folders separated by "/".
  std::string RelativePath;
  // An existing file is left untouched and not reported.
  bool SkipExist = false;
  // An existing file is emptied first; otherwise the sections are appended.
  bool IsTrunc = false;
  // Asked before writing, with the absolute target path: true leaves the
  // file untouched and not reported, like SkipExist does for any existing
  // file. Lets a file that is appended to refuse a second copy of what it
  // already holds.
  std::function<bool(const std::string& path)> SkipFunc;
  std::function<platform::base::Status(const std::string& path)> FinalizeFunc;

  // Writes the file under dir; returns the absolute path written, or "" when
  // the file was skipped.
  platform::base::Result<std::string> Render(const std::string& dir) const;
  // Render into the folder already opened as folder, named absDir (the
  // absolute path, as the written paths are reported).
  platform::base::Result<std::string> Render(const platform::files::Place& folder, const std::string& absDir) const;

  // The sections named name, in order.
  std::vector<const SectionTemplate*> Section(std::string_view name) const;
};

class Generator {
 public:
  virtual ~Generator() = default;
  virtual platform::base::Result<std::vector<File>> Gen(const std::vector<dsl::engine::Root*>& roots) = 0;
  virtual std::string GeneratorName() const = 0;
  // Whether the files Gen made read the design model while they are
  // rendered. When no generator's do, the model is let go before rendering:
  // a large package's model is tens of MB that rendering would hold too.
  virtual bool ReadsDesignWhileRendering() const { return true; }
};

// Adds a generator to the process-wide registry; a second generator with
// the same name is refused with "重复的Generator对象 %s".
platform::base::Status RegisterGenerator(std::shared_ptr<Generator> generator);

// Registers the one generator of a request. Every request starts with an
// empty registry, since Generate empties it on every way out; a registry
// that still holds a generator is a broken invariant (InternalError).
void RegisterOnlyGenerator(std::shared_ptr<Generator> generator);

// Runs every registered generator over the evaluation context's roots,
// renders their files under outDir and returns the written paths, absolute
// and sorted byte-wise. The registry is empty afterwards, whatever happened.
platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir);

// The generators registered now (for tests).
size_t RegisteredGeneratorCount();

}  // namespace quorvel::codegen
