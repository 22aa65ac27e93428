// The Go source tree as a test corpus: its files, the reference tools' output
// on texts, and the comparison of our output with theirs against a floor.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"

namespace quorvel::platform::gosrc::corpus {

using ::quorvel::testing::ReadFile;

// Every .go file below the Go source tree src (the src folder of a Go root)
// outside testdata, sorted.
std::vector<std::string> CorpusFiles(const std::string& src);

// The number kept in tests/platform/goprint/<name>, or -1 when the file is
// missing or holds no number.
int Floor(const char* name);

// First differing line of two texts, for the report.
std::string FirstDiff(const std::string& want, const std::string& got);

// What `tool -w` makes of each text: the texts are written into a few
// folders under the build tree and the tool rewrites each folder in place,
// the folders in parallel. A text the tool cannot format comes back as it
// went in.
std::vector<std::string> Reference(const std::vector<std::string>& texts, const std::string& tool,
                                   const std::string& tag);

struct Outcome {
  int same = 0;
  // (index, report line) of each differing file, by index.
  std::vector<std::pair<size_t, std::string>> diffs;
};

// ours(i) against want[i] for every index, on all cores.
Outcome CompareAll(const std::vector<std::string>& names, const std::vector<std::string>& want,
                   const std::function<std::string(size_t)>& ours);

}  // namespace quorvel::platform::gosrc::corpus
