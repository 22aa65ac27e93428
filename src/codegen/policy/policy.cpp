#include "codegen/policy/policy.h"

#include <algorithm>
#include <array>
#include <span>
#include <cstdio>

#include "codegen/golang/goify.h"
#include "codegen/naming.h"
#include "codegen/runes.h"
#include "platform/gostr/gostr.h"

namespace quorvel::codegen::policy {

namespace base = ::quorvel::platform::base;

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsControl(unsigned char c) { return c < ' ' || c == 0x7f; }

bool OneOf(std::string_view s, std::span<const std::string_view> words) {
  for (std::string_view w : words) {
    if (s == w) return true;
  }
  return false;
}

// Whether s is valid UTF-8, not empty, its first character takes first and
// every other one rest.
template <typename First, typename Rest>
bool EveryRune(std::string_view s, First first, Rest rest) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    DecodedRune d = DecodeRuneAt(s, i);
    if (!d.valid || !(i == 0 ? first(d.rune) : rest(d.rune))) return false;
    i += d.size;
  }
  return true;
}

// Splits on "/" and calls check on every segment; the first failure wins.
template <typename Check>
base::Status EachSegment(std::string_view path, Check check) {
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (auto st = check(segment); !st) return st;
    if (slash == std::string_view::npos) return base::Ok();
    start = slash + 1;
  }
}

std::string Joined(std::span<const platform::tmpl::Value> args, base::Status& status) {
  std::string out;
  for (const platform::tmpl::Value& a : args) {
    if (a.kind() == platform::tmpl::Value::Kind::String) {
      out += a.AsString();
    } else if (a.kind() == platform::tmpl::Value::Kind::Int) {
      out += std::to_string(a.AsInt());
    } else {
      status = base::Error{"scala name and text functions take strings"};
    }
  }
  return out;
}

template <typename F>
platform::tmpl::Func TextFunc(F f) {
  return [f](std::span<const platform::tmpl::Value> args) -> base::Result<platform::tmpl::Value> {
    base::Status st;
    std::string joined = Joined(args, st);
    if (!st) return st.error();
    return platform::tmpl::Value(f(joined));
  };
}

// The escapes shared by both kinds of Scala string literal. Unicode escapes
// are written only for characters that cannot end or break the literal:
// older compilers replace them before reading the literal at all.
void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
  }
  if (IsControl(c)) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
    return;
  }
  out.push_back(static_cast<char>(c));
}

}  // namespace

base::Error Refusal(std::string_view what, std::string_view kind, std::string_view value) {
  return base::Error{std::string(what) + "不能用作" + std::string(kind) + ": " + platform::gostr::Quote(value)};
}

base::Error Missing(std::string_view what, std::string_view kind, std::string_view value) {
  return base::Error{std::string(what) + "缺少" + std::string(kind) + ": " + platform::gostr::Quote(value)};
}

// ---- file and folder names ------------------------------------------------

namespace {

// Windows opens a device, not a file, for these names, whatever extension
// follows them.
bool IsWindowsDeviceName(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && IsAsciiDigit(base[3]);
}

}  // namespace

bool IsFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (Rune r : DecodeRunes(name)) {
    // Beside the path separators and quoting characters, what Windows
    // refuses in a file name, so that the project can be checked out there.
    if (r < 0x80 && (IsControl(static_cast<unsigned char>(r)) || r == '/' || r == '\\' || r == '"' ||
                     r == '\'' || r == '`' || r == '<' || r == '>' || r == ':' || r == '|' || r == '?' ||
                     r == '*')) {
      return false;
    }
    if (IsSpace(r) || r == kRuneError) return false;
  }
  return !IsWindowsDeviceName(name);
}

base::Status CheckFileName(std::string_view what, std::string_view name) {
  if (!IsFileName(name)) return Refusal(what, "文件名", name);
  return base::Ok();
}

base::Status CheckFolderPath(std::string_view what, std::string_view path, bool allowEmpty) {
  if (path.empty() && allowEmpty) return base::Ok();
  return EachSegment(path, [&](std::string_view segment) -> base::Status {
    if (!IsFileName(segment)) return Refusal(what, "文件夹路径", path);
    return base::Ok();
  });
}

// ---- Go -------------------------------------------------------------------

bool IsGoIdentifier(std::string_view s) {
  if (s.empty() || IsAsciiDigit(static_cast<unsigned char>(s.front()))) return false;
  for (unsigned char c : s) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

std::string GoIdentifier(std::string_view name) {
  // A predeclared name or an imported package's would hide what the code
  // around the identifier still needs.
  if (golang::IsCalledBuiltin(name)) return std::string(name) + "_";
  if (IsGoIdentifier(name) && !golang::ReservedGo().count(std::string(name))) return std::string(name);
  std::string form = golang::Goify(name, false);
  // CamelCase keeps digits in front; an identifier cannot start with one.
  if (!form.empty() && IsAsciiDigit(static_cast<unsigned char>(form.front()))) form = "_" + form;
  return form;
}

std::string GoIdentifierStart(std::string_view name) {
  return IsGoIdentifier(name) ? std::string(name) : GoIdentifier(name);
}

std::string GoPackageName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) out += IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' ? static_cast<char>(c) : '_';
  if (out.empty() || IsAsciiDigit(static_cast<unsigned char>(out.front()))) out = "_" + out;
  if (golang::IsGoKeyword(out)) out += "_";
  return out;
}

std::string GoStringLiteral(std::string_view text) { return platform::gostr::Quote(text); }

bool IsGoExportedName(std::string_view form) {
  // Go exports a name whose first character is an upper-case letter;
  // letters, digits and "_" follow, as Go's identifiers take them.
  return EveryRune(form, IsUpperLetter, [](Rune r) { return IsLetter(r) || IsDigit(r) || r == '_'; });
}

base::Status CheckGoExportedName(std::string_view what, std::string_view designName, std::string_view form) {
  if (!IsGoExportedName(form)) return Refusal(what, "Go标识符", designName);
  return base::Ok();
}

bool IsGoPathElement(std::string_view element) {
  // Each element is also a folder the module is checked out into.
  if (element.empty() || element.size() > 255 || element.front() == '.' || element.back() == '.') return false;
  for (unsigned char c : element) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '-' && c != '.' && c != '_' && c != '~') return false;
  }
  return true;
}

bool IsGoModulePath(std::string_view path) {
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    if (!IsGoPathElement(path.substr(start, slash == std::string_view::npos ? slash : slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

base::Status CheckGoModulePath(std::string_view what, std::string_view path) {
  if (!IsGoModulePath(path)) return Refusal(what, "Go模块路径", path);
  return base::Ok();
}

base::Status CheckGoImportPath(std::string_view what, std::string_view path) {
  if (!IsGoModulePath(path)) return Refusal(what, "Go导入路径", path);
  return base::Ok();
}

namespace {

// Why the Go tool would not build a source of that name as it is
// everywhere: empty when it would, else the kind of name it is taken for.
std::string GoFileNameFault(std::string_view stem) {
  if (!IsFileName(stem) || stem.size() > kMaxGoFileStem) return "文件名";
  // The Go tool ignores a file starting with "_" or "."; it refuses one
  // starting with another ASCII character that is no letter or digit, since
  // a command line could read it as something else than a name.
  const unsigned char first = static_cast<unsigned char>(stem.front());
  if (first < 0x80 && !IsAsciiLetter(first) && !IsAsciiDigit(first)) return "文件名";
  // The Go tool reads the words after the first "_" of a file name, up to
  // its first ".": a last word "test" makes a test file, and an operating
  // system or architecture as the last word builds the file only there.
  static constexpr std::string_view kSystems[] = {
      "aix",   "android", "darwin",  "dragonfly", "freebsd", "hurd",  "illumos", "ios",    "js",
      "linux", "nacl",    "netbsd",  "openbsd",   "plan9",   "solaris", "wasip1", "windows", "zos"};
  static constexpr std::string_view kArchitectures[] = {
      "386",      "amd64",   "amd64p32", "arm",      "armbe",       "arm64",   "arm64be", "loong64",
      "mips",     "mipsle",  "mips64",   "mips64le", "mips64p32",   "mips64p32le", "ppc", "ppc64",
      "ppc64le",  "riscv",   "riscv64",  "s390",     "s390x",       "sparc",   "sparc64", "wasm"};
  std::string_view name = stem.substr(0, stem.find('.'));
  size_t firstUnderscore = name.find('_');
  if (firstUnderscore == std::string_view::npos) return "";
  std::string_view rest = name.substr(firstUnderscore + 1);
  size_t last = rest.rfind('_');
  std::string_view lastWord = last == std::string_view::npos ? rest : rest.substr(last + 1);
  if (lastWord == "test") return "文件名(只会在测试时编译)";
  if (OneOf(lastWord, kSystems) || OneOf(lastWord, kArchitectures)) {
    return "文件名(只会在" + std::string(lastWord) + "上编译)";
  }
  return "";
}

}  // namespace

bool IsGoFileName(std::string_view stem) { return GoFileNameFault(stem).empty(); }

base::Status CheckGoFileName(std::string_view what, std::string_view designName, std::string_view stem) {
  if (std::string fault = GoFileNameFault(stem); !fault.empty()) return Refusal(what, fault, designName);
  return base::Ok();
}

// ---- SQL ------------------------------------------------------------------

bool IsSqlIdentifier(std::string_view s) {
  auto letter = [](Rune r) { return r == '_' || IsLetter(r); };
  return EveryRune(s, letter, [&](Rune r) { return letter(r) || (r >= '0' && r <= '9'); });
}

base::Status CheckSqlIdentifier(std::string_view what, std::string_view designName, std::string_view sqlName) {
  if (!IsSqlIdentifier(sqlName)) return Refusal(what, "SQL标识符", designName);
  return base::Ok();
}

// Sorted, lower case.
constexpr std::string_view kPostgresReservedWords[] = {
    "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "binary",
    "both", "case", "cast", "check", "collate", "collation", "column", "concurrently", "constraint", "create",
    "cross", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
    "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end",
    "except", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group", "having",
    "ilike", "in", "initially", "inner", "intersect", "into", "is", "isnull", "join", "lateral", "leading",
    "left", "like", "limit", "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset",
    "on", "only", "or", "order", "outer", "overlaps", "placing", "primary", "references", "returning",
    "right", "select", "session_user", "similar", "some", "symmetric", "table", "tablesample", "then", "to",
    "trailing", "true", "union", "unique", "user", "using", "variadic", "verbose", "when", "where", "window",
    "with",
};

std::span<const std::string_view> PostgresReservedWords() { return kPostgresReservedWords; }

std::string SqlIdentifier(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!std::binary_search(std::begin(kPostgresReservedWords), std::end(kPostgresReservedWords), lower)) {
    return std::string(name);
  }
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// ---- scripts --------------------------------------------------------------

bool IsScriptWord(std::string_view s) {
  auto plain = [](Rune r) { return IsLetter(r) || IsDigit(r); };
  return EveryRune(s, plain, [&](Rune r) { return plain(r) || r == '-' || r == '.' || r == '_' || r == '+'; });
}

base::Status CheckScriptWord(std::string_view what, std::string_view value) {
  if (!IsScriptWord(value)) return Refusal(what, "脚本中的名称", value);
  return base::Ok();
}

bool IsLineText(std::string_view s) {
  if (s.empty()) return true;
  auto plain = [](Rune r) { return r >= ' ' && r != 0x7f && !(r >= 0x80 && r < 0xa0) && r != 0x2028 && r != 0x2029; };
  return EveryRune(s, plain, plain);
}

base::Status CheckLineText(std::string_view what, std::string_view value) {
  if (!IsLineText(value)) return Refusal(what, "单行文本", value);
  return base::Ok();
}

// ---- Scala ----------------------------------------------------------------

bool IsScalaKeyword(std::string_view s) {
  // Scala 2's reserved words, and the words later versions reserve.
  static constexpr std::array<std::string_view, 45> kKeywords = {
      "abstract", "case",     "catch",   "class",    "def",       "do",      "else",     "enum",   "export",
      "extends",  "false",    "final",   "finally",  "for",       "forSome", "given",    "if",     "implicit",
      "import",   "lazy",     "macro",   "match",    "new",       "null",    "object",   "override",
      "package",  "private",  "protected", "return", "sealed",    "super",   "then",     "this",   "throw",
      "trait",    "try",      "true",    "type",     "val",       "var",     "while",    "with",   "yield",
      "_"};
  return OneOf(s, kKeywords);
}

bool IsScalaPlainIdentifier(std::string_view s) {
  if (s.empty() || IsScalaKeyword(s)) return false;
  size_t i = 0;
  bool first = true;
  while (i < s.size()) {
    DecodedRune d = DecodeRuneAt(s, i);
    if (!d.valid) return false;
    bool letter = d.rune == '_' || IsLetter(d.rune);
    if (!letter && (first || !IsDigit(d.rune))) return false;
    first = false;
    i += d.size;
  }
  return true;
}

bool IsScalaBackquotable(std::string_view name) {
  if (name.empty()) return false;
  for (Rune r : DecodeRunes(name)) {
    if (r == kRuneError || r == '`' || r == '"' || r == '\\' || r < ' ' || r == 0x7f) return false;
  }
  return true;
}

std::string ScalaIdentifier(std::string_view name) {
  if (IsScalaPlainIdentifier(name)) return std::string(name);
  return "`" + std::string(name) + "`";
}

namespace {

// Scala binds a name in a pattern only when it starts with a lower-case
// letter or "_"; any other name is read as a constant to compare with. An
// upper-case first letter is lowered; a first letter without case (a
// Chinese one, say) or a digit gets "_" before it.
std::string AsPatternVariable(std::string form) {
  const DecodedRune first = DecodeRuneAt(form, 0);
  if (first.rune == '_' || IsLowerLetter(first.rune)) return form;
  if (IsUpperLetter(first.rune) && IsLowerLetter(ToLowerRune(first.rune))) {
    std::string lowered;
    AppendRune(lowered, ToLowerRune(first.rune));
    lowered += form.substr(first.size);
    if (IsScalaPlainIdentifier(lowered)) return lowered;
  }
  return "_" + form;
}

}  // namespace

std::string ScalaBinder(std::string_view name) {
  std::string lowered(name);
  if (!lowered.empty() && lowered[0] >= 'A' && lowered[0] <= 'Z') lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
  if (IsScalaPlainIdentifier(lowered)) return AsPatternVariable(lowered);
  std::string form = CamelCase(name, false, false);
  if (form.empty()) return "value";
  if (IsScalaKeyword(form)) form += "_";
  return AsPatternVariable(form);
}

base::Status CheckScalaName(std::string_view what, std::string_view name) {
  if (!IsScalaBackquotable(name)) return Refusal(what, "Scala标识符", name);
  return base::Ok();
}

base::Status CheckScalaTypeName(std::string_view what, std::string_view designName, std::string_view form) {
  if (!IsScalaPlainIdentifier(form)) return Refusal(what, "Scala类型名", designName);
  return base::Ok();
}

bool IsScalaNameInUse(std::string_view s) {
  // Gathered from the templates of the Scala generators: every name they
  // write unqualified in the domain model or in a file that imports its
  // types (tests/kindrel/names_in_use_test.cpp checks that none is
  // missed), and the Scala and Java names users expect here.
  static constexpr std::array<std::string_view, 88> kNames = {
      // Scala's and Java's types and values.
      "Any", "Boolean", "Byte", "DateTime", "DateTimeFormatter", "Double", "Float", "Future", "Int", "List",
      "LocalDateTime", "Long", "Map", "None", "Option", "Seq", "Set", "Some", "String", "UUID", "Unit", "Vector",
      // Akka, spray-json and Slick.
      "ActorContext", "ActorRef", "ActorSystem", "Behavior", "Behaviors", "ClusterSharding",
      "ClusterShardingSettings", "DBIO", "DefaultJsonProtocol", "Effect", "Entity", "EntityTypeKey",
      "EventSourcedBehavior", "HashCodeNoEnvelopeMessageExtractor", "PersistenceId", "RecoveryCompleted", "Rep",
      "RetentionCriteria", "RootJsonFormat", "SprayJsonSupport", "SupervisorStrategy", "Table", "TableQuery", "Tag",
      // Supplied by the generated project.
      "EntityEntityBehavior", "EventProcessorSettings", "JacksonCborSerializable",
      // Declared by the generated files themselves.
      "AdaptedAddResult", "AdaptedFindOneResult", "AdaptedGetEntityResultData", "AdaptedFindResult", "AdaptedRemoveResult", "AdaptedUpdateResult",
      "AddCommand", "AddFailure", "AddResult", "AddSuccess", "Created", "Deleted", "DomainEvent", "EntityKey",
      "FindFailure", "FindOneFailure", "FindOneQuery", "FindOneResult", "FindOneSuccess", "FindQuery", "FindResult",
      "FindSuccess", "GracefulStop", "InMessage", "OutMessage", "PayloadData", "PersistentEvent", "RemoveCommand",
      "RemoveFailure", "RemoveResult", "RemoveSuccess", "State", "Storage", "TimeOut", "UnCreated", "UpdateCommand",
      "UpdateFailure", "UpdateResult", "UpdateSuccess"};
  return std::find(kNames.begin(), kNames.end(), s) != kNames.end();
}

base::Status CheckScalaDesignTypeName(std::string_view what, std::string_view designName, std::string_view form) {
  if (!IsScalaPlainIdentifier(form) || IsScalaNameInUse(form)) return Refusal(what, "Scala类型名", designName);
  return base::Ok();
}

base::Status CheckScalaPackagePath(std::string_view what, std::string_view path, bool allowEmpty) {
  if (path.empty() && allowEmpty) return base::Ok();
  return EachSegment(path, [&](std::string_view segment) -> base::Status {
    if (!IsScalaPlainIdentifier(segment) || !IsFileName(segment)) return Refusal(what, "Scala包名", path);
    return base::Ok();
  });
}

std::string ScalaStringText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '"') {
      out += "\\\"";
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

std::string ScalaInterpolatedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '"') {
      out += "${\"\\\"\"}";
    } else if (c == '$') {
      out += "$$";
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

platform::tmpl::FuncMap ScalaTemplateFuncs() {
  platform::tmpl::FuncMap funcs;
  funcs["scalaName"] = TextFunc([](const std::string& s) { return ScalaIdentifier(s); });
  funcs["scalaBinder"] = TextFunc([](const std::string& s) { return ScalaBinder(s); });
  funcs["scalaText"] = TextFunc([](const std::string& s) { return ScalaStringText(s); });
  funcs["scalaSText"] = TextFunc([](const std::string& s) { return ScalaInterpolatedText(s); });
  return funcs;
}

}  // namespace quorvel::codegen::policy
