// A design package written by a test into a fresh temporary folder, and the
// engine set up the way the program entry sets it up.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvel::dsl::parser::testing {

// path (relative to the package folder) and content; a path ending in "/"
// makes an empty folder.
using Files = std::vector<std::pair<std::string, std::string>>;

// Reset of the engine, the design model's start-up, the design root and the
// four readers registered in their order.
void SetUpEngine();

// Points the settings at the package folder dir/name (zintsPath dir + "/").
void UsePackage(const std::string& dir, const std::string& name);

class TempPackage {
 public:
  // Writes the files under a new temporary folder's sub-folder "pkg".
  explicit TempPackage(const Files& files);
  ~TempPackage();
  TempPackage(const TempPackage&) = delete;
  TempPackage& operator=(const TempPackage&) = delete;

  // The absolute package folder (what messages name) and the folder that
  // holds it (the setting zintsPath without its trailing slash).
  const std::string& Folder() const { return folder_; }
  const std::string& Parent() const { return root_; }
  // Settings point at this package.
  void Use() const;

 private:
  std::string root_;
  std::string folder_;
};

// text with every "{D}" replaced by the folder.
std::string WithFolder(std::string text, const std::string& folder);

}  // namespace quorvel::dsl::parser::testing
