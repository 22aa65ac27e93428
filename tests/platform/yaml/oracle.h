// Runs the go-yaml reference program on a batch of inputs.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace quorvel::platform::yaml::testing {

// mode: "read", "readmap" or "write"; inputs: one JSON value per case.
inline std::vector<std::string> RunOracle(const std::string& mode, const nlohmann::json& inputs) {
  std::string in = std::string(QUORVEL_BINARY_DIR) + "/oracle/yaml-input-" + mode + ".json";
  {
    std::ofstream f(in);
    f << inputs.dump();
  }
  std::string cmd = std::string(QUORVEL_BINARY_DIR) + "/oracle/yaml " + mode + " < " + in;
  const ::quorvel::testing::ProcessResult r = ::quorvel::testing::RunShell(cmd);
  if (r.status == -1) return {};
  return nlohmann::json::parse(r.out).get<std::vector<std::string>>();
}

}  // namespace quorvel::platform::yaml::testing
