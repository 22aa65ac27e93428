/*
 * Turns the text of a plain scalar, with or without an explicit tag, into a typed value, and
 * answers whether a text could be taken for something other than text. Resolve and PlainValue
 * share ResolvePlain, which lets the first character pick the tests worth running: fixed names
 * first, then timestamp, integer and float, with text as the fallback. The number readers return
 * false on failure, so a text that fails one goes on to the next. No state is kept between calls.
 */
#include "platform/yaml/resolve.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace quorvel::platform::yaml {

namespace {

struct Known {
  std::string_view tag;
  Value value;
};

// The texts typed by name alone.
std::optional<Known> LookUp(std::string_view s) {
  // None is longer than six characters; most texts are.
  if (s.size() > 6) return std::nullopt;
  // Case must match exactly: True is a boolean, tRUE stays a text. PlainNamesNoValue repeats the
  // names that begin with a letter or ~, so a change here must be made there too, or PlainValue
  // would give a text where Resolve gives a typed value.
  static const std::string_view kTrue[] = {"y", "Y", "yes", "Yes", "YES", "true", "True", "TRUE", "on", "On", "ON"};
  static const std::string_view kFalse[] = {"n", "N", "no", "No", "NO", "false", "False", "FALSE", "off", "Off", "OFF"};
  static const std::string_view kNull[] = {"", "~", "null", "Null", "NULL"};
  for (auto t : kTrue)
    if (s == t) return Known{kBoolTag, Value(true)};
  for (auto t : kFalse)
    if (s == t) return Known{kBoolTag, Value(false)};
  for (auto t : kNull)
    if (s == t) return Known{kNullTag, Value()};
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return Known{kFloatTag, Value(std::numeric_limits<double>::quiet_NaN())};
  if (s == ".inf" || s == ".Inf" || s == ".INF" || s == "+.inf" || s == "+.Inf" || s == "+.INF")
    return Known{kFloatTag, Value(std::numeric_limits<double>::infinity())};
  if (s == "-.inf" || s == "-.Inf" || s == "-.INF") return Known{kFloatTag, Value(-std::numeric_limits<double>::infinity())};
  if (s == "<<") return Known{kMergeTag, Value("<<")};
  return std::nullopt;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Underscores only between digits, or between a base prefix and a digit.
bool UnderscoreOk(std::string_view s) {
  // The last thing seen: '^' nothing yet, '0' a digit or base prefix, '_' an underscore, '!'
  // anything else. So 1_000 passes, while _1, 1__0 and 1_.5 fail.
  char saw = '^';
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' && (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (Digit(c) || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// strconv.ParseUint(s, 0, 64) for an unsigned text without underscores.
bool ParseUintBase0(std::string_view s, uint64_t& out) {
  if (s.empty()) return false;
  int base = 10;
  if (s[0] == '0') {
    if (s.size() >= 2 && Lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else if (s.size() >= 2 && Lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 2 && Lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else {
      // A bare leading zero means octal: 010 gives 8, and 08 fails because 8 is no octal digit. A
      // lone 0 has nothing left after the prefix and is answered at once.
      base = 8;
      s.remove_prefix(1);
      if (s.empty()) {
        out = 0;
        return true;
      }
    }
    if (s.empty()) return false;
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (Digit(c)) d = c - '0';
    else if (Lower(c) >= 'a' && Lower(c) <= 'z') d = Lower(c) - 'a' + 10;
    else return false;
    if (d >= base) return false;
    // Tested before multiplying, since unsigned arithmetic wraps silently. In base 10, with v at
    // 1844674407370955161, a last digit of 5 still fits and a 6 does not.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / base) return false;
    v = v * base + d;
  }
  out = v;
  return true;
}

// strconv.ParseInt(s, 0, 64).
bool ParseIntBase0(std::string_view s, int64_t& out) {
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  uint64_t u;
  if (!ParseUintBase0(s, u)) return false;
  if (neg) {
    // The negative side reaches one further than the positive: 9223372036854775808 is allowed and
    // becomes the smallest int64_t. Negating while unsigned avoids a signed overflow at that
    // value.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) return false;
    out = static_cast<int64_t>(0 - u);
  } else {
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
  }
  return true;
}

// ^[-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?$
bool YamlStyleFloat(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    size_t start = i;
    while (i < s.size() && Digit(s[i])) ++i;
    if (i == start) return false;
  } else {
    size_t start = i;
    while (i < s.size() && Digit(s[i])) ++i;
    if (i == start) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && Digit(s[i])) ++i;
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t start = i;
    while (i < s.size() && Digit(s[i])) ++i;
    if (i == start) return false;
  }
  return i == s.size();
}

std::string WithoutUnderscores(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '_') out += c;
  return out;
}

// Callers allow at most four digits, so out cannot overflow; after a failure it may hold part of a
// number.
bool AllDigits(std::string_view s, size_t minLen, size_t maxLen, int& out) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  out = 0;
  for (char c : s) {
    if (!Digit(c)) return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Reads 1 or 2 digits at i.
bool Num12(std::string_view s, size_t& i, int& out) {
  // Stops after two digits even if more follow, leaving i on the third, which the caller's next
  // check refuses.
  size_t start = i;
  while (i < s.size() && i - start < 2 && Digit(s[i])) ++i;
  return AllDigits(s.substr(start, i - start), 1, 2, out);
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 and 2024, but
// 28 in 1900.
int DaysIn(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
  return kDays[month - 1];
}

}  // namespace

bool ParseGoFloat(std::string_view s, double& out) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::string_view body = s.substr(i);
  std::string lower;
  for (char c : body) lower += Lower(c);
  if (lower == "inf" || lower == "infinity") {
    out = s[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (lower == "nan") {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // The whole shape is checked before strtod sees the text, because strtod would also take
  // hexadecimal floats and leading spaces. Underscores are let by here and their places judged
  // afterwards.
  bool digits = false, underscores = false;
  size_t j = i;
  auto run = [&]() {
    while (j < s.size() && (Digit(s[j]) || s[j] == '_')) {
      if (s[j] == '_') underscores = true;
      else digits = true;
      ++j;
    }
  };
  run();
  if (j < s.size() && s[j] == '.') {
    ++j;
    run();
  }
  if (!digits) return false;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t start = j;
    while (j < s.size() && (Digit(s[j]) || s[j] == '_')) {
      if (s[j] == '_') underscores = true;
      ++j;
    }
    if (j == start) return false;
  }
  if (j != s.size()) return false;
  // Needs the text as written: once the underscores are removed, their places are lost.
  if (underscores && !UnderscoreOk(s)) return false;
  std::string clean = WithoutUnderscores(s);
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(clean.c_str(), &end);
  if (end != clean.c_str() + clean.size()) return false;
  // The infinity words have already returned, so an infinity here means a number out of range,
  // such as 1e999.
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

bool IsTimestamp(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && Digit(s[i])) ++i;
  if (i != 4 || i == s.size() || s[i] != '-') return false;
  int year = 0, month = 0, day = 0;
  AllDigits(s.substr(0, 4), 4, 4, year);
  ++i;
  if (!Num12(s, i, month) || i >= s.size() || s[i] != '-') return false;
  ++i;
  if (!Num12(s, i, day)) return false;
  // The month is tested before DaysIn uses it as an index, so the order matters. 2001-02-29 fails
  // here.
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return false;
  if (i == s.size()) return true;
  char sep = s[i];
  if (sep != 'T' && sep != 't' && sep != ' ') return false;
  ++i;
  int hour, minute, second;
  if (!Num12(s, i, hour) || hour > 23 || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!Num12(s, i, minute) || minute > 59 || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!Num12(s, i, second) || second > 59) return false;
  if (i < s.size() && s[i] == '.' && i + 1 < s.size() && Digit(s[i + 1])) {
    ++i;
    while (i < s.size() && Digit(s[i])) ++i;
  }
  // The form with a space takes no zone, while the T forms must end in Z or an offset:
  // 2001-12-14T21:59:43 alone is refused.
  if (sep == ' ') return i == s.size();
  if (i < s.size() && s[i] == 'Z') return i + 1 == s.size();
  if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
  ++i;
  int zh, zm;
  // An offset is exactly five characters after its sign, such as 05:00. Checking that first keeps
  // the fixed positions read below inside the text.
  if (i + 5 != s.size()) return false;
  if (!AllDigits(s.substr(i, 2), 2, 2, zh) || s[i + 2] != ':' || !AllDigits(s.substr(i + 3, 2), 2, 2, zm)) return false;
  return zh <= 24 && zm <= 59;
}

bool IsBase60Float(std::string_view s) {
  // ^[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+(?:\.[0-9_]*)?$
  if (s.empty()) return false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  if (i >= s.size() || !Digit(s[i])) return false;
  ++i;
  while (i < s.size() && (Digit(s[i]) || s[i] == '_')) ++i;
  int groups = 0;
  while (i < s.size() && s[i] == ':') {
    ++i;
    // [0-5]?[0-9]: one digit, or two with the first 0-5.
    if (i < s.size() && Digit(s[i])) {
      // In 1:75 only the 7 is taken, as it is above 5; the remaining 5 is neither a colon nor a
      // point, so the end check refuses the text.
      if (i + 1 < s.size() && Digit(s[i + 1]) && s[i] <= '5') i += 2;
      else ++i;
    } else {
      return false;
    }
    ++groups;
  }
  if (groups == 0) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && (Digit(s[i]) || s[i] == '_')) ++i;
  }
  return i == s.size();
}

std::string ShortTag(std::string_view tag) {
  constexpr std::string_view kPrefix = "tag:yaml.org,2002:";
  if (tag.substr(0, kPrefix.size()) == kPrefix) return "!!" + std::string(tag.substr(kPrefix.size()));
  return std::string(tag);
}

namespace {

// A string tag skips all typing, so 12 stays a text under it. Other tags do not steer the outcome,
// save that timestamps are tried only without a tag or with their own; Resolve then compares the
// result with the tag asked for.
Resolved ResolvePlain(std::string_view tag, std::string_view in) {
  char hint = PlainHint(in);
  if (hint != 0 && tag != kStrTag && tag != kBinaryTag) {
    if (auto known = LookUp(in)) return Resolved{known->tag, known->value};
    switch (hint) {
      case '.': {
        double f;
        if (ParseGoFloat(in, f)) return Resolved{kFloatTag, Value(f)};
        break;
      }
      case 'D':
      case 'S': {
        if ((tag.empty() || tag == kTimestampTag) && IsTimestamp(in))
          return Resolved{kTimestampTag, Value(in)};
        // The order decides the type. 1_000 gives the integer 1000, 18446744073709551615 overflows
        // int64_t and is kept unsigned, and 08 fails as octal and ends as the float 8.
        std::string plain = WithoutUnderscores(in);
        int64_t i;
        if (ParseIntBase0(plain, i)) return Resolved{kIntTag, Value(static_cast<long long>(i))};
        uint64_t u;
        if (ParseUintBase0(plain, u)) return Resolved{kIntTag, Value::Unsigned(u)};
        double f;
        // The stricter pattern goes first because ParseGoFloat also accepts words: it refuses
        // +inf, which stays a text.
        if (YamlStyleFloat(plain) && ParseGoFloat(plain, f)) return Resolved{kFloatTag, Value(f)};
        break;
      }
      default:
        break;
    }
  }
  return Resolved{kStrTag, Value(in)};
}

bool Resolvable(std::string_view tag) {
  return tag.empty() || tag == kStrTag || tag == kBoolTag || tag == kIntTag || tag == kFloatTag ||
         tag == kNullTag || tag == kTimestampTag;
}

}  // namespace

// Holds only for texts whose hint is 'M': .inf would get true here although LookUp types it.
bool PlainNamesNoValue(std::string_view s) {
  switch (s.size()) {
    case 1: return !(s == "y" || s == "Y" || s == "n" || s == "N" || s == "~");
    case 2: return !(s == "on" || s == "On" || s == "ON" || s == "no" || s == "No" || s == "NO");
    case 3: return !(s == "yes" || s == "Yes" || s == "YES" || s == "off" || s == "Off" || s == "OFF");
    case 4: return !(s == "true" || s == "True" || s == "TRUE" || s == "null" || s == "Null" || s == "NULL");
    case 5: return !(s == "false" || s == "False" || s == "FALSE");
    default: return true;
  }
}

Value PlainValue(std::string_view in) {
  if (PlainIsText(in)) return Value(in);
  return std::move(ResolvePlain("", in).value);
}

base::Result<Resolved> Resolve(std::string_view tag, std::string_view in) {
  // A tag outside the list, such as an application's own, is kept with its text untyped.
  if (!Resolvable(tag)) return Resolved{tag, Value(in)};
  Resolved r = ResolvePlain(tag, in);
  if (tag.empty() || tag == r.tag || tag == kStrTag || tag == kBinaryTag) return r;
  // An integer is the one type converted to suit a tag: 3 under a float tag becomes 3.0.
  if (tag == kFloatTag && r.tag == kIntTag && r.value.IsInt()) {
    return Resolved{kFloatTag, Value(static_cast<double>(r.value.AsInt()))};
  }
  // For abc under an integer tag this reads "cannot decode !!str `abc` as a !!int".
  return base::Error{"cannot decode " + ShortTag(r.tag) + " `" + std::string(in) + "` as a " + ShortTag(tag)};
}

}  // namespace quorvel::platform::yaml
