#include "web/record.h"

#include <nlohmann/json.hpp>

namespace quorvel::web {

namespace base = ::quorvel::platform::base;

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

namespace {

// Reads a body into field values as the parser reports its tokens, without
// a tree: the top-level object's keys pick fields, and only their values
// are kept. Nesting deeper than kMaxDepth ends the reading, so no body can
// cost more than its own size and a small stack.
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  static constexpr int kMaxDepth = 64;

  explicit RecordReader(const RecordSpec& spec) : spec_(spec), taken_(spec.fields.size(), false) {
    for (const auto& f : spec.fields) values_.push_back(EmptyValue(f.kind));
  }

  // Fills the fields the body gave a fitting value for.
  void FillIn(Record& record) {
    for (size_t i = 0; i < values_.size(); ++i) {
      if (taken_[i]) record.Set(i, std::move(values_[i]));
    }
  }

  bool null() override {
    if (AtField() && Kind() == FieldKind::kStringList) Take(std::vector<std::string>());
    if (InList()) list_.emplace_back();
    return Top();
  }
  bool boolean(bool v) override {
    if (AtField() && Kind() == FieldKind::kBool) Take(v);
    if (InList()) list_.emplace_back();
    return Top();
  }
  bool number_integer(number_integer_t) override { return Scalar(); }
  bool number_unsigned(number_unsigned_t) override { return Scalar(); }
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool string(string_t& v) override {
    if (AtField() && Kind() == FieldKind::kString) Take(std::move(v));
    if (InList()) list_.push_back(std::move(v));
    return Top();
  }
  bool binary(binary_t&) override { return Scalar(); }

  bool start_object(std::size_t) override { return Open(/*array=*/false); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(/*array=*/true); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    if (depth_ == 1) field_ = FieldFor(spec_, k);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // A value right inside the top-level object, for a known field.
  bool AtField() const { return depth_ == 1 && field_ >= 0; }
  // An element of a list that a list field is taking.
  bool InList() const { return collecting_ && depth_ == 2; }
  FieldKind Kind() const { return spec_.fields[static_cast<size_t>(field_)].kind; }
  void Take(FieldValue v) {
    values_[static_cast<size_t>(field_)] = std::move(v);
    taken_[static_cast<size_t>(field_)] = true;
  }

  // Only a top-level object fills anything; any other document ends here.
  bool Top() const { return depth_ > 0; }

  bool Scalar() {
    if (InList()) list_.emplace_back();
    return Top();
  }

  bool Open(bool array) {
    if (++depth_ > kMaxDepth) return false;
    if (depth_ == 1) return !array;
    if (depth_ == 2 && field_ >= 0 && array && Kind() == FieldKind::kStringList) {
      collecting_ = true;
      list_.clear();
    } else if (depth_ == 3 && collecting_) {
      // An element that is itself an object or a list: an empty text.
      list_.emplace_back();
    }
    return true;
  }

  bool Close() {
    if (depth_ == 2 && collecting_) {
      collecting_ = false;
      --depth_;
      Take(std::move(list_));
      list_ = {};
      return true;
    }
    --depth_;
    return true;
  }

  const RecordSpec& spec_;
  std::vector<FieldValue> values_;
  std::vector<bool> taken_;
  int depth_ = 0;
  int field_ = -1;
  bool collecting_ = false;
  std::vector<std::string> list_;
};

}  // namespace

void DecodeJson(std::string_view body, Record& record) {
  // A byte-order mark is not JSON; the parser would skip it.
  if (body.size() >= 3 && body.substr(0, 3) == "\xef\xbb\xbf") return;
  // Keys in document order, so of two keys that fill one field the later
  // one wins; a value of the wrong type leaves its field as it was.
  RecordReader reader(record.Spec());
  if (!nlohmann::json::sax_parse(body.begin(), body.end(), &reader)) return;
  reader.FillIn(record);
}

base::Status ValidateCommand(const Record& record) { return Validate(record); }

base::Status ValidateQuery(const Record& record) { return Validate(record); }

}  // namespace quorvel::web
