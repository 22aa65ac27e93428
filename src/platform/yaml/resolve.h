// How YAML 1.1 types a plain scalar, and the tests the writer needs to decide
// whether a text can be written plain.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {

inline constexpr std::string_view kStrTag = "tag:yaml.org,2002:str";
inline constexpr std::string_view kIntTag = "tag:yaml.org,2002:int";
inline constexpr std::string_view kFloatTag = "tag:yaml.org,2002:float";
inline constexpr std::string_view kBoolTag = "tag:yaml.org,2002:bool";
inline constexpr std::string_view kNullTag = "tag:yaml.org,2002:null";
inline constexpr std::string_view kTimestampTag = "tag:yaml.org,2002:timestamp";
inline constexpr std::string_view kBinaryTag = "tag:yaml.org,2002:binary";
inline constexpr std::string_view kMergeTag = "tag:yaml.org,2002:merge";
inline constexpr std::string_view kMapTag = "tag:yaml.org,2002:map";
inline constexpr std::string_view kSeqTag = "tag:yaml.org,2002:seq";

struct Resolved {
  // The full tag the text resolves to: one of the constants above, or the
  // explicit tag given to Resolve (which must outlive the result).
  std::string_view tag;
  Value value;      // timestamps stay text
};

// Resolves a scalar given its explicit tag ("" for a plain scalar without
// one). Fails, with the reader's message text (no "yaml: " prefix), when the
// text does not fit an explicit tag.
base::Result<Resolved> Resolve(std::string_view tag, std::string_view text);

// The value of a plain scalar without a tag: Resolve("", text)'s value,
// reached without its detours for the texts that can only be texts.
Value PlainValue(std::string_view text);

// What the first character says a plain scalar may be: 'D' digit, 'S' sign,
// '.' a float, 'M' a named value only, 0 nothing but text ('N' for none).
inline char PlainHint(std::string_view s) {
  if (s.empty()) return 'N';
  const char c = s[0];
  if (c == '+' || c == '-') return 'S';
  if (c >= '0' && c <= '9') return 'D';
  if (c == '.') return '.';
  switch (c) {
    case 'y': case 'Y': case 'n': case 'N': case 't': case 'T':
    case 'f': case 'F': case 'o': case 'O': case '~':
      return 'M';
  }
  return 0;
}

// Whether a plain text with a first character that hints at a named value
// ('M') is none of them, and so a text.
bool PlainNamesNoValue(std::string_view s);

// Whether PlainValue(text) is the text itself, told from its first
// character (and for a few, its whole) without typing it: false may still
// give the text.
inline bool PlainIsText(std::string_view text) {
  const char hint = PlainHint(text);
  return hint == 0 || (hint == 'M' && PlainNamesNoValue(text));
}

// "!!int" for a full tag of the yaml.org namespace, else the tag itself.
std::string ShortTag(std::string_view tag);

// True for dates and times of the forms 2001-12-14, 2001-12-14 21:59:43.10
// and 2001-12-14T21:59:43.10-05:00.
bool IsTimestamp(std::string_view s);

// YAML 1.1 sexagesimal numbers (190:20:30); they read back as text but other
// readers take them as numbers, so the writer quotes them.
bool IsBase60Float(std::string_view s);

// Go's strconv.ParseFloat for a decimal text; false on a syntax or range
// error.
bool ParseGoFloat(std::string_view s, double& out);

}  // namespace quorvel::platform::yaml
