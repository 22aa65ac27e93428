/*
 * Turns one attribute item of a YAML design into an attribute of the model. ReadAttributeItem
 * drives the work: the item's own values are collected, gaps are filled from the files its ref
 * names, the type map is resolved to a data type, and the finished attribute goes into the target
 * object. Records hold pointers into the YAML trees instead of copies, so the documents must
 * outlive them. Searches for a ref are remembered per reading and shared by all items. Schemas are
 * looked up in the design root, so a schema must be there before an item names it.
 */
#include "dsl/parser/attribute_reader.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dsl/expr/arena.h"
#include "dsl/expr/root.h"
#include "dsl/parser/reader_support.h"
#include "platform/config/text.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

namespace config = ::quorvel::platform::config;
using ::quorvel::platform::gostr::Format;

// Pairs a design name with the address of a shared primitive constant; looking a type up allocates
// nothing.
struct PrimitiveName {
  std::string_view name;
  expr::Primitive* type;
};

// Time goes by "datetime" here. Any has no entry, so no design text reaches it through this table.
const std::array<PrimitiveName, 12>& PrimitiveNames() {
  static const std::array<PrimitiveName, 12> names = {{
      {"boolean", &expr::Boolean},
      {"int", &expr::Int},
      {"int32", &expr::Int32},
      {"int64", &expr::Int64},
      {"uint", &expr::UInt},
      {"uint32", &expr::UInt32},
      {"uint64", &expr::UInt64},
      {"float32", &expr::Float32},
      {"float64", &expr::Float64},
      {"string", &expr::String},
      {"datetime", &expr::Time},
      {"bytes", &expr::Bytes},
  }};
  return names;
}

// The match is exact and case-sensitive: "int" is found, "Int" is not. Null is no error here; the
// array reader goes on to try schemas with it.
expr::Primitive* PrimitiveNamed(std::string_view name) {
  for (const auto& p : PrimitiveNames()) {
    if (p.name == name) return p.type;
  }
  return nullptr;
}

bool Given(const yaml::Node* v) { return v != nullptr && !v->IsNull(); }

// Fills what is still unknown from the metadata of one attribute file.
base::Status FillFromFile(const yaml::Node& metadata, AttributeMetadata& known, bool& nameKnown,
                          const std::string& reference) {
  // The flag decides, not the text: an item with an empty name counts as named, and no file
  // replaces it.
  if (!nameKnown) {
    if (const yaml::Node* name = Field(metadata, "name"); Given(name)) {
      if (!name->IsString()) {
        return base::Error{Format("attribute文件%s的name字段不能转换为预期的%s类型", reference, kGoString)};
      }
      known.name = name->AsString();
      nameKnown = true;
    }
  }
  // A field that one file leaves out or sets to null stays open for the next file found, so one
  // item can take its description from one file and its type from another.
  if (!known.description) {
    if (const yaml::Node* d = Field(metadata, "description"); Given(d)) known.description = d;
  }
  if (!known.required) {
    if (const yaml::Node* r = Field(metadata, "required"); Given(r)) known.required = r;
  }
  if (!known.type) {
    if (const yaml::Node* t = Field(metadata, "type"); Given(t)) {
      if (!t->IsMap()) {
        // As long as no name is known, the reference is all the message can point to.
        if (!nameKnown) {
          return base::Error{Format("attribute文件%s的type字段不能转换为预期的%s类型", reference, kGoMap)};
        }
        return base::Error{Format("attribute(%s)的type字段不能转换为预期的%s类型", known.name, kGoMap)};
      }
      // The type map is taken whole and never merged with another: a type of the item or of an
      // earlier file hides this one entirely.
      known.type = t;
    }
  }
  return base::Ok();
}

// The ref search: the attribute files named by the reference, in the
// attributes folder and its sub-folders one level deep. Within a reading the
// folders are listed and the files read once for all items (reader_support.h).
// Whether a folder entry's name is reference up to its first ".", as
// EntryName gives it.
bool NamedBy(const Entry& entry, std::string_view reference) {
  // "id.yaml" and "id.v2.yaml" both answer to "id". Without a dot, find gives npos and substr
  // keeps the whole name.
  return std::string_view(entry.name).substr(0, entry.name.find('.')) == reference;
}

// The files a reference names, in the order the search meets them (it ends
// at the first file of the attributes folder itself), and the failure that
// stopped it, if one did.
struct Search {
  // metadata points into the tree that doc holds, so the two have to be kept and copied together.
  struct Found {
    Document doc;
    const yaml::Node* metadata;
  };
  std::vector<Found> found;
  std::optional<base::Error> failure;
};

// Follows the order of ListFolder. With entries a/, b/, id.yaml and z/, the reference "id" takes
// at most one file from a/ and one from b/, then id.yaml, and ends there without looking into z/.
// Since earlier finds win when gaps are filled, changing this order changes the resulting
// attributes. Finding nothing is an empty result, not a failure.
Search Look(const std::string& reference) {
  Search s;
  // Files found before the failure stay in the result, because SearchReference applies them before
  // it reports the failure.
  auto fail = [&s](base::Error e) {
    s.failure = std::move(e);
    return std::move(s);
  };
  const std::string folder = ReadingPackageFolder() + "/attributes";
  auto entries = ListFolder(folder);
  if (!entries.ok()) return fail(entries.error());
  for (const Entry& entry : **entries) {
    if (entry.isFolder) {
      const std::string sub = folder + "/" + entry.name;
      auto files = ListFolder(sub);
      if (!files.ok()) return fail(files.error());
      for (const Entry& file : **files) {
        if (file.isFolder || !NamedBy(file, reference)) continue;
        auto doc = ReadDocument(sub, reference);
        if (!doc.ok()) return fail(doc.error());
        const yaml::Node* metadata = Lookup(**doc, "metadata");
        if (metadata == nullptr || !metadata->IsMap()) {
          return fail(base::Error{Format("metadata字段不能转换为预期的%s类型", kGoMap)});
        }
        s.found.push_back({*doc, metadata});
        // One file per sub-folder is enough; the search goes on with the next folder entry.
        break;
      }
      continue;
    }
    if (!NamedBy(entry, reference)) continue;
    auto doc = ReadDocument(folder, reference);
    if (!doc.ok()) return fail(doc.error());
    const yaml::Node* metadata = Lookup(**doc, "metadata");
    if (metadata == nullptr || !metadata->IsMap()) {
      return fail(base::Error{Format("attribute(%s)的type字段不能转换为预期的%s类型", reference, kGoMap)});
    }
    s.found.push_back({*doc, metadata});
    return s;
  }
  return s;
}

// Within a reading, each reference is searched for once: items name the
// same few references thousands of times.
struct Searches {
  // References to elements of an unordered_map survive later insertions, so the Search handed out
  // by Searched stays valid while the map lives.
  std::unordered_map<std::string, Search> byReference;
};

// Outside a reading there is no slot to remember anything in, so the result is put into the
// caller's alone, which must outlive the returned reference. Failed searches are remembered as
// well: a second item with the same bad reference gets the same error without another look at the
// folders.
const Search& Searched(const std::string& reference, Search& alone) {
  std::shared_ptr<void>* slot = ReadingSlot("attribute references");
  if (slot == nullptr) return alone = Look(reference);
  // The slot is untyped and the cast below unchecked, so this slot name must be used with Searches
  // alone.
  if (*slot == nullptr) *slot = std::make_shared<Searches>();
  auto& byReference = static_cast<Searches*>(slot->get())->byReference;
  auto it = byReference.find(reference);
  if (it == byReference.end()) it = byReference.emplace(reference, Look(reference)).first;
  return it->second;
}

// Files are applied before the search's own failure is looked at, so a bad field in an early file
// is reported ahead of a folder or document that failed later.
base::Status SearchReference(const std::string& reference, AttributeMetadata& known, bool& nameKnown) {
  Search alone;
  const Search& s = Searched(reference, alone);
  for (const Search::Found& f : s.found) {
    // Kept before the fields are filled, since known then points into this document, and alone is
    // gone once this function returns.
    known.files.push_back(f.doc);
    if (auto st = FillFromFile(*f.metadata, known, nameKnown, reference); !st.ok()) return st;
  }
  if (s.failure.has_value()) return *s.failure;
  return base::Ok();
}

}  // namespace

// Works in two passes: the item's keys first, then the files. For an item with ref "id" and name
// "user_id", and a file giving name "id" and required true, the record gets "user_id" from the
// item and required from the file.
base::Result<AttributeMetadata> calculateFinallyAttributeMetadata(const yaml::Node& item) {
  AttributeMetadata known;
  bool nameKnown = false;
  const yaml::Node* reference = nullptr;
  // The item's own values win over any file's, whatever their order, so all
  // keys are taken before the search runs.
  for (const auto& [key, value] : item.AsMap().entries()) {
    if (!key.IsString()) {
      return base::Error{Format("attribute的字段名%s不能转换为预期的%s类型", config::GoValueText(key.ToValue()), kGoString)};
    }
    const std::string_view k = key.AsString();
    if (k == "ref") {
      if (!value.IsString()) {
        return base::Error{Format("attribute的ref字段不能转换为预期的%s类型", kGoString)};
      }
      reference = &value;
    } else if (k == "name") {
      if (value.IsNull()) continue;
      if (!value.IsString()) {
        return base::Error{Format("attribute的name字段不能转换为预期的%s类型", kGoString)};
      }
      known.name = value.AsString();
      nameKnown = true;
    } else if (k == "description") {
      if (!value.IsNull()) known.description = &value;
    } else if (k == "required") {
      if (!value.IsNull()) known.required = &value;
    } else if (k == "type") {
      if (!value.IsMap()) {
        return base::Error{Format("attribute的type字段不能转换为预期的%s类型", kGoItemMap)};
      }
      known.type = &value;
    } else {
      return base::Error{Format("不支持的original attribute metadata:%s", k)};
    }
  }
  // A ref that matches no file passes here. The item then fails only if it has no name of its own;
  // with a name it goes on with what it has.
  if (reference != nullptr) {
    if (auto st = SearchReference(std::string(reference->AsString()), known, nameKnown); !st.ok()) return st.error();
  }
  if (!nameKnown) return base::Error{"某个attribute缺少一个必要的name属性"};
  return known;
}

base::Result<engine::DataType*> extractDataTypeFromPrimitiveMetadata(const yaml::Node& v) {
  if (!v.IsString()) {
    return base::Error{Format("type的primitive字段不能转换为预期的%s类型", kGoString)};
  }
  if (expr::Primitive* p = PrimitiveNamed(v.AsString())) return static_cast<engine::DataType*>(p);
  return base::Error{Format("无效的primitive定义:%s", v.AsString())};
}

base::Result<engine::DataType*> extractDataTypeFromArrayMetadata(const yaml::Node& v) {
  if (!v.IsString()) {
    return base::Error{Format("type的array字段不能转换为预期的%s类型", kGoString)};
  }
  // Primitives come first, so a schema called "string" can't be an element type by that name.
  engine::DataType* elem = PrimitiveNamed(v.AsString());
  if (elem == nullptr) elem = expr::Root().Schema(v.AsString());
  if (elem == nullptr) return base::Error{Format("无效的array定义%s", v.AsString())};
  // The array and its element attribute are new for each call, while the element type itself is
  // shared.
  return static_cast<engine::DataType*>(expr::New<expr::Array>(expr::New<expr::AttributeExpr>(elem)));
}

// Gives back the schema object of the root, not a copy, so all attributes naming it share one
// type.
base::Result<engine::DataType*> extractDataTypeFromSchemaMetadata(const yaml::Node& v) {
  if (!v.IsString()) {
    return base::Error{Format("type的schema字段不能转换为预期的%s类型", kGoString)};
  }
  if (expr::CustomType* schema = expr::Root().Schema(v.AsString())) {
    return static_cast<engine::DataType*>(schema);
  }
  return base::Error{Format("未定义的schema描述: %s", v.AsString())};
}

// Each reader below gives either a type or an error, so a non-null found means an earlier key was
// present. A map with both primitive "int" and array "string" fails at the array key, before the
// array's value is read. Keys other than the three are ignored, which is how a map can end with
// null.
base::Result<engine::DataType*> extractDataTypeFromAttributeMetadata(const AttributeMetadata& record) {
  if (!record.type) return static_cast<engine::DataType*>(&expr::String);
  const yaml::Node::MapView typeMap = record.type->AsMap();
  engine::DataType* found = nullptr;
  if (const yaml::Node* v = typeMap.Find(std::string_view("primitive"))) {
    auto t = extractDataTypeFromPrimitiveMetadata(*v);
    if (!t.ok()) return t;
    found = *t;
  }
  if (const yaml::Node* v = typeMap.Find(std::string_view("array"))) {
    if (found != nullptr) return base::Error{"attribute重复定义type参数"};
    auto t = extractDataTypeFromArrayMetadata(*v);
    if (!t.ok()) return t;
    found = *t;
  }
  if (const yaml::Node* v = typeMap.Find(std::string_view("schema"))) {
    if (found != nullptr) return base::Error{"attribute重复定义type参数"};
    auto t = extractDataTypeFromSchemaMetadata(*v);
    if (!t.ok()) return t;
    found = *t;
  }
  return found;
}

// An error from the type map is passed on untouched; only a successful null is turned into an
// error.
base::Result<engine::DataType*> RequiredDataType(const AttributeMetadata& record) {
  auto type = extractDataTypeFromAttributeMetadata(record);
  if (type.ok() && *type == nullptr) {
    return base::Error{Format("attribute(%s)的type字段必须定义primitive、array或schema其中之一", record.name)};
  }
  return type;
}

// A required of false is checked for its kind but leaves Validation as it was, so an attribute
// gets a validation object only when it has something to record.
base::Status loadRequired(expr::AttributeExpr* att, const AttributeMetadata& record) {
  if (!record.required) return base::Ok();
  if (!record.hasName) return base::Error{"解析Required出错，attribute必须有一个name属性"};
  if (!record.required->IsBool()) {
    return base::Error{Format("attribute(%s)的required字段不能转换为预期的%s类型", record.name, kGoBool)};
  }
  if (!record.required->AsBool()) return base::Ok();
  if (att->Validation == nullptr) att->Validation = expr::New<expr::ValidationExpr>();
  att->Validation->AddRequired(record.name);
  return base::Ok();
}

base::Status loadValidation(expr::AttributeExpr* att, const AttributeMetadata& record) {
  // For other types, and for a null type, the required value is not even checked to be a boolean.
  if (expr::TypeAs<expr::Primitive>(att->Type) == nullptr && expr::TypeAs<expr::Array>(att->Type) == nullptr) {
    return base::Ok();
  }
  return loadRequired(att, record);
}

// The target is touched only after all checks have passed, so a failing item leaves it unchanged.
// Two items of the same name don't fail: Set puts the later attribute in the earlier one's
// position.
base::Status ReadAttributeItem(const yaml::Node& item, expr::Object* target) {
  auto record = calculateFinallyAttributeMetadata(item);
  if (!record.ok()) return record.error();
  std::string description;
  if (record->description) {
    if (!record->description->IsString()) {
      return base::Error{
          Format("attribute(%s)的description字段不能转换为预期的%s类型", record->name, kGoString)};
    }
    // Copied out of the document, so the attribute does not depend on the record or its files.
    description = record->description->AsString();
  }
  auto type = RequiredDataType(*record);
  if (!type.ok()) return type.error();
  auto* att = expr::New<expr::AttributeExpr>(*type, std::move(description));
  if (auto st = loadValidation(att, *record); !st.ok()) return st;
  target->Set(record->name, att);
  return base::Ok();
}

}  // namespace quorvel::dsl::parser
