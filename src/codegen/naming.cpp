/*
 * Converts design names to camel or snake case, lays out text as "//" comment blocks and picks a
 * command-line text from the process arguments. The case functions read shared tables that
 * InitNamingTables fills once, and throw InternalError before that; the tables have no lock, so
 * filling must finish before other threads start reading. Comment text flows from SplitLines
 * through WrapText to Indent and needs no tables.
 */
#include "codegen/naming.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "codegen/runes.h"
#include "platform/base/result.h"

namespace quorvel::codegen {

namespace {

struct NamingTables {
  bool filled = false;
  std::map<std::string, std::string> toLower;
  // The value tells whether the word is written in capitals; an entry set to false has no effect
  // on CamelCase.
  std::map<std::string, bool> commonInitialisms;
  // Whether any initialism is written in capitals; when none is, a word
  // need not be looked up.
  bool initialismApplies = false;
};

NamingTables& Tables() {
  static NamingTables tables;
  return tables;
}

const NamingTables& FilledTables() {
  const NamingTables& t = Tables();
  if (!t.filled) {
    throw platform::base::InternalError("naming tables used before InitNamingTables");
  }
  return t;
}

bool validIdentifier(Rune r) { return IsLetter(r) || IsDigit(r); }

// Digits count as lower case, so "utf8Name" splits before the N and not around the 8.
bool isLower(Rune r) { return IsDigit(r) || IsLowerLetter(r); }

void removeTrailingInvalid(std::vector<Rune>& runes) {
  while (!runes.empty() && !validIdentifier(runes.back())) runes.pop_back();
}

void removeInvalidAtIndex(std::vector<Rune>& runes, size_t i) {
  size_t end = i;
  while (end < runes.size() && !validIdentifier(runes[end])) ++end;
  runes.erase(runes.begin() + static_cast<std::ptrdiff_t>(i),
              runes.begin() + static_cast<std::ptrdiff_t>(end));
}

// Position of the first white-space character, or the length when none.
size_t runeSpacePos(const std::vector<Rune>& r, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (IsSpace(r[i])) return i - from;
  }
  return to - from;
}

// Position of the last white-space character at position 1 or later, or 0.
size_t runeSpacePosRev(const std::vector<Rune>& r, size_t from, size_t to) {
  for (size_t i = to; i > from + 1; --i) {
    if (IsSpace(r[i - 1])) return i - 1 - from;
  }
  return 0;
}

bool IsAllLower(const std::vector<Rune>& runes, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    if (ToLowerRune(runes[k]) != runes[k]) return false;
  }
  return true;
}

std::string UpperText(const std::vector<Rune>& runes, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) AppendRune(out, ToUpperRune(runes[k]));
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(s.substr(start));
      return lines;
    }
    lines.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
}

std::string CommentOfLines(const std::vector<std::string_view>& elems) {
  std::string joined;
  bool first = true;
  for (std::string_view elem : elems) {
    for (std::string_view line : SplitLines(elem)) {
      size_t k = 0;
      while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
      // A separate flag is needed because joined is still empty after an empty first line, whose
      // line break would otherwise be lost.
      if (!first) joined.push_back('\n');
      first = false;
      joined.append(line.substr(k));
    }
  }
  // Width 77 plus the three characters of "// " keeps wrapped lines to 80, unless a single word is
  // longer.
  return Indent(WrapText(joined, 77), "// ");
}

}  // namespace

void InitNamingTables() {
  NamingTables& t = Tables();
  if (t.filled) return;
  t.toLower = {{"OAuth", "oauth"}};
  for (const char* word :
       {"API",  "ASCII", "CPU", "CSS",  "DNS",  "EOF", "GUID", "HTML", "HTTP", "HTTPS",
        "ID",   "IP",    "JMES", "JSON", "JWT", "LHS", "OK",   "QPS",  "RAM",  "RHS",
        "RPC",  "SLA",   "SMTP", "SQL",  "SSH", "TCP", "TLS",  "TTL",  "UDP",  "UI",
        "UID",  "UUID",  "URI", "URL",  "UTF8", "VM",  "XML",  "XSRF", "XSS"}) {
    t.commonInitialisms[word] = false;
  }
  // With every entry above set to false this comes out false, so CamelCase skips the lookup;
  // turning one entry to true is enough to enable it.
  t.initialismApplies = std::any_of(t.commonInitialisms.begin(), t.commonInitialisms.end(),
                                    [](const auto& entry) { return entry.second; });
  t.filled = true;
}

const std::map<std::string, std::string>& SnakeCaseOverrides() { return FilledTables().toLower; }

const std::map<std::string, bool>& CommonInitialisms() { return FilledTables().commonInitialisms; }

std::string CamelCase(std::string_view name, bool firstUpper, bool acronym) {
  const NamingTables& tables = FilledTables();
  if (name.empty()) return "";
  std::vector<Rune> runes = DecodeRunes(name);
  // Without this, "foo-" would lose its last character inside the loop, leaving i at the end and
  // runes[i + 1] beyond it.
  removeTrailingInvalid(runes);
  if (runes.empty()) return "";

  // The last character is valid, so a run of invalid characters or of "_"
  // starting inside the text always stops before its end.
  size_t w = 0;
  size_t i = 0;
  while (i < runes.size()) {
    removeInvalidAtIndex(runes, i);
    bool eow = false;
    if (i + 1 == runes.size()) {
      eow = true;
    } else if (runes[i + 1] == '_') {
      eow = true;
      size_t n = 1;
      while (i + 1 + n < runes.size() && runes[i + 1 + n] == '_') ++n;
      runes.erase(runes.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  runes.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
    } else if (isLower(runes[i]) && !isLower(runes[i + 1])) {
      // This also ends a word at a hyphen or blank after a lower-case letter; the next round
      // erases that character, so "foo-bar" splits like "fooBar".
      eow = true;
    }
    ++i;
    if (!eow) continue;

    // Just words wholly in lower case get a capital, so capitals already in the name survive: with
    // firstUpper, "userID" gives UserID and "user_id" gives UserId.
    bool allLower = IsAllLower(runes, w, i);
    auto initialism = acronym && tables.initialismApplies ? tables.commonInitialisms.find(UpperText(runes, w, i))
                                                          : tables.commonInitialisms.end();
    if (initialism != tables.commonInitialisms.end() && initialism->second) {
      for (size_t k = w; k < i; ++k) runes[k] = ToUpperRune(runes[k]);
    } else if (w > 0 && allLower) {
      runes[w] = ToUpperRune(runes[w]);
    } else if (w == 0 && allLower && firstUpper) {
      runes[w] = ToUpperRune(runes[w]);
    }
    // Only the first character is lowered: "HTTPServer" becomes hTTPServer.
    if (w == 0 && !firstUpper) runes[w] = ToLowerRune(runes[w]);
    w = i;
  }
  return EncodeRunes(runes);
}

std::string SnakeCase(std::string_view name) {
  std::string text(name);
  // Replaced up front because the capital rule below would split the word: "OAuthToken" gives
  // oauth_token, where it would otherwise give o_auth_token.
  for (const auto& [from, to] : FilledTables().toLower) {
    std::string replaced;
    size_t start = 0;
    while (true) {
      size_t at = text.find(from, start);
      if (at == std::string::npos) break;
      replaced.append(text, start, at - start);
      replaced.append(to);
      start = at + from.size();
    }
    replaced.append(text, start, std::string::npos);
    text = std::move(replaced);
  }
  if (text.empty()) return "";

  // Bytes that are not valid UTF-8 pass through unchanged.
  std::vector<DecodedRune> runes;
  for (size_t i = 0; i < text.size();) {
    runes.push_back(DecodeRuneAt(text, i));
    i += runes.back().size;
  }

  std::string out;
  out.reserve(text.size() + 4);
  size_t at = 0;
  for (size_t i = 0; i < runes.size(); ++i) {
    const DecodedRune& d = runes[i];
    std::string_view bytes = std::string_view(text).substr(at, d.size);
    at += d.size;
    if (!d.valid) {
      out.append(bytes);
    } else if (i == 0) {
      AppendRune(out, ToLowerRune(d.rune));
    } else if (IsUpperLetter(d.rune)) {
      // The underscore goes before a capital that a small letter follows, so "HTTPServer" gives
      // http_server while "UserID" gives userid.
      if (i + 1 < runes.size() && runes[i + 1].valid && IsLowerLetter(runes[i + 1].rune)) {
        out.push_back('_');
      }
      AppendRune(out, ToLowerRune(d.rune));
    } else {
      out.append(bytes);
    }
  }
  return out;
}

std::string Comment(std::span<const std::string> elems) {
  std::vector<std::string_view> views(elems.begin(), elems.end());
  return CommentOfLines(views);
}

std::string Comment(std::initializer_list<std::string_view> elems) {
  return CommentOfLines(std::vector<std::string_view>(elems));
}

std::string WrapText(std::string_view text, int maxChars) {
  // Widths count characters, not bytes. A negative limit is treated as zero, which breaks a line
  // at its spaces.
  const size_t max = maxChars > 0 ? static_cast<size_t>(maxChars) : 0;
  std::string out;
  bool first = true;
  auto emit = [&](const std::vector<Rune>& r, size_t from, size_t to) {
    if (!first) out.push_back('\n');
    first = false;
    for (size_t k = from; k < to; ++k) AppendRune(out, r[k]);
  };
  for (std::string_view line : SplitLines(text)) {
    std::vector<Rune> r = DecodeRunes(line);
    size_t from = 0;
    size_t to = r.size();
    while (from < to && IsSpace(r[from])) ++from;
    while (to > from && IsSpace(r[to - 1])) --to;
    while (to - from > max) {
      // The space right after the limit is not considered: with a limit of 5, "ab cd ef" becomes
      // "ab" and "cd ef".
      size_t pos = runeSpacePosRev(r, from, from + max);
      // No space within the limit: the word is kept whole and the line runs to the next space, or
      // to its end when there is none.
      if (pos == 0) pos = runeSpacePos(r, from, to);
      if (from + pos >= to) break;
      emit(r, from, from + pos);
      // Skipping the space drops it from the output and guarantees progress even when pos is 0.
      from += pos + 1;
    }
    emit(r, from, to);
  }
  return out;
}

std::string Indent(std::string_view s, std::string_view prefix) {
  std::string out;
  out.reserve(s.size() + prefix.size());
  bool lineStart = true;
  for (char c : s) {
    // Empty lines get no prefix, so an empty line within a comment text stays bare and separates
    // two comment blocks.
    if (lineStart && c != '\n') out.append(prefix);
    out.push_back(c);
    lineStart = c == '\n';
  }
  return out;
}

std::string CommandLineOf(std::span<const std::string> args) {
  static constexpr std::string_view kFlag = "--cmd=";
  for (const std::string& arg : args) {
    // The first match wins, and "--cmd=" with nothing after it gives an empty string, not the
    // default.
    if (arg.starts_with(kFlag)) return arg.substr(kFlag.size());
  }
  return "$ quorvel";
}

std::string CommandLine() {
  // Linux lists the arguments here, each ended by a NUL byte. If the file cannot be read, raw is
  // empty and CommandLineOf returns its default text.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.emplace_back(raw, start, end - start);
    start = end + 1;
  }
  return CommandLineOf(args);
}

}  // namespace quorvel::codegen
