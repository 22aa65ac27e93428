// The record a field table makes.
#include "platform/tmpl/fields.h"

namespace quorvel::platform::tmpl::fields_detail {

// Keeps a reference to the layout, so the layout must outlive the record. Both arrays are sized
// once by slot count and never grow; a table without methods gets no method array.
TableRecord::TableRecord(const TableLayout& layout)
    : layout_(layout),
      fields_(std::make_unique<Value[]>(layout.fields.size())),
      methods_(layout.methods.empty() ? nullptr : std::make_unique<Answer[]>(layout.methods.size())) {}

void TableRecord::SetAnswer(size_t slot, Value v) {
  Answer& a = methods_[slot];
  a.name = layout_.methods[slot];
  a.result = std::move(v);
  // The closure holds the address of its own array element, which stays put because methods_ is
  // never reallocated. The record must outlive calls made through it.
  a.call = [answer = &a](std::span<const Value> args) -> base::Result<Value> {
    if (!args.empty()) {
      return base::Error{"wrong number of args for " + std::string(answer->name) + ": want 0 got " +
                         std::to_string(args.size())};
    }
    return answer->result;
  };
}

const Value* TableRecord::Field(std::string_view name) const {
  for (size_t i = 0; i < layout_.fields.size(); i++) {
    if (layout_.fields[i] == name) return &fields_[i];
  }
  return nullptr;
}

const Func* TableRecord::Method(std::string_view name) const {
  for (size_t i = 0; i < layout_.methods.size(); i++) {
    if (layout_.methods[i] == name) return &methods_[i].call;
  }
  return nullptr;
}

std::vector<const Value*> TableRecord::Fields() const {
  std::vector<const Value*> out;
  out.reserve(layout_.fields.size());
  for (size_t i = 0; i < layout_.fields.size(); i++) out.push_back(&fields_[i]);
  return out;
}

// Methods are searched first, so a method hides a field of the same name. A miss leaves the hint
// as it was and gives an empty Member.
Record::Member TableRecord::Lookup(std::string_view name, LookupHint& hint) const {
  Member found;
  if (HintedLookup(*this, hint, found)) return found;
  const size_t nm = layout_.methods.size();
  for (size_t i = 0; i < nm; i++) {
    if (layout_.methods[i] == name) {
      hint = {&layout_, i};
      return SlotMember(i);
    }
  }
  for (size_t i = 0; i < layout_.fields.size(); i++) {
    if (layout_.fields[i] == name) {
      // With two methods, the field at index 1 is stored as slot 3.
      hint = {&layout_, nm + i};
      return SlotMember(nm + i);
    }
  }
  return {};
}

}  // namespace quorvel::platform::tmpl::fields_detail
