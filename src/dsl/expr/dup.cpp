#include "dsl/expr/dup.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "dsl/expr/arena.h"
#include "dsl/expr/depth.h"
#include "dsl/expr/schema.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace gostr = ::quorvel::platform::gostr;

namespace {

// The unqualified name of a record type as written in source ("Odd", not the
// compiler's mangled "3Odd" or the namespaces around it); the mangled name
// when it cannot be demangled.
std::string RecordName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  if (status != 0 || demangled == nullptr) return type.name();
  const std::string full = demangled.get();
  // The last "::" outside template arguments ends the qualification.
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<' || full[i] == '(') ++depth;
    if (full[i] == '>' || full[i] == ')') --depth;
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

// Schema levels of the copies under way on this thread.
thread_local int copyDepth = 0;

// The last copy run begun in the process; runs are numbered from 1, so a
// mark of 0 is of no run.
std::atomic<uint64_t> lastRun{0};

// Whether no two children of o share a name; then a copy of o may append
// its children instead of setting them one by one, which looks each name
// up among those already set.
bool NamesUnique(const Object& o) {
  const size_t n = o.size();
  if (n <= 12) {
    for (size_t i = 1; i < n; ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (o[i].Name == o[j].Name) return false;
      }
    }
    return true;
  }
  // Open addressing over the names' hashes, at most half full.
  size_t slots = 32;
  while (slots < 2 * n) slots *= 2;
  std::vector<const std::string*> table(slots, nullptr);
  for (const NamedAttributeExpr& child : o) {
    // FNV-1a: names are short, and any spread will do.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : child.Name) h = (h ^ c) * 0x100000001b3ull;
    size_t at = static_cast<size_t>(h) & (slots - 1);
    while (table[at] != nullptr) {
      if (*table[at] == child.Name) return false;
      at = (at + 1) & (slots - 1);
    }
    table[at] = &child.Name;
  }
  return true;
}

}  // namespace

dupper::dupper() : run_(lastRun.fetch_add(1, std::memory_order_relaxed) + 1) {}

AttributeExpr* dupper::DupAttribute(AttributeExpr* att) {
  if (att == nullptr) return nullptr;
  if (att->copiedBy_.run == run_) return att;
  ValidationExpr* valDup = att->Validation ? att->Validation->Dup() : nullptr;
  MetaExpr* metaDup = att->Meta ? att->Meta->Dup() : nullptr;
  AttributeExpr* dup = New<AttributeExpr>();
  dup->copiedBy_.run = run_;
  dup->Type = DupType(att->Type);
  dup->Description = att->Description;
  dup->Validation = valDup;
  dup->Meta = metaDup;
  dup->DefaultValue = att->DefaultValue;
  dup->ZeroValue = att->ZeroValue;
  return dup;
}

DataType* dupper::DupType(DataType* t) {
  if (t == nullptr) return nullptr;
  if (t == Empty()) return t;
  if (TypeAs<Primitive>(t)) return t;
  if (auto* a = TypeAs<Array>(t)) return New<Array>(DupAttribute(a->ElemType));
  if (auto* o = TypeAs<Object>(t)) {
    Object* res = New<Object>();
    res->reserve(o->size());
    if (NamesUnique(*o)) {
      for (const auto& nat : *o) {
        AttributeExpr* child = DupAttribute(nat.Attribute);
        res->push_back(NamedAttributeExpr{nat.Name, child});
      }
    } else {
      for (const auto& nat : *o) res->Set(nat.Name, DupAttribute(nat.Attribute));
    }
    return res;
  }
  if (auto* m = TypeAs<Map>(t)) return New<Map>(DupAttribute(m->KeyType), DupAttribute(m->ElemType));
  if (auto* ut = TypeAs<CustomType>(t)) {
    std::string name = ut->Name();
    auto it = uts.lower_bound(name);
    if (it != uts.end() && it->first == name) return it->second;
    WalkLevel level(copyDepth, ut);
    CustomType* dup = ut->Dup(nullptr);
    uts.emplace_hint(it, std::move(name), dup);
    dup->SetAttribute(DupAttribute(ut->Attribute()));
    return dup;
  }
  throw base::InternalError("unknown type " + RecordName(typeid(*t)));
}

AttributeExpr* DupAttribute(AttributeExpr* att) {
  dupper d;
  return d.DupAttribute(att);
}

DataType* DupType(DataType* t) {
  dupper d;
  return d.DupType(t);
}

namespace {

// Schemas are read with an object attribute, so a chain of schemas wrapping
// schemas ends at once; a model built otherwise could wrap itself, which
// would loop for ever.
constexpr int kMaxWrapping = 10000;

DataType* SeeThroughSchemas(DataType* t) {
  for (int hops = 0; auto* s = TypeAs<SchemaExpr>(t); ++hops) {
    if (hops > kMaxWrapping) throw base::InternalError("schema " + s->SchemaName + " wraps itself");
    t = s->Attribute() ? s->Attribute()->Type : nullptr;
  }
  return t;
}

}  // namespace

Object* AsObject(DataType* t) { return TypeAs<Object>(SeeThroughSchemas(t)); }
Array* AsArray(DataType* t) { return TypeAs<Array>(SeeThroughSchemas(t)); }
Map* AsMap(DataType* t) { return TypeAs<Map>(SeeThroughSchemas(t)); }
bool IsPrimitive(DataType* t) { return TypeAs<Primitive>(SeeThroughSchemas(t)) != nullptr; }

namespace {

// The object of a schema or inline-object child, or null for a leaf.
Object* NestedObject(const NamedAttributeExpr& nat) {
  DataType* t = nat.Attribute->Type;
  // A schema (a result schema is a leaf here).
  if (auto* ut = TypeAs<CustomType>(t); ut != nullptr && TypeAs<ResultSchemaExpr>(t) == nullptr) {
    Object* o = ut && ut->Attribute() ? TypeAs<Object>(ut->Attribute()->Type) : nullptr;
    if (o == nullptr) throw base::InternalError("flattening a schema whose attribute is not an object");
    return o;
  }
  return TypeAs<Object>(t);
}

base::Status CheckChild(const NamedAttributeExpr& nat) {
  if (nat.Attribute == nullptr || nat.Attribute->Type == nullptr) {
    return base::Error{gostr::Format("属性%s没有类型, 无法展开", nat.Name)};
  }
  return base::Ok();
}

base::Status CycleError(const NamedAttributeExpr& nat) {
  return base::Error{gostr::Format("属性%s的类型包含自身, 无法展开", nat.Name)};
}

// Names the type, not the child: the child's name has a prefix per level.
base::Status DepthError(const NamedAttributeExpr& nat) {
  return base::Error{
      gostr::Format("类型%s的嵌套超过了%d层, 无法展开", nat.Attribute->Type->Name(), kMaxWalkDepth)};
}

// path holds the objects being flattened on the way down: meeting one again
// means a schema contains itself and the walk would never end.
base::Status Flat(Object* target, Object* source, std::set<Object*>& path, int depth) {
  path.insert(source);
  for (size_t i = 0; i < source->size(); ++i) {
    NamedAttributeExpr nat = (*source)[i];
    base::Status st = CheckChild(nat);
    if (!st.ok()) return st;
    Object* o = NestedObject(nat);
    if (o == nullptr) {
      target->Set(nat.Name, nat.Attribute);
      continue;
    }
    if (path.count(o)) return CycleError(nat);
    if (depth >= kMaxWalkDepth) return DepthError(nat);
    for (auto& inner : *o) inner.Name = gostr::Format("%s.%s", nat.Name, inner.Name);
    st = Flat(target, o, path, depth + 1);
    if (!st.ok()) return st;
  }
  path.erase(source);
  return base::Ok();
}

base::Status FlatInMost(Object* target, Object* source, std::set<Object*>& path, int depth) {
  path.insert(source);
  for (size_t i = 0; i < source->size(); ++i) {
    NamedAttributeExpr nat = (*source)[i];
    base::Status st = CheckChild(nat);
    if (!st.ok()) return st;
    Object* o = NestedObject(nat);
    if (o == nullptr) {
      target->Set(nat.Name, nat.Attribute);
      continue;
    }
    if (path.count(o)) return CycleError(nat);
    if (depth >= kMaxWalkDepth) return DepthError(nat);
    st = FlatInMost(target, o, path, depth + 1);
    if (!st.ok()) return st;
  }
  path.erase(source);
  return base::Ok();
}

}  // namespace

base::Status FlatObject(Object* target, Object* source) {
  std::set<Object*> path;
  return Flat(target, source, path, 0);
}

base::Status FlatObjectInMostName(Object* target, Object* source) {
  std::set<Object*> path;
  return FlatInMost(target, source, path, 0);
}

}  // namespace quorvel::dsl::expr
