// Runs the go-yaml reference program on a batch of inputs.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvel::platform::yaml::testing {

// mode: "read", "readmap" or "write"; inputs: one JSON value per case.
inline std::vector<std::string> RunOracle(const std::string& mode, const nlohmann::json& inputs) {
  std::string in = std::string(QUORVEL_BINARY_DIR) + "/oracle/yaml-input-" + mode + ".json";
  {
    std::ofstream f(in);
    f << inputs.dump();
  }
  std::string cmd = std::string(QUORVEL_BINARY_DIR) + "/oracle/yaml " + mode + " < " + in;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return nlohmann::json::parse(out).get<std::vector<std::string>>();
}

}  // namespace quorvel::platform::yaml::testing
