// One in-process web service per test binary, on a free loopback port, with
// the help routes, the filters, and fake generator endpoints whose
// behaviour the tests steer through the request record.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/files.h"

namespace quorvel::web::testing {

// The port of the running service (started on first call).
int ServerPort();

// A client of the service with generous timeouts.
httplib::Client Client();

// Requests that reached the service before any filter ran, as "METHOD path".
std::vector<std::string> SeenRequests();

// Fake generation: the endpoint "/test/generate" (reads X-Code-Path) and
// "/test/dsl-generate" (does not) take {"name": text (required), "flag":
// bool, "tags": [texts]}. By name:
//   "fail"   the module reports an error with the text "生成失败 <a&b>"
//   "throw"  the module throws an internal error
//   "empty"  nothing written: an empty list
//   "block"  waits until ReleaseBlocked() before answering
//   other    the paths outDir + "/" + name and, from the settings store,
//            "settings:" zintsPath "|" codePath "|" zintName
void ReleaseBlocked();
// Number of generation calls waiting in "block".
int BlockedCount();

using ::quorvel::testing::TempDir;

nlohmann::json ParseJson(const std::string& body);

}  // namespace quorvel::web::testing
