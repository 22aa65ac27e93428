// The attribute item reading shared by every list of attribute items in a
// design package (a schema's attributes, a method's payload and result, an
// endpoint's params): completion of an item from the attribute file its ref
// names, the data type from its type map, and the required flag.
#pragma once

#include <string>
#include <vector>

#include "dsl/expr/attribute.h"
#include "dsl/expr/types.h"
#include "dsl/parser/reader_support.h"
#include "platform/base/result.h"
#include "platform/yaml/tree.h"

namespace quorvel::dsl::parser {

// An item completed from its attribute file. A null value in the item or the
// file counts as not given. The values are those of the documents, which
// the record keeps alive when it took values from attribute files (the
// item's own document is its caller's).
struct AttributeMetadata {
  std::string name;
  bool hasName = true;  // false only for body items checked without a name
  const platform::yaml::Node* type = nullptr;  // a type map
  const platform::yaml::Node* description = nullptr;
  const platform::yaml::Node* required = nullptr;
  std::vector<Document> files;
};

// Reads one item (a map) into a new attribute stored with Set under its name
// in target.
platform::base::Status ReadAttributeItem(const platform::yaml::Node& item, expr::Object* target);

platform::base::Result<AttributeMetadata> calculateFinallyAttributeMetadata(const platform::yaml::Node& item);

// The data type a record's type map names; a record without type map is a
// string. A type map naming none of primitive, array and schema gives no
// type (null) and no error.
platform::base::Result<engine::DataType*> extractDataTypeFromAttributeMetadata(const AttributeMetadata& record);
// The same, refusing a type map that names no type: the items that enter the
// model (schema attributes, payload, result, params) need one, since no
// later pass or generator can work with an attribute without a type.
platform::base::Result<engine::DataType*> RequiredDataType(const AttributeMetadata& record);
platform::base::Result<engine::DataType*> extractDataTypeFromPrimitiveMetadata(const platform::yaml::Node& v);
platform::base::Result<engine::DataType*> extractDataTypeFromArrayMetadata(const platform::yaml::Node& v);
platform::base::Result<engine::DataType*> extractDataTypeFromSchemaMetadata(const platform::yaml::Node& v);

// Applies the required flag to primitive and array attributes only.
platform::base::Status loadValidation(expr::AttributeExpr* att, const AttributeMetadata& record);
platform::base::Status loadRequired(expr::AttributeExpr* att, const AttributeMetadata& record);

}  // namespace quorvel::dsl::parser
