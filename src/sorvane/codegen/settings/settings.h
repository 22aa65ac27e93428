// Values of the Go service generator that go unchanged into generated
// files: the support library's module path, the Go module proxy of the
// Dockerfile, the image registry with its namespace, the cluster node names,
// and the XSRF key of the web framework's configuration. Each has a
// built-in default that the environment can override; the XSRF key has
// none: it is taken from the environment or made afresh for every project.
#pragma once

#include <string>
#include <vector>

#include "platform/base/result.h"

namespace quorvel::sorvane::codegen::settings {

struct GoServiceSettings {
  std::string morvathModule;           // QUORVEL_MORVATH_MODULE
  std::string goProxy;                 // QUORVEL_GOPROXY
  std::string imageRegistry;           // QUORVEL_IMAGE_REGISTRY (address with port)
  std::string imageNamespace;          // QUORVEL_IMAGE_NAMESPACE
  std::vector<std::string> k8sNodes;   // QUORVEL_K8S_NODES, comma-separated
  std::string xsrfKey;                 // QUORVEL_XSRF_KEY, else random
};

// The persistence frameworks ("--pf") a service's files are generated for.
enum class Persistence { Beego, Pg };

inline constexpr const char* kDefaultMorvathModule = "github.com/quorvel/morvath";
inline constexpr const char* kDefaultGoProxy = "https://proxy.golang.org";
inline constexpr const char* kDefaultImageRegistry = "127.0.0.1:5000";
inline constexpr const char* kDefaultImageNamespace = "quorvel";
inline constexpr const char* kDefaultK8sNodes = "k8s-node-1,k8s-node-2";

// Reads the settings for one generation. A value that cannot go into the
// generated files (an XSRF key that is not 31 ASCII letters and digits, a
// value with blanks, quotes or control characters) is an error naming its
// variable.
platform::base::Result<GoServiceSettings> Resolve();

// A fresh key of 31 ASCII letters and digits from the system's random source.
std::string RandomXsrfKey();

bool IsXsrfKey(const std::string& key);

}  // namespace quorvel::sorvane::codegen::settings
