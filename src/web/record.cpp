#include "web/record.h"

#include <nlohmann/json.hpp>

namespace quorvel::web {
namespace {

FieldValue EmptyValue(FieldKind kind) {
  switch (kind) {
    case FieldKind::kBool: return false;
    case FieldKind::kStringList: return std::vector<std::string>();
    case FieldKind::kString: break;
  }
  return std::string();
}

bool EqualFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The field a body key fills: the exact key wins over a case-folded one.
int FieldFor(const RecordSpec& spec, std::string_view key) {
  int folded = -1;
  for (size_t i = 0; i < spec.fields.size(); ++i) {
    if (spec.fields[i].jsonKey == key) return static_cast<int>(i);
    if (folded < 0 && EqualFoldAscii(spec.fields[i].jsonKey, key)) folded = static_cast<int>(i);
  }
  return folded;
}

// Decodes one value into a field of the given kind; false leaves the field
// as it was.
bool DecodeValue(const nlohmann::ordered_json& v, FieldKind kind, FieldValue& out) {
  switch (kind) {
    case FieldKind::kString:
      if (!v.is_string()) return false;
      out = v.get<std::string>();
      return true;
    case FieldKind::kBool:
      if (!v.is_boolean()) return false;
      out = v.get<bool>();
      return true;
    case FieldKind::kStringList: {
      if (v.is_null()) {
        out = std::vector<std::string>();
        return true;
      }
      if (!v.is_array()) return false;
      // Elements of the wrong type become empty texts; the list keeps its
      // length.
      std::vector<std::string> list;
      for (const auto& item : v) list.push_back(item.is_string() ? item.get<std::string>() : std::string());
      out = std::move(list);
      return true;
    }
  }
  return false;
}

// Unicode white space as a Go strings.TrimSpace sees it.
bool OnlySpace(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      ++i;
      continue;
    }
    auto at = [&](std::string_view seq) { return s.compare(i, seq.size(), seq) == 0; };
    static constexpr std::string_view kSpaces[] = {
        "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80", "\xe2\x80\xa8", "\xe2\x80\xa9",
        "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
    bool matched = false;
    for (auto sp : kSpaces) {
      if (at(sp)) {
        i += sp.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    // U+2000 to U+200A.
    if (c == 0xe2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        static_cast<unsigned char>(s[i + 2]) >= 0x80 && static_cast<unsigned char>(s[i + 2]) <= 0x8a) {
      i += 3;
      continue;
    }
    return false;
  }
  return true;
}

bool FieldMissing(const FieldSpec& field, const FieldValue& value) {
  switch (field.kind) {
    case FieldKind::kString: return OnlySpace(std::get<std::string>(value));
    case FieldKind::kStringList: return std::get<std::vector<std::string>>(value).empty();
    case FieldKind::kBool: return false;
  }
  return false;
}

base::Status Validate(const Record& record) {
  const auto& fields = record.Spec().fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].required || !FieldMissing(fields[i], record.Value(i))) continue;
    const std::string& name = fields[i].name;
    return base::Error{name + ".Required." + "  " + name + " Can not be empty"};
  }
  return base::Ok();
}

}  // namespace

Record::Record(const RecordSpec& spec) : spec_(&spec) {
  for (const auto& f : spec.fields) values_.push_back(EmptyValue(f.kind));
}

void Record::Set(size_t field, FieldValue value) {
  if (field >= values_.size() || value.index() != values_[field].index()) {
    throw base::InternalError("record " + spec_->name + ": value of the wrong kind for field " +
                              std::to_string(field));
  }
  values_[field] = std::move(value);
}

size_t Record::IndexOf(std::string_view jsonKey, FieldKind kind) const {
  for (size_t i = 0; i < spec_->fields.size(); ++i) {
    if (spec_->fields[i].jsonKey == jsonKey && spec_->fields[i].kind == kind) return i;
  }
  throw base::InternalError("record " + spec_->name + " has no field " + std::string(jsonKey) + " of that kind");
}

const std::string& Record::String(std::string_view jsonKey) const {
  return std::get<std::string>(values_[IndexOf(jsonKey, FieldKind::kString)]);
}

bool Record::Bool(std::string_view jsonKey) const {
  return std::get<bool>(values_[IndexOf(jsonKey, FieldKind::kBool)]);
}

const std::vector<std::string>& Record::List(std::string_view jsonKey) const {
  return std::get<std::vector<std::string>>(values_[IndexOf(jsonKey, FieldKind::kStringList)]);
}

OptionMap Record::Options() const {
  OptionMap options;
  for (size_t i = 0; i < spec_->fields.size(); ++i) options[spec_->fields[i].jsonKey] = values_[i];
  return options;
}

void DecodeJson(std::string_view body, Record& record) {
  // A byte-order mark is not JSON; the parser would skip it.
  if (body.size() >= 3 && body.substr(0, 3) == "\xef\xbb\xbf") return;
  // Keys in document order, so of two keys that fill one field the later
  // one wins.
  auto doc = nlohmann::ordered_json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return;
  const RecordSpec& spec = record.Spec();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    int field = FieldFor(spec, it.key());
    if (field < 0) continue;
    FieldValue value = record.Value(static_cast<size_t>(field));
    if (DecodeValue(it.value(), spec.fields[static_cast<size_t>(field)].kind, value)) {
      record.Set(static_cast<size_t>(field), std::move(value));
    }
  }
}

base::Status ValidateCommand(const Record& record) { return Validate(record); }

base::Status ValidateQuery(const Record& record) { return Validate(record); }

}  // namespace quorvel::web
