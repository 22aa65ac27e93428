// Writing generic values as YAML text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::yaml {

// Writes v as one block-style YAML document: two-space indentation, list
// items at the indentation of their key, records in field order, maps in
// natural key order; text that would read back as another kind of value,
// or cannot stand plain, double-quoted; multi-line text as a literal block;
// long plain text folded at a width of 80; non-ASCII text as it is; text
// that is not valid UTF-8 as !!binary. A Marshaler is asked for the value to
// write in its place; its error is returned. The text is what libyaml's
// emitter writes for the same value, byte for byte; the writer makes it
// directly into the returned text.
base::Result<std::string> Marshal(const Value& v);

// Whether s is well-formed UTF-8: no overlong forms, surrogates or code
// points past U+10FFFF. Marshal writes any other text as !!binary.
bool ValidUtf8(std::string_view s);
// The !!binary form Marshal writes for bytes: base64, broken into lines of
// 70 characters, each ending in a newline, once it is 70 or longer.
std::string BinaryText(std::string_view s);

// The fields of a record (a map in insertion order with text keys), handed
// to the writer one by one in order. Each is written exactly as the entry
// {Value(key), value} of such a map would be: Text as a text value, Texts
// and Values as a list of them.
class RecordWriter {
 public:
  virtual void Field(std::string_view key, const Value& value) = 0;
  virtual void Text(std::string_view key, std::string_view text) = 0;
  virtual void Texts(std::string_view key, const std::vector<std::string>& texts) = 0;
  virtual void Values(std::string_view key, const List& values) = 0;

 protected:
  ~RecordWriter() = default;
};

// A Marshaler whose value is, as a rule, such a record. Marshal asks it to
// hand its fields straight to the writer, which then needs no value made
// for them, and asks MarshalYAML only when it declines.
class RecordMarshaler : public Marshaler {
 public:
  // Hands w the fields of the record MarshalYAML gives, in order, and
  // returns true; or returns false, having handed nothing, when the value
  // is to be asked for instead.
  virtual bool WriteRecord(RecordWriter& w) const = 0;
};

}  // namespace quorvel::platform::yaml
