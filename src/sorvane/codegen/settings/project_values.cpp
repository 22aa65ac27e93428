#include "sorvane/codegen/settings/project_values.h"

#include "codegen/policy/policy.h"
#include "platform/gopath/gopath.h"
#include "platform/gostr/gostr.h"

namespace quorvel::sorvane::codegen::settings {

namespace {
const std::string& Empty() {
  static const std::string* empty = new std::string;
  return *empty;
}
}  // namespace

const std::string& ProjectName(const dsl::expr::RootExpr& root) {
  return root.Project ? root.Project->Name : Empty();
}

const std::string& ProjectRepository(const dsl::expr::RootExpr& root) {
  return root.Project ? root.Project->Repository : Empty();
}

std::string GoStringLiteral(const std::string& text) { return ::quorvel::codegen::policy::GoStringLiteral(text); }

bool HasImportUnsafeCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c < ' ' || c == 0x7f || c == '"' || c == '\\' || c == '`') return true;
  }
  return false;
}

platform::base::Status CheckRepository(const std::string& repository) {
  if (HasImportUnsafeCharacter(repository)) {
    return platform::base::Error{"项目仓库路径不能用作Go导入路径: " + platform::gostr::Quote(repository)};
  }
  return {};
}

platform::base::Status CheckProject(const dsl::expr::RootExpr& root) {
  const std::string& name = ProjectName(root);
  // The name becomes a file name under the output folder ("deploy/k8s/dev/"
  // N ".yaml"); one that climbs out of that folder is refused, and so is a
  // backslash, a separator on some systems, and a NUL byte.
  std::string target = platform::gopath::Clean("deploy/k8s/dev/" + name + ".yaml");
  if (target.rfind("deploy/k8s/dev/", 0) != 0 || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return platform::base::Error{"项目名称不能用作文件名: " + platform::gostr::Quote(name)};
  }
  return CheckRepository(ProjectRepository(root));
}

}  // namespace quorvel::sorvane::codegen::settings
