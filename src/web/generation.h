// The steps every generator endpoint shares: headers, request record,
// validation, the generation lock, the settings store, the module's
// Generate, and the reply {"filePaths": [...]}. A module controller
// describes its endpoint and hands each request to ServeGeneration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "web/framework/context.h"
#include "web/record.h"

namespace quorvel::web {

// What the module's Generate is called with.
struct GenerationRequest {
  std::string zintsPath;  // header "X-Zints-Path"
  std::string zintName;   // header "X-Zint-Name"
  std::string codePath;   // header "X-Code-Path"; "" where the endpoint does not read it
  // codePath + zintName, or zintsPath + zintName for endpoints that write
  // into the design package; plain concatenation, no separator added.
  std::string outDir;
  const Record* record = nullptr;  // decoded and valid
  OptionMap options;               // record.Options()
};

// The module's generation: the written paths (absolute, sorted) or the
// error whose text becomes the reply's "msg". Runs under the generation
// lock; a thrown exception answers status 500 with an empty body.
using GenerateFn = std::function<platform::base::Result<std::vector<std::string>>(const GenerationRequest&)>;

struct GenerationEndpoint {
  const RecordSpec* record = nullptr;
  // True for the modules that write generated projects (Go service,
  // OpenAPI): they read "X-Code-Path" and write under it. False for the
  // design-file module, which writes into the design package.
  bool readsCodePath = true;
  GenerateFn generate;
};

// Answers one generator request:
//  - the record is decoded from the kept request body and validated; an
//    invalid one answers {"code":501,"msg":<validation text>} without
//    taking the lock;
//  - with a folder root set (folder_root.h), a request whose design
//    package, code path or output folder lies outside it answers
//    {"code":501,"msg":<why>} the same way, and nothing is written;
//  - under the generation lock, on the one thread that runs generations in
//    the order they came: the header values go into the settings store
//    (zintsPath, codePath where read, zintName), generate runs, and the
//    reply is built: {"code":0,"data":{"filePaths":[...]},"msg":"ok"}, or
//    {"code":500,"msg":<error text>};
//  - the reply is served with status 200.
void ServeGeneration(framework::Context& ctx, const GenerationEndpoint& endpoint);

// App().Post(path, ...) with ServeGeneration for the endpoint.
void RegisterGenerationRoute(const std::string& path, GenerationEndpoint endpoint);

}  // namespace quorvel::web
