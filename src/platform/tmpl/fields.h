// How a C++ data record exposes its fields to templates: a table in the
// record, one entry per template field, that names the field and the member
// it reads. ValueOf turns any record with such a table into a Value, so the
// table alone says what a template receives, in the order it receives it.
//
//   struct DaoData {
//     std::string FirstUpperName;
//     std::vector<dtoFieldData> DtoFieldDatas;  // dtoFieldData has its own table
//     std::vector<std::string> ModelImports;    // no template reads it: not listed
//     std::string CaseName() const;
//
//     static constexpr auto kTemplateFields = tmpl::RecordFields("slick.DaoData",
//         tmpl::Field("FirstUpperName", &DaoData::FirstUpperName),
//         tmpl::Field("DtoFieldDatas", &DaoData::DtoFieldDatas),
//         tmpl::Field("CaseName", &DaoData::CaseName));
//   };
//   ... Section("dao-object", kTemplate, tmpl::ValueOf(data)) ...
//
// The table is one of
//   RecordFields(typeName, entries...)  a Record: fields in the table's order
//                                       (as it prints), typeName in error texts
//   MapFields(entries...)               a Map: keys in sorted order, and a key
//                                       the map lacks reads as no value
// and its entries are
//   Field(name, &T::member)             the member's value
//   Field(name, &T::m, &M::sub, ...)    a member of a member
//   Field(name, &T::Fn)                 what a const member function of no
//                                       arguments returns, when the value is made
//   Embed(&T::member)                   every entry of the member's own table,
//                                       as Go promotes an embedded struct's fields
//   Method(name, &T::Fn)                (records only) a method of no arguments
//                                       that templates call as .name; it answers
//                                       what Fn returned when the value was made
//
// Each value converts by its C++ type: std::string to a string, bool to a
// bool, any other integer to an int, a floating type to a float, a Value as
// it is, std::vector<E> to a list of its elements converted the same way,
// and a record with its own table (or its own ToValue() const) to what that
// gives.
//
// A record's table is laid out once, when the program is compiled: the
// names of its fields and methods, each in a slot of its own. Every value
// made from it holds only the values, in those slots, and a template finds
// a member of any record of the table by the slot it found it at before.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tmpl/template.h"

namespace quorvel::platform::tmpl {

template <typename T>
Value ValueOf(const T& x);

namespace fields_detail {

// The names of a record table's members, by slot: a name that the table
// lists twice (as an embedded table can) has the slot of its first entry,
// and the later entry's value, as Go's outer field shadows a promoted one.
struct TableLayout {
  std::string_view typeName;
  std::span<const std::string_view> fields;
  std::span<const std::string_view> methods;
};

class TableRecord;

// The half of TableRecord::Lookup that follows a hint, for the engine to
// take without a virtual call: true when the hint found the member.
inline bool HintedLookup(const TableRecord& r, const Record::LookupHint& hint, Record::Member& found);

// The record a RecordFields table makes: values in the slots of its layout.
class TableRecord final : public Record {
 public:
  explicit TableRecord(const TableLayout& layout);

  const Value* Field(std::string_view name) const override;
  const Func* Method(std::string_view name) const override;
  std::vector<const Value*> Fields() const override;
  std::string_view TypeName() const override { return layout_.typeName; }
  Member Lookup(std::string_view name, LookupHint& hint) const override;

  void SetField(size_t slot, Value v) { fields_[slot] = std::move(v); }
  // A method of no arguments, answered by what it returned when the value
  // was made; called with arguments, it fails as Go's would be refused.
  void SetAnswer(size_t slot, Value v);

 private:
  friend bool HintedLookup(const TableRecord&, const LookupHint&, Member&);

  struct Answer {
    std::string_view name;
    Value result;
    Func call;
  };
  // Slots number the methods first, then the fields.
  Member SlotMember(size_t slot) const {
    Member found;
    const size_t nm = layout_.methods.size();
    if (slot < nm) {
      found.method = &methods_[slot].call;
      found.answer = &methods_[slot].result;
    } else {
      found.field = &fields_[slot - nm];
    }
    return found;
  }

  const TableLayout& layout_;
  std::unique_ptr<Value[]> fields_;
  std::unique_ptr<Answer[]> methods_;
};

// Every record of one layout has the same member in the same slot, so a
// hint from a record of this layout needs no look at the name.
[[gnu::always_inline]] inline bool HintedLookup(const TableRecord& r, const Record::LookupHint& hint,
                                                Record::Member& found) {
  if (hint.shape != &r.layout_) return false;
  found = r.SlotMember(hint.slot);
  return true;
}

template <typename... Path>
struct FieldEntry {
  std::string_view name;
  std::tuple<Path...> path;
};

template <typename Member>
struct EmbedEntry {
  Member member;
};

template <typename Fn>
struct MethodEntry {
  std::string_view name;
  Fn fn;
};

template <typename T>
struct IsMethodEntry : std::false_type {};
template <typename Fn>
struct IsMethodEntry<MethodEntry<Fn>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <typename T>
concept HasFieldTable = requires { T::kTemplateFields; };

template <typename T>
concept HasToValue = requires(const T& x) {
  { x.ToValue() } -> std::same_as<Value>;
};

template <typename M>
struct MemberType;
template <typename C, typename M>
struct MemberType<M C::*> {
  using type = M;
};

template <bool kIsMap, typename... Entries>
struct FieldTable;

// How many field entries (kMethods: method entries) a table has, counting
// those of embedded tables.
template <bool kMethods, bool kIsMap, typename... Entries>
constexpr size_t CountEntries(const FieldTable<kIsMap, Entries...>& table);

template <bool kMethods, typename... Path>
constexpr size_t CountEntry(const FieldEntry<Path...>&) {
  return kMethods ? 0 : 1;
}
template <bool kMethods, typename Fn>
constexpr size_t CountEntry(const MethodEntry<Fn>&) {
  return kMethods ? 1 : 0;
}
template <bool kMethods, typename Member>
constexpr size_t CountEntry(const EmbedEntry<Member>&) {
  return CountEntries<kMethods>(MemberType<Member>::type::kTemplateFields);
}

template <bool kMethods, bool kIsMap, typename... Entries>
constexpr size_t CountEntries(const FieldTable<kIsMap, Entries...>& table) {
  return std::apply([](const auto&... e) { return (size_t{0} + ... + CountEntry<kMethods>(e)); }, table.entries);
}

// The names of the entries, in the order AddEntries visits them.
template <bool kMethods, size_t N>
struct NameList {
  std::array<std::string_view, N> names{};
  size_t size = 0;
};

template <bool kMethods, size_t N, bool kIsMap, typename... Entries>
constexpr void CollectNames(const FieldTable<kIsMap, Entries...>& table, NameList<kMethods, N>& out);

template <bool kMethods, size_t N, typename... Path>
constexpr void CollectName(const FieldEntry<Path...>& e, NameList<kMethods, N>& out) {
  if constexpr (!kMethods) out.names[out.size++] = e.name;
}
template <bool kMethods, size_t N, typename Fn>
constexpr void CollectName(const MethodEntry<Fn>& e, NameList<kMethods, N>& out) {
  if constexpr (kMethods) out.names[out.size++] = e.name;
}
template <bool kMethods, size_t N, typename Member>
constexpr void CollectName(const EmbedEntry<Member>&, NameList<kMethods, N>& out) {
  CollectNames(MemberType<Member>::type::kTemplateFields, out);
}

template <bool kMethods, size_t N, bool kIsMap, typename... Entries>
constexpr void CollectNames(const FieldTable<kIsMap, Entries...>& table, NameList<kMethods, N>& out) {
  std::apply([&out](const auto&... e) { (CollectName(e, out), ...); }, table.entries);
}

// Entry names, the distinct names in first-entry order, and each entry's
// slot among them.
template <size_t N>
struct Slots {
  std::array<std::string_view, N> names{};
  std::array<size_t, N> slotOfEntry{};
  size_t size = 0;
};

template <bool kMethods, size_t N>
constexpr Slots<N> SlotsOf(const NameList<kMethods, N>& entries) {
  Slots<N> out;
  for (size_t i = 0; i < N; i++) {
    size_t slot = out.size;
    for (size_t j = 0; j < out.size; j++) {
      if (out.names[j] == entries.names[i]) slot = j;
    }
    if (slot == out.size) out.names[out.size++] = entries.names[i];
    out.slotOfEntry[i] = slot;
  }
  return out;
}

template <bool kMethods, typename T>
constexpr auto EntrySlots() {
  constexpr size_t n = CountEntries<kMethods>(T::kTemplateFields);
  NameList<kMethods, n> names;
  CollectNames(T::kTemplateFields, names);
  return SlotsOf(names);
}

// The layout of T's table, made when the program is compiled.
template <typename T>
struct LayoutOf {
  static constexpr auto kFields = EntrySlots<false, T>();
  static constexpr auto kMethods = EntrySlots<true, T>();
  static constexpr TableLayout kLayout{
      T::kTemplateFields.typeName,
      std::span<const std::string_view>(kFields.names.data(), kFields.size),
      std::span<const std::string_view>(kMethods.names.data(), kMethods.size)};
};

// Fills a TableRecord entry by entry, in the order the layout counted them.
template <typename T>
struct TableSink {
  TableRecord& record;
  size_t field = 0;
  size_t method = 0;
};

// One step along a path: a data member as a reference, a member function's
// result as a value.
template <typename Obj, typename P>
decltype(auto) Step(const Obj& obj, P p) {
  if constexpr (std::is_member_function_pointer_v<P>) {
    return (obj.*p)();
  } else {
    return (obj.*p);
  }
}

template <typename Obj, typename P, typename... Rest>
Value Read(const Obj& obj, P p, Rest... rest) {
  if constexpr (sizeof...(Rest) == 0) {
    return ValueOf(Step(obj, p));
  } else {
    return Read(Step(obj, p), rest...);
  }
}

template <typename T>
void Put(TableSink<T>& sink, std::string_view, Value v) {
  sink.record.SetField(LayoutOf<T>::kFields.slotOfEntry[sink.field++], std::move(v));
}
inline void Put(Map& map, std::string_view name, Value v) {
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(std::string(name), std::move(v));
  } else {
    it->second = std::move(v);
  }
}

template <bool kIsMap, typename... Entries>
struct FieldTable {
  std::string_view typeName;
  std::tuple<Entries...> entries;
};

template <typename Obj, typename Sink, bool kIsMap, typename... Entries>
void AddEntries(const Obj& obj, const FieldTable<kIsMap, Entries...>& table, Sink& sink);

template <typename Obj, typename Sink, typename... Path>
void AddEntry(const Obj& obj, const FieldEntry<Path...>& e, Sink& sink) {
  Put(sink, e.name, std::apply([&obj](auto... path) { return Read(obj, path...); }, e.path));
}

template <typename Obj, typename Sink, typename Member>
void AddEntry(const Obj& obj, const EmbedEntry<Member>& e, Sink& sink) {
  const auto& inner = obj.*e.member;
  AddEntries(inner, std::remove_cvref_t<decltype(inner)>::kTemplateFields, sink);
}

template <typename Obj, typename Fn, typename T>
void AddEntry(const Obj& obj, const MethodEntry<Fn>& e, TableSink<T>& sink) {
  sink.record.SetAnswer(LayoutOf<T>::kMethods.slotOfEntry[sink.method++], ValueOf((obj.*e.fn)()));
}

template <typename Obj, typename Sink, bool kIsMap, typename... Entries>
void AddEntries(const Obj& obj, const FieldTable<kIsMap, Entries...>& table, Sink& sink) {
  std::apply([&](const auto&... e) { (AddEntry(obj, e, sink), ...); }, table.entries);
}

template <typename T, bool kIsMap, typename... Entries>
Value FromTable(const T& x, const FieldTable<kIsMap, Entries...>& table) {
  if constexpr (kIsMap) {
    Map m;
    AddEntries(x, table, m);
    return Value(std::move(m));
  } else {
    auto record = std::make_shared<TableRecord>(LayoutOf<T>::kLayout);
    TableSink<T> sink{*record};
    AddEntries(x, table, sink);
    return Value(std::shared_ptr<const Record>(std::move(record)));
  }
}

}  // namespace fields_detail

template <typename... Entries>
constexpr fields_detail::FieldTable<false, Entries...> RecordFields(std::string_view typeName, Entries... entries) {
  return {typeName, {entries...}};
}

template <typename... Entries>
constexpr fields_detail::FieldTable<true, Entries...> MapFields(Entries... entries) {
  static_assert((!fields_detail::IsMethodEntry<Entries>::value && ...), "a map has no methods");
  return {"", {entries...}};
}

template <typename... Path>
  requires(sizeof...(Path) > 0 && (std::is_member_pointer_v<Path> && ...))
constexpr fields_detail::FieldEntry<Path...> Field(std::string_view name, Path... path) {
  return {name, {path...}};
}

template <typename Member>
  requires std::is_member_object_pointer_v<Member>
constexpr fields_detail::EmbedEntry<Member> Embed(Member member) {
  return {member};
}

template <typename Fn>
  requires std::is_member_function_pointer_v<Fn>
constexpr fields_detail::MethodEntry<Fn> Method(std::string_view name, Fn fn) {
  return {name, fn};
}

template <typename T>
Value ValueOf(const T& x) {
  if constexpr (std::is_same_v<T, Value>) {
    return x;
  } else if constexpr (std::is_same_v<T, bool>) {
    return Value(x);
  } else if constexpr (std::is_integral_v<T>) {
    return Value(x);
  } else if constexpr (std::is_floating_point_v<T>) {
    return Value(static_cast<double>(x));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return Value(std::string_view(x));
  } else if constexpr (fields_detail::IsVector<T>::value) {
    List list;
    list.reserve(x.size());
    for (const auto& e : x) list.push_back(ValueOf(e));
    return Value(std::move(list));
  } else if constexpr (fields_detail::HasFieldTable<T>) {
    return fields_detail::FromTable(x, T::kTemplateFields);
  } else if constexpr (fields_detail::HasToValue<T>) {
    return x.ToValue();
  } else {
    static_assert(sizeof(T) == 0, "no template value for this type: give it a kTemplateFields table");
  }
}

}  // namespace quorvel::platform::tmpl
