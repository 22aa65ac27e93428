/*
 * Reads the design, registers the generator the word asks for and hands over to the shared
 * generation core, stopping at a design that cannot be read.
 */
#include "pellion/codegen/generate.h"

#include <memory>

#include "codegen/file.h"
#include "dsl/engine/engine.h"
#include "pellion/codegen/generator/openapi/generator.h"

namespace quorvel::pellion::codegen {

namespace base = ::quorvel::platform::base;

base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& word,
                                                const ::quorvel::codegen::Options& options) {
  base::Status read = dsl::engine::RunDSL();
  if (!read.ok()) return read.error();
  if (word == "openapi") {
    std::string version;
    if (auto it = options.find("version"); it != options.end()) {
      const auto* text = std::get_if<std::string>(&it->second);
      // An option of another kind is a programming error, so it throws instead of returning an
      // error; a missing option leaves the version empty.
      if (text == nullptr) throw base::InternalError("openapi: the option version is not a text");
      version = *text;
    }
    ::quorvel::codegen::RegisterOnlyGenerator(std::make_shared<generator::openapi::Generator>(version));
  }
  return ::quorvel::codegen::Generate(outDir);
}

}  // namespace quorvel::pellion::codegen
