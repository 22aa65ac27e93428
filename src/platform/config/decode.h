// Decoding a configuration subtree into a record, field by field, with weak
// typing: each field names its key (matched exactly, else ignoring case);
// keys without a field are ignored; a null or absent value leaves the field
// as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::platform::config {

class Field {
 public:
  // Text: a boolean gives 1 or 0, a number its decimal form.
  static Field Text(std::string key, std::string* out);
  // Boolean: a number is true when not zero, a text is read as Go's
  // ParseBool reads it (1, t, T, TRUE, true, True, 0, f, ...; "" is false).
  static Field Bool(std::string key, bool* out);
  // Integer: a float is truncated, a boolean gives 1 or 0, a text is read as
  // a Go integer literal ("" is 0).
  static Field Int(std::string key, int64_t* out);
  // The value as it is.
  static Field Any(std::string key, yaml::Value* out);
  // A nested record: when the key holds a map, make() creates the record
  // (a pointer field is set there) and returns its fields.
  static Field Record(std::string key, std::function<std::vector<Field>()> make);

  using Decoder = std::function<void(const std::string& name, const yaml::Value& v, std::vector<std::string>& errors)>;
  const std::string& key() const { return key_; }
  const Decoder& decoder() const { return decode_; }

 private:
  Field(std::string key, Decoder d) : key_(std::move(key)), decode_(std::move(d)) {}
  std::string key_;
  Decoder decode_;
};

// Decodes v (nullptr or null: nothing happens) into the fields. A value that
// is not a map fails at once ("'' expected a map, got 'string'"); faults in
// fields are collected and reported together, sorted:
// "1 error(s) decoding:\n\n* 'contact' expected a map, got 'string'".
base::Status Decode(const yaml::Value* v, const std::vector<Field>& fields);

}  // namespace quorvel::platform::config
