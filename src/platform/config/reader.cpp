#include "platform/config/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/config/formats.h"
#include "platform/config/text.h"
#include "platform/files/folder.h"
#include "platform/files/walk.h"
#include "platform/gopath/gopath.h"
#include "platform/gostr/gostr.h"
#include "platform/yaml/parse.h"

namespace quorvel::platform::config {

using yaml::Map;
using yaml::Value;

const std::vector<std::string>& Extensions() {
  static const std::vector<std::string> kExtensions = {"json", "toml", "yaml", "yml", "properties", "props", "prop",
                                                      "hcl"};
  return kExtensions;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A map key as text, the way %v prints it.
std::string KeyText(const Value& k) {
  if (k.IsString()) return k.AsString();
  return GoValueText(k);
}

// Lower-cases the keys of maps outside lists, at every depth; lists and
// everything in them are kept as written.
void MergeInto(Map& into, Map& from) {
  for (auto& [k, e] : from.entries()) {
    Value* old = into.Find(k);
    if (old != nullptr && old->IsMap() && e.IsMap()) MergeInto(old->AsMap(), e.AsMap());
    else into.Set(k, std::move(e));
  }
}

// Whether folding leaves the map's own keys as they are: distinct texts
// without capitals, as design files mostly write them.
bool KeysFolded(const Map& m) {
  const auto& entries = m.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const Value& k = entries[i].first;
    if (!k.IsString()) return false;
    for (char c : k.AsString())
      if (c >= 'A' && c <= 'Z') return false;
    for (size_t j = 0; j < i; ++j)
      if (entries[j].first.AsString() == k.AsString()) return false;
  }
  return true;
}

// Two maps whose keys fold alike (Metadata and metadata) merge.
void FoldKeys(Value& v) {
  if (!v.IsMap()) return;
  if (KeysFolded(std::as_const(v).AsMap())) {
    for (auto& entry : v.AsMap().entries()) FoldKeys(entry.second);
    return;
  }
  Map folded;
  for (auto& [k, e] : v.AsMap().entries()) {
    FoldKeys(e);
    Value key(Lower(KeyText(k)));
    Value* old = folded.Find(key);
    if (old != nullptr && old->IsMap() && e.IsMap()) {
      MergeInto(old->AsMap(), e.AsMap());
    } else {
      folded.Set(std::move(key), std::move(e));
    }
  }
  v = Value(std::move(folded));
}

}  // namespace

bool IsCandidateFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

base::Error WhileParsing(const base::Error& e) { return base::Error{"While parsing config: " + e.message}; }

// Whether the tree's keys are as folding leaves them (see KeysFolded).
bool TreeKeysFolded(const yaml::Node& v) {
  if (!v.IsMap()) return true;
  for (const auto& [k, e] : v.AsMap().entries()) {
    if (!k.IsString()) return false;
    for (char c : k.AsString())
      if (c >= 'A' && c <= 'Z') return false;
    if (!TreeKeysFolded(e)) return false;
  }
  return true;
}

// ParseConfigTree with the reader's prefix on a failure.
base::Result<yaml::Tree> ParsedTree(std::string_view extension, std::unique_ptr<std::string> text) {
  auto parsed = ParseConfigTree(extension, std::move(text));
  if (!parsed.ok()) return WhileParsing(parsed.error());
  return parsed;
}

}  // namespace

base::Result<Value> ReadFoundFile(const std::string& path, std::string_view extension) {
  auto text = ReadRegularFile(path);
  if (!text.ok()) return text.error();
  auto parsed = ParseConfig(extension, *text);
  if (!parsed.ok()) return WhileParsing(parsed.error());
  return parsed;
}

base::Result<yaml::Tree> ReadFoundTree(const std::string& path, std::string_view extension) {
  auto text = ReadRegularFile(path);
  if (!text.ok()) return text.error();
  return ParsedTree(extension, std::make_unique<std::string>(std::move(*text)));
}

namespace {

// How reading an open file to its end ended: 0, an errno value, or this.
constexpr int kTooLarge = -1;

// Appends what fd holds from where it stands to its end, at most
// kMaxFileSize bytes in all (a file may grow while it is read).
int ReadToEnd(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    if (out.size() + static_cast<size_t>(n) > kMaxFileSize) return kTooLarge;
    out.append(buf, static_cast<size_t>(n));
  }
}

base::Error NotRegular(const std::string& path) { return base::Error{"open " + path + ": not a regular file"}; }

base::Error ReadFailure(const std::string& path, int err) {
  if (err == kTooLarge) return base::Error{"read " + path + ": file too large (more than 64 MiB)"};
  return base::Error{"read " + path + ": " + ErrnoText(err)};
}

}  // namespace

base::Result<std::string> ReadRegularFile(const std::string& path) {
  struct stat st;
  // Looked at before opening: opening a FIFO waits for a writer. Under the
  // read confinement of the web service's folder root the path is walked
  // by folder handles instead, and the open does not wait.
  const bool confined = !files::ReadBound().empty();
  if (!confined) {
    if (::stat(path.c_str(), &st) != 0) return base::Error{"open " + path + ": " + ErrnoText(errno)};
    if (!S_ISREG(st.st_mode)) return NotRegular(path);
  }
  files::Opened opened = files::OpenForReading(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!opened.refusal.empty()) return base::Error{opened.refusal};
  if (!opened.ok()) return base::Error{"open " + path + ": " + ErrnoText(opened.err)};
  const int fd = opened.handle.fd();
  // The path may have been swapped between the look and the open.
  if (::fstat(fd, &st) != 0) return ReadFailure(path, errno);
  if (!S_ISREG(st.st_mode)) return NotRegular(path);
  if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) return ReadFailure(path, kTooLarge);
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  if (const int err = ReadToEnd(fd, out); err != 0) return ReadFailure(path, err);
  return out;
}

namespace {

// Reads the entry name of the open folder folderFd into text, as
// ReadListedFile reads it; link: the entry is a link by now, to be read by
// its path.
base::Status ReadListedText(int folderFd, const std::string& name, const std::string& path, std::string& text,
                            bool& link) {
  files::Opened opened = files::OpenEntryForReading(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  link = opened.err == ELOOP;
  if (link) return base::Ok();
  if (!opened.ok()) return base::Error{"open " + path + ": " + ErrnoText(opened.err)};
  const int err = ReadToEnd(opened.handle.fd(), text);
  if (err != 0 || text.empty()) {
    // What was swapped in for the regular file the listing saw gives no
    // bytes without a writer (a FIFO: opened without waiting) or fails to
    // read (a folder); only then is the open file asked what it is.
    struct stat st;
    if (::fstat(opened.handle.fd(), &st) == 0 && !S_ISREG(st.st_mode)) return NotRegular(path);
    if (err != 0) return ReadFailure(path, err);
  }
  return base::Ok();
}

}  // namespace

base::Result<Value> ReadListedFile(int folderFd, const std::string& name, const std::string& path,
                                   std::string_view extension) {
  // Read without asking the file's size first: design files are small,
  // and one buffer per thread, kept from file to file, holds each in turn.
  thread_local std::string text;
  text.clear();
  bool link = false;
  if (auto st = ReadListedText(folderFd, name, path, text, link); !st.ok()) return st.error();
  // No longer what the listing saw: a link now, read by its path.
  if (link) return ReadFoundFile(path, extension);
  auto parsed = ParseConfig(extension, text);
  // A rare large file does not keep its buffer.
  if (text.capacity() > (size_t{1} << 20)) std::string().swap(text);
  if (!parsed.ok()) return WhileParsing(parsed.error());
  return parsed;
}

base::Result<yaml::Tree> ReadListedTree(int folderFd, const std::string& name, const std::string& path,
                                        std::string_view extension) {
  // The tree keeps the text it was read from.
  auto text = std::make_unique<std::string>();
  bool link = false;
  if (auto st = ReadListedText(folderFd, name, path, *text, link); !st.ok()) return st.error();
  if (link) return ReadFoundTree(path, extension);
  return ParsedTree(extension, std::move(text));
}

base::Result<Value> ParseConfig(std::string_view extension, std::string_view text) {
  base::Result<Value> r = base::Error{"Unsupported Config Type \"" + std::string(extension) + "\""};
  if (extension == "json") r = ParseJson(text);
  else if (extension == "toml") r = ParseToml(text);
  else if (extension == "yaml" || extension == "yml") r = yaml::ParseTextKeyedMap(text);
  else if (extension == "properties" || extension == "props" || extension == "prop") r = ParseProperties(text);
  else if (extension == "hcl") r = ParseHcl(text);
  if (!r.ok()) return r;
  FoldKeys(*r);
  return r;
}

base::Result<yaml::Tree> ParseConfigTree(std::string_view extension, std::unique_ptr<std::string> text) {
  if (extension == "yaml" || extension == "yml") {
    if (auto tree = yaml::ReadTextKeyedTree(text)) {
      if (TreeKeysFolded(tree->root())) return std::move(*tree);
      // Keys to fold: the text is read again, as Values, and folded.
      auto parsed = ParseConfig(extension, tree->text());
      if (!parsed.ok()) return parsed.error();
      return yaml::Tree::FromValue(*parsed);
    }
  }
  auto parsed = ParseConfig(extension, *text);
  if (!parsed.ok()) return parsed.error();
  return yaml::Tree::FromValue(*parsed);
}

Reader::Reader(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(name.empty() ? "config" : std::move(name)), all_(Map()) {}

base::Status Reader::Read() {
  auto abs = gopath::Abs(folder_);
  if (!abs.ok()) return abs.error();
  std::string found, ext;
  for (const std::string& e : Extensions()) {
    std::string candidate = gopath::Join(*abs, name_ + "." + e);
    if (IsCandidateFile(candidate)) {
      found = candidate;
      ext = e;
      break;
    }
  }
  if (found.empty()) {
    // The folder list prints as Go prints a []string with %s, then quoted.
    return base::Error{gostr::Format("Config File %q Not Found in %q", name_, "[" + *abs + "]")};
  }
  auto parsed = ReadFoundFile(found, ext);
  if (!parsed.ok()) return parsed.error();
  all_ = std::move(*parsed);
  path_ = found;
  return base::Ok();
}

namespace {

std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    out.emplace_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

// Walks nested maps; at each level the longest run of path segments that
// names a key wins, so keys holding dots are found too.
const Value* Search(const Value& v, const std::vector<std::string>& path, size_t from) {
  if (!v.IsMap()) return nullptr;
  for (size_t i = path.size(); i > from; --i) {
    std::string key;
    for (size_t k = from; k < i; ++k) key += (k > from ? "." : "") + path[k];
    const Value* next = v.AsMap().Find(std::string_view(key));
    if (next == nullptr) continue;
    if (i == path.size()) return next;
    if (const Value* found = Search(*next, path, i)) return found;
  }
  return nullptr;
}

}  // namespace

const Value* Reader::Get(std::string_view keyPath) const {
  return Search(all_, Split(Lower(std::string(keyPath))), 0);
}

std::string Reader::GetString(std::string_view keyPath) const { return ToText(Get(keyPath)); }

base::Status Reader::UnmarshalKey(std::string_view keyPath, const std::vector<Field>& fields) const {
  return Decode(Get(keyPath), fields);
}

}  // namespace quorvel::platform::config
