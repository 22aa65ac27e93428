/*
 * Builds pkg/application/factory/message.go, two Go functions that choose a message publisher or
 * receiver from an options map. The key "localMessageOptions" decides: with it, both functions
 * create the local variant from the nested options; without it, the publisher falls back to Kafka
 * and the receiver returns an error. The Kafka branch takes its hosts from pkg/constant and its
 * Logger from the dot import of pkg/log.
 */
#include "sorvane/codegen/generator/project/codefiles/common/common.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::common {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// Missing keys come back as errors, but values must have the expected types, because a Go type
// assertion with a single result panics on a mismatch: storeType must be a string and storeOptions
// a map[string]interface{}. A nil options map is allowed, as reading one finds no key. The
// receiver also needs converterType and checks it first.
constexpr std::string_view kMessageFactoryTemplate = R"tmpl(func CreateMessagePublisher(options map[string]interface{}) (application.MessagePublisher, error) {
	if value, ok := options["localMessageOptions"]; ok {
		localMessageOptions := value.(map[string]interface{})
		storeType, ok := localMessageOptions["storeType"]
		if !ok {
			return nil, fmt.Errorf("LocalMessagePublisher缺少参数storeType")
		}
		storeOptions, ok := localMessageOptions["storeOptions"]
		if !ok {
			return nil, fmt.Errorf("LocalMessagePublisher缺少参数storeOptions")
		}
		return localMessagePublisher.NewLocalMessagePublisher(storeType.(string), storeOptions.(map[string]interface{}))
	}
	return sarama.NewKafkaSaramaMessagePublisher(constant.KAFKA_HOSTS, Logger)
}

func CreateMessageReceiver(options map[string]interface{}) (application.MessageReceiver, error) {
	if value, ok := options["localMessageOptions"]; ok {
		localMessageOptions := value.(map[string]interface{})
		converterType, ok := localMessageOptions["converterType"]
		if !ok {
			return nil, fmt.Errorf("LocalMessageReceiver缺少参数converterType")
		}
		storeType, ok := localMessageOptions["storeType"]
		if !ok {
			return nil, fmt.Errorf("LocalMessageReceiver缺少参数storeType")
		}
		storeOptions, ok := localMessageOptions["storeOptions"]
		if !ok {
			return nil, fmt.Errorf("LocalMessageReceiver缺少参数storeOptions")
		}
		return localMessageReceiver.NewLocalMessageReceiver(converterType.(string), nil, storeType.(string), storeOptions.(map[string]interface{}))
	}
	return nil, fmt.Errorf("缺少参数localMessageOptions")
}
)tmpl";

}  // namespace

// Both local packages have paths ending in localMessage, so each import gets its own name to keep
// them apart. These names must match the ones the template calls.
core::File MessageFactory(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& repo = ProjectRepository(root);
  return SkipExistFile(
      "pkg/application/factory/message.go",
      {section::Header("", "factory",
                       {section::SimpleImport("fmt"), section::SimpleImport(MorvathPath(settings, "core/application")),
                        section::SimpleImport(MorvathPath(settings, "message/publisher/kafkaMessage/sarama")),
                        section::NewImport("localMessagePublisher", MorvathPath(settings, "message/publisher/localMessage")),
                        section::NewImport("localMessageReceiver", MorvathPath(settings, "message/receiver/localMessage")),
                        section::SimpleImport(ProjectPath(repo, "/pkg/constant")),
                        section::NewImport(".", ProjectPath(repo, "/pkg/log"))}),
       Section("message-factory-fun", kMessageFactoryTemplate)});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::common
