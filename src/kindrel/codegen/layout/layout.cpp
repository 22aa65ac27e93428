#include "kindrel/codegen/layout/layout.h"

#include <algorithm>

#include "codegen/naming.h"

namespace quorvel::kindrel::codegen::layout {

namespace {

std::string WithoutHyphens(std::string_view s) {
  std::string out(s);
  out.erase(std::remove(out.begin(), out.end(), '-'), out.end());
  return out;
}

// Generated files must stay below the output folder whatever the names say.
bool ClimbsOut(std::string_view part) {
  if (!part.empty() && (part.front() == '/' || part.front() == '\\')) return true;
  size_t start = 0;
  while (start <= part.size()) {
    size_t end = part.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = part.size();
    if (part.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string SubFolder(std::string_view folder, std::string_view sub) {
  std::string out(folder);
  if (!sub.empty()) {
    out += "/";
    out += sub;
  }
  return out;
}

base::Result<Placement> Place(std::string_view projectName, std::string_view subProjectName,
                              std::string_view folder, std::string_view fileName, SourceRoot root) {
  for (std::string_view part : {projectName, subProjectName, folder, fileName}) {
    if (ClimbsOut(part)) return base::Error{"名称不能指向输出目录之外: " + std::string(part)};
  }
  const std::string p = WithoutHyphens(projectName);
  const std::string rootDir = root == SourceRoot::Main ? "src/main/scala" : "src/test/scala";
  std::string dir;
  std::string pkg = "com.tessivar." + p;
  if (subProjectName.empty()) {
    dir = rootDir + "/com/tessivar/" + p;
  } else {
    const std::string s = WithoutHyphens(subProjectName);
    dir = std::string(projectName) + "-" + std::string(subProjectName) + "/" + rootDir + "/com/tessivar/" + p +
          "/" + s;
    pkg += "." + s;
  }
  if (!folder.empty()) {
    dir += "/" + std::string(folder);
    std::string dotted(folder);
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    pkg += "." + dotted;
  }
  return Placement{dir + "/" + std::string(fileName), pkg};
}

std::string FirstUpper(std::string_view name) { return ::quorvel::codegen::CamelCase(name, true, false); }

std::string Kebab(std::string_view name) {
  std::string s = ::quorvel::codegen::SnakeCase(name);
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

expr::RootExpr* DesignRoot(const std::vector<dsl::engine::Root*>& roots) {
  for (auto* r : roots) {
    if (r != nullptr && r->ExprName() == "core-root") {
      if (auto* root = dynamic_cast<expr::RootExpr*>(r)) return root;
    }
  }
  return nullptr;
}

}  // namespace quorvel::kindrel::codegen::layout
