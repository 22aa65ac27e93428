/*
 * Builds the design's schemas in two passes over one folder: the first registers an empty object
 * for each file, the second fills it with the attributes of its own document and of those it
 * combines, recursively. Combining flattens: each level writes into the object of the schema the
 * walk started from, which is why registration has to come first. The finished schemas are then
 * checked for nesting depth.
 */
#include "dsl/parser/schema_parser.h"

#include "dsl/expr/arena.h"
#include "dsl/expr/depth.h"
#include "dsl/parser/attribute_reader.h"
#include "dsl/parser/nesting.h"
#include "dsl/parser/reader_support.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using ::quorvel::platform::gostr::Format;

std::string SchemasFolder() { return ReadingPackageFolder() + "/schemas"; }

// Schema names become file names under the schemas folder; a name that could
// lead the reader to a file elsewhere is refused.
bool SafeSchemaName(const std::string& name) {
  // The explicit length 3 keeps the NUL in the set; without it the string would end after the
  // backslash.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

platform::base::Error parserError(const std::string& schemaName, const platform::base::Error& cause) {
  return base::Error{"Schema:" + schemaName + " " + "Error:" + cause.message};
}

// chain holds the names on the path from rootSchemaName down to this call, not all names seen: if
// A combines B and C and both combine D, that is no cycle, and D is read for both.
platform::base::Status parserSchema(expr::RootExpr& root, const std::string& schemaName,
                                  const std::string& rootSchemaName, std::set<std::string>& chain) {
  if (!SafeSchemaName(schemaName)) {
    return base::Error{Format("无效的schema名称%q，schema名称不能包含路径分隔符", schemaName)};
  }
  // For a combining b combining a, the third call fails here, before Leave exists, so the entry
  // stays for the outer call that owns it.
  if (!chain.insert(schemaName).second) {
    return base::Error{Format("schema:%s的combines形成了循环引用", schemaName)};
  }
  // Each combined schema is read one level further down.
  if (chain.size() > static_cast<size_t>(expr::kMaxSchemaNesting)) {
    // Leave is not set up yet, so the name just inserted is taken out by hand.
    chain.erase(schemaName);
    return base::Error{Format("schema:%s的combines嵌套超过了%d层", schemaName, expr::kMaxSchemaNesting)};
  }
  struct Leave {
    std::set<std::string>& chain;
    const std::string& name;
    ~Leave() { chain.erase(name); }
  } leave{chain, schemaName};

  auto doc = ReadDocument(SchemasFolder(), schemaName);
  if (!doc.ok()) return doc.error();

  if (const yaml::Node* attributes = Lookup(**doc, "metadata.attributes"); attributes && !attributes->IsNull()) {
    if (!attributes->IsList()) return base::Error{Format("metadata.attributes字段不能转换为预期的%s类型", kGoList)};
    expr::CustomType* target = root.Schema(rootSchemaName);
    auto* object = target ? expr::TypeAs<expr::Object>(target->Attribute()->Type) : nullptr;
    // Parse registers each schema with an Object before calling, so a miss here is an internal
    // error and not a mistake in the design.
    if (object == nullptr) throw base::InternalError("schema " + rootSchemaName + " has no object");
    object->reserve(object->size() + attributes->AsList().size());
    for (const yaml::Node& item : attributes->AsList()) {
      if (!item.IsMap()) return base::Error{Format("某个attribute字段不能转换为预期的%s类型", kGoItemMap)};
      if (auto st = ReadAttributeItem(item, object); !st.ok()) return st;
    }
  }

  if (const yaml::Node* combines = Lookup(**doc, "metadata.combines"); combines && !combines->IsNull()) {
    if (!combines->IsList()) return base::Error{Format("metadata.combines字段不能转换为预期的%s类型", kGoList)};
    for (const yaml::Node& item : combines->AsList()) {
      if (!item.IsMap()) return base::Error{Format("metadata.combines的某一项不能转换为预期的%s类型", kGoItemMap)};
      // A missing or null name stays empty, which ReadDocument looks up as "config".
      std::string name;
      if (const yaml::Node* v = Field(item, "name"); v && !v->IsNull()) {
        if (!v->IsString()) return base::Error{Format("metadata.combines的name字段不能转换为预期的%s类型", kGoString)};
        name = v->AsString();
      }
      if (auto st = parserSchema(root, name, rootSchemaName, chain); !st.ok()) return st;
    }
  }
  return base::Ok();
}

platform::base::Status SchemaParser::Parse() {
  expr::RootExpr& root = expr::Root();
  const std::string folder = SchemasFolder();
  auto entries = ListFolder(folder);
  if (!entries.ok()) return parserError("all schemas", entries.error());

  for (const Entry& entry : **entries) {
    if (entry.isFolder) continue;
    const std::string name = EntryName(entry.name);
    auto doc = ReadDocument(folder, name);
    if (!doc.ok()) return parserError(name, doc.error());
    auto* att = expr::New<expr::AttributeExpr>(expr::New<expr::Object>(),
                                                LenientText(Lookup(**doc, "metadata.description")));
    // The second pass looks the file up by this registered name, so metadata.name has to match the
    // file's configuration name.
    root.AddSchema(LenientText(Lookup(**doc, "metadata.name")), att);
  }

  std::vector<std::string> names;
  for (expr::CustomType* schema : root.Schemas) names.push_back(schema->Name());
  for (const std::string& name : names) {
    std::set<std::string> chain;
    if (auto st = parserSchema(root, name, name, chain); !st.ok()) return parserError(name, st.error());
  }
  // No other reader names a schema file.
  LetGo(folder);
  // Runs last because it needs the attributes of all schemas in place; the limit in parserSchema
  // covers only chains of combines.
  return CheckSchemaNesting(root);
}

}  // namespace quorvel::dsl::parser
