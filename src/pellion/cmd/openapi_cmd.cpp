/*
 * Builds the command whose run passes the output folder and the collected options to the module's
 * Generate; the word "openapi" there selects the generator to register.
 */
#include "pellion/cmd/openapi_cmd.h"

#include "pellion/codegen/generate.h"

namespace quorvel::pellion::cmd {

::quorvel::cmd::CommandPtr NewOpenApiCmd() {
  return ::quorvel::cmd::GeneratorCommand("openapi", "生成OpenApi文档文件")
      .Text("ov", "version", "v2", "OpenApi版本，默认为v2")
      .Build(::quorvel::cmd::OutputBase::CodePath,
             [](const std::string& outDir, const ::quorvel::codegen::Options& options) {
               return ::quorvel::pellion::codegen::Generate(outDir, "openapi", options);
             });
}

}  // namespace quorvel::pellion::cmd
