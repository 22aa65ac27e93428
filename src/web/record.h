// Request records of the web endpoints: a record is described by its fields
// (declared name, JSON key, kind, whether it is required), filled from a
// JSON body with the lenient rules of the service, validated, and turned
// into the option map a generator module takes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codegen/options.h"
#include "platform/base/result.h"

namespace quorvel::web {

enum class FieldKind { kString, kBool, kStringList };

struct FieldSpec {
  std::string name;     // as declared, capitalised: "ServiceName"; used in validation texts
  std::string jsonKey;  // "serviceName"; the key in bodies and option maps
  FieldKind kind = FieldKind::kString;
  bool required = false;
};

struct RecordSpec {
  std::string name;  // "ListServiceMethodQuery", "GenerateDomainModelCommand", ...
  std::vector<FieldSpec> fields;
};

// A text, a boolean or a list of texts: the values of an option map.
using FieldValue = codegen::OptionValue;

// Option map for a module's Generate: one entry per record field under its
// JSON key, also when the value is empty.
using OptionMap = codegen::Options;

class Record {
 public:
  // Every field empty: "", false or an empty list.
  explicit Record(const RecordSpec& spec);

  const RecordSpec& Spec() const { return *spec_; }
  const FieldValue& Value(size_t field) const { return values_.at(field); }
  void Set(size_t field, FieldValue value);

  // Field values by JSON key; asking for a key the record does not have, or
  // with the wrong kind, is a programming error (base::InternalError).
  const std::string& String(std::string_view jsonKey) const;
  bool Bool(std::string_view jsonKey) const;
  const std::vector<std::string>& List(std::string_view jsonKey) const;

  OptionMap Options() const;

 private:
  size_t IndexOf(std::string_view jsonKey, FieldKind kind) const;

  const RecordSpec* spec_;
  std::vector<FieldValue> values_;
};

// Fills record from a JSON body. Nothing is filled when the body is not one
// valid JSON text. Object keys find their field by exact JSON key, else by
// a key equal without regard to ASCII case; unknown keys are ignored. A
// value of the wrong type leaves its field as it was while the other fields
// are filled; null leaves a string or boolean as it was and empties a list.
void DecodeJson(std::string_view body, Record& record);

// Checks the required fields in field order: a string fails when empty or
// only white space, a list when empty, a boolean never. The first failure
// gives the text "<Name>.Required.  <Name> Can not be empty".
platform::base::Status ValidateCommand(const Record& record);
platform::base::Status ValidateQuery(const Record& record);

}  // namespace quorvel::web
