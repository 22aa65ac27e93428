/*
 * Builds the Go source of the Kafka input port, whose Run function maps message names to handlers
 * and passes the map to the consumer library along with the hosts, the service name and the
 * logger.
 */
#include "sorvane/codegen/generator/project/codefiles/sarama/sarama.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::sarama {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// A further message needs its own entry in the map, with a handler of the same signature, before
// StartConsume is called.
constexpr std::string_view kSaramaPortTemplate = R"tmpl(func Run() {
	messageHandlerMap := make(map[string]func(message *sarama.ConsumerMessage) error)
	messageHandlerMap[constant.PUSH_MESSAGE_COMMAND] = messageHandler.PushMessageCommandHandler
	saramaConsumer.StartConsume(constant.KAFKA_HOSTS, constant.SERVICE_NAME, messageHandlerMap, Logger)
}
)tmpl";

}  // namespace

core::File PortInitFile(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& repo = ProjectRepository(root);
  // The alias saramaConsumer avoids a clash with the Sarama client, as both paths end in the same
  // name. The dot import lets Run write Logger without a package name. The alias "//" makes the
  // messageHandler import a comment, to be enabled by removing the slashes.
  return SkipExistFile("pkg/port/sarama/sarama.go",
                       {section::Header("", "sarama",
                                        {LibraryImport(Library::Sarama),
                                         section::NewImport("saramaConsumer", MorvathPath(settings, "mom/kafka/sarama")),
                                         section::SimpleImport(ProjectPath(repo, "/pkg/constant")),
                                         section::NewImport(".", ProjectPath(repo, "/pkg/log")),
                                         section::NewImport("//", ProjectPath(repo, "/pkg/port/sarama/messageHandler"))}),
                        Section("port-init-fun", kSaramaPortTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::sarama
