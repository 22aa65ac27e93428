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
#pragma once

#include <cstddef>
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

inline void Put(SimpleRecord& record, std::string_view name, Value v) { record.Set(std::string(name), std::move(v)); }
inline void Put(Map& map, std::string_view name, Value v) { map[std::string(name)] = std::move(v); }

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

template <typename Obj, typename Fn>
void AddEntry(const Obj& obj, const MethodEntry<Fn>& e, SimpleRecord& sink) {
  sink.SetMethod(std::string(e.name),
                 [name = std::string(e.name), result = ValueOf((obj.*e.fn)())](
                     std::span<const Value> args) -> base::Result<Value> {
                   if (!args.empty()) {
                     return base::Error{"wrong number of args for " + name + ": want 0 got " +
                                        std::to_string(args.size())};
                   }
                   return result;
                 });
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
    SimpleRecord r{std::string(table.typeName)};
    AddEntries(x, table, r);
    return MakeRecord(std::move(r));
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
