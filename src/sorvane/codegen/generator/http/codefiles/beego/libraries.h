// Import paths of the outside libraries that the generated integration
// tests use, beside the ones the project skeleton already names.
#pragma once

#include "codegen/golang/section/source_header.h"

namespace quorvel::sorvane::codegen::generator::http::codefiles::beego {

inline constexpr const char* kGinkgoPath = "github.com/onsi/ginkgo";
inline constexpr const char* kGomegaPath = "github.com/onsi/gomega";
inline constexpr const char* kHttpExpectPath = "github.com/gavv/httpexpect";

}  // namespace quorvel::sorvane::codegen::generator::http::codefiles::beego
