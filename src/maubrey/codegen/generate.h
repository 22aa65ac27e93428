// The design-file module: writes new design files into a design package
// from options, without reading the design.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codegen/options.h"
#include "platform/base/result.h"

namespace quorvel::maubrey::codegen {

// Runs the generator that the command word names ("project", "api",
// "service", "schema", "attribute") over the options and writes its files
// under outDir, the package folder. Returns the written paths, sorted. An
// unknown word writes nothing (the folder is still made). Option values
// that would name files are checked first (CheckNames); a refused value
// writes nothing, not even the folder.
platform::base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                          const quorvel::codegen::Options& options);

// An option value of a word that cannot name a design file.
struct NameFault {
  std::string key;      // the option key, "projectName"
  std::string value;    // the value given
  std::string problem;  // "must not contain \"/\""
};

// The first option of the word, in option order, whose value cannot name a
// design file.
std::optional<NameFault> FirstNameFault(const std::string& cmd, const quorvel::codegen::Options& options);

// FirstNameFault as an error: the key, the value quoted and the reason.
platform::base::Status CheckNames(const std::string& cmd, const quorvel::codegen::Options& options);

}  // namespace quorvel::maubrey::codegen
