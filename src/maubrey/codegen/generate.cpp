/*
 * Turns a command word and its options into design files. Generate first calls CheckNames, which
 * rests on FirstNameFault and the word's NameOptions list, so a refused name ends the run before a
 * generator is built. It then fills the generator for the word, registers it with the core and
 * lets core::Generate work on the output folder. A new word needs a branch in Generate and, if its
 * options name files, an entry in NameOptions.
 */
#include "maubrey/codegen/generate.h"

#include "codegen/file.h"
#include "maubrey/codegen/generator/api/generator.h"
#include "maubrey/codegen/generator/attribute/generator.h"
#include "maubrey/codegen/generator/project/generator.h"
#include "maubrey/codegen/generator/schema/generator.h"
#include "maubrey/codegen/generator/service/generator.h"
#include "maubrey/codegen/support/names.h"
#include "maubrey/codegen/support/options.h"
#include "platform/gostr/gostr.h"

namespace quorvel::maubrey::codegen {

namespace base = platform::base;
namespace core = quorvel::codegen;

namespace {

// emptyAllowed goes to SegmentProblem as it is. Only the attribute folder sets it, since
// AttributeYamlFile leaves the folder level out of the path when the name is empty.
struct NameOption {
  const char* key;
  bool emptyAllowed;
};

// The options each word turns into file and folder names. The method names
// that "CURD" stands for are built from letters and digits of the service
// name, and the api type only writes under the fixed folder "http".
std::vector<NameOption> NameOptions(const std::string& cmd) {
  if (cmd == "project") return {{"projectName", false}};
  if (cmd == "attribute") return {{"folderName", true}, {"attributeName", false}};
  if (cmd == "schema") return {{"schemaName", false}};
  if (cmd == "service") return {{"serviceName", false}, {"methodName", false}};
  if (cmd == "api") return {{"apiName", false}};
  // An unknown word has no names to check, so it passes here and is left to Generate.
  return {};
}

}  // namespace

// The list order decides which fault is reported: a service with both names refused yields
// serviceName, and methodName shows up only once that is mended.
std::optional<NameFault> FirstNameFault(const std::string& cmd, const core::Options& options) {
  for (const auto& n : NameOptions(cmd)) {
    std::string value = support::Text(options, n.key);
    if (auto problem = support::SegmentProblem(value, n.emptyAllowed)) {
      return NameFault{n.key, std::move(value), std::move(*problem)};
    }
  }
  return std::nullopt;
}

base::Status CheckNames(const std::string& cmd, const core::Options& options) {
  if (auto fault = FirstNameFault(cmd, options)) {
    // A serviceName of a/b, refused because it must not contain "/", reads: serviceName "a/b"
    // cannot name a design file: it must not contain "/".
    return base::Error{platform::gostr::Format("%s %s cannot name a design file: it %s", fault->key,
                                               platform::gostr::Quote(fault->value), fault->problem)};
  }
  return {};
}

base::Result<std::vector<std::string>> Generate(const std::string& outDir, const std::string& cmd,
                                                const core::Options& options) {
  if (auto s = CheckNames(cmd, options); !s) return s.error();
  std::shared_ptr<core::Generator> generator;
  if (cmd == "api") {
    auto g = std::make_shared<generator::api::Generator>();
    g->apiType = support::Text(options, "apiType");
    g->apiName = support::Text(options, "apiName");
    g->serviceName = support::Text(options, "serviceName");
    g->isBaseCurd = support::Flag(options, "isBaseCurd");
    generator = g;
  } else if (cmd == "schema") {
    auto g = std::make_shared<generator::schema::Generator>();
    g->schemaName = support::Text(options, "schemaName");
    g->schemaDescription = support::Text(options, "schemaDescription");
    g->attributeRefs = support::TextList(options, "attributeRefs");
    g->attributeNames = support::TextList(options, "attributeNames");
    generator = g;
  } else if (cmd == "project") {
    generator = generator::project::NewGenerator(options);
  } else if (cmd == "service") {
    generator = generator::service::NewGenerator(options);
  } else if (cmd == "attribute") {
    generator = generator::attribute::NewGenerator(options);
  }
  // An unknown word leaves the pointer null, so nothing is registered here, yet core::Generate
  // still runs and makes the folder.
  if (generator) core::RegisterOnlyGenerator(generator);
  return core::Generate(outDir);
}

}  // namespace quorvel::maubrey::codegen
