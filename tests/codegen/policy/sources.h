// Reading generated sources back the way their languages read them: the
// texts of Scala string literals (plain, s-interpolated and triple-quoted)
// decoded by Scala's rules, the texts of Go literals and comments through the
// reference Go parser, and Scala parsing with the installed compiler.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracles.h"
#include "support/process.h"

namespace quorvel::policy_testing {

namespace fs = std::filesystem;

using ::quorvel::testing::ReadFile;
using ::quorvel::testing::WriteFile;

// Every regular file below dir, relative to it, with its contents.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().lexically_relative(dir).string()] = ReadFile(e.path());
  }
  return files;
}

inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The string values a Scala source holds, read as the compiler reads them:
// escapes of plain and interpolated literals resolved, "$$" of interpolated
// ones read as "$", an interpolated ${"..."} block read as the text of its
// literal, triple-quoted literals raw. Comments are skipped.
inline std::vector<std::string> ScalaStringValues(const std::string& src) {
  std::vector<std::string> values;
  size_t i = 0;
  const size_t n = src.size();
  // Reads an escaped literal whose opening quote is at i; returns its value
  // and leaves i after the closing quote.
  std::function<std::string(bool)> escaped = [&](bool interpolated) {
    std::string v;
    ++i;
    while (i < n && src[i] != '"') {
      char c = src[i];
      if (c == '\\' && i + 1 < n) {
        char e = src[i + 1];
        i += 2;
        switch (e) {
          case 'n': v += '\n'; break;
          case 't': v += '\t'; break;
          case 'r': v += '\r'; break;
          case 'b': v += '\b'; break;
          case 'f': v += '\f'; break;
          case '"': v += '"'; break;
          case '\'': v += '\''; break;
          case '\\': v += '\\'; break;
          case 'u': {
            AppendUtf8(v, static_cast<uint32_t>(std::stoul(src.substr(i, 4), nullptr, 16)));
            i += 4;
            break;
          }
          default: v += '\\'; v += e; break;
        }
        continue;
      }
      if (interpolated && c == '$' && i + 1 < n && src[i + 1] == '$') {
        v += '$';
        i += 2;
        continue;
      }
      if (interpolated && c == '$' && i + 1 < n && src[i + 1] == '{') {
        // Only blocks that hold one literal are texts; anything else is code.
        i += 2;
        if (i < n && src[i] == '"') {
          v += escaped(false);
        }
        while (i < n && src[i] != '}') ++i;
        ++i;
        continue;
      }
      v += c;
      ++i;
    }
    ++i;
    return v;
  };
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < n && src[i] != '\n') ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else if (src.compare(i, 3, "\"\"\"") == 0 || src.compare(i, 4, "s\"\"\"") == 0) {
      size_t start = src.find("\"\"\"", i) + 3;
      size_t end = src.find("\"\"\"", start);
      if (end == std::string::npos) break;
      values.push_back(src.substr(start, end - start));
      i = end + 3;
    } else if (src[i] == '"') {
      bool interpolated = i > 0 && src[i - 1] == 's';
      values.push_back(escaped(interpolated));
    } else if (src[i] == '\'' && i + 2 < n && src[i + 2] == '\'') {
      i += 3;  // a character literal
    } else {
      ++i;
    }
  }
  return values;
}

// A Go file read by the reference parser: whether it parsed, and its string
// literals' values and comments' texts.
struct GoTexts {
  std::vector<std::string> literals;
  std::vector<std::string> comments;
};

// Parses the files with the reference Go parser (the go_texts oracle). An
// error is added for a file that does not parse.
inline std::map<std::string, GoTexts> ReadGoTexts(const std::vector<std::string>& files) {
  std::map<std::string, GoTexts> out;
  if (files.empty()) return out;
  auto r = testing::RunProcess(testing::BuiltOracle("go_texts").path, files);
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, file;
  while (std::getline(lines, line)) {
    if (line.rfind("file ", 0) == 0) {
      file = line.substr(5);
      out[file];
    } else if (line.rfind("lit ", 0) == 0) {
      out[file].literals.push_back(nlohmann::json::parse(line.substr(4)).get<std::string>());
    } else if (line.rfind("com ", 0) == 0) {
      out[file].comments.push_back(nlohmann::json::parse(line.substr(4)).get<std::string>());
    }
  }
  return out;
}

// The messages of scalac for the files, stopped after the given phase;
// empty when it reports nothing. The installed compiler predates trailing
// commas, so it reads copies in which a comma followed by white space, a
// line break and a closing bracket is dropped.
inline std::string ScalacMessages(const std::vector<std::string>& files, const fs::path& work,
                                  const std::string& phase = "parser") {
  const fs::path copies = work / "scalac";
  fs::create_directories(copies / "out");
  const std::regex trailingComma(",([ \\t]*\\n\\s*[)\\]}])");
  std::vector<std::string> args = {"-J-XX:TieredStopAtLevel=1", "-Ystop-after:" + phase, "-d", (copies / "out").string()};
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path copy = copies / (std::to_string(i) + "_" + fs::path(files[i]).filename().string());
    WriteFile(copy, std::regex_replace(ReadFile(files[i]), trailingComma, "$1"));
    args.push_back(copy.string());
  }
  auto r = testing::RunProcess(testing::Tool("scalac").path, args);
  return r.status == 0 && r.err.find("error") == std::string::npos ? "" : r.out + r.err;
}

}  // namespace quorvel::policy_testing
