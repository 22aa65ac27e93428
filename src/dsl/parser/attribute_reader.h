// The attribute item reading shared by every list of attribute items in a
// design package (a schema's attributes, a method's payload and result, an
// endpoint's params): completion of an item from the attribute file its ref
// names, the data type from its type map, and the required flag.
#pragma once

#include <optional>
#include <string>

#include "dsl/expr/attribute.h"
#include "dsl/expr/types.h"
#include "platform/base/result.h"
#include "platform/yaml/value.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

// An item completed from its attribute file. A null value in the item or the
// file counts as not given.
struct AttributeMetadata {
  std::string name;
  bool hasName = true;  // false only for body items checked without a name
  std::optional<yaml::Value> type;  // a type map
  std::optional<yaml::Value> description;
  std::optional<yaml::Value> required;
};

// Reads one item (a map) into a new attribute stored with Set under its name
// in target.
base::Status ReadAttributeItem(const yaml::Value& item, expr::Object* target);

base::Result<AttributeMetadata> calculateFinallyAttributeMetadata(const yaml::Value& item);

// The data type a record's type map names; a record without type map is a
// string. A type map naming none of primitive, array and schema gives no
// type (null) and no error.
base::Result<engine::DataType*> extractDataTypeFromAttributeMetadata(const AttributeMetadata& record);
// The same, refusing a type map that names no type: the items that enter the
// model (schema attributes, payload, result, params) need one, since no
// later pass or generator can work with an attribute without a type.
base::Result<engine::DataType*> RequiredDataType(const AttributeMetadata& record);
base::Result<engine::DataType*> extractDataTypeFromPrimitiveMetadata(const yaml::Value& v);
base::Result<engine::DataType*> extractDataTypeFromArrayMetadata(const yaml::Value& v);
base::Result<engine::DataType*> extractDataTypeFromSchemaMetadata(const yaml::Value& v);

// Applies the required flag to primitive and array attributes only.
base::Status loadValidation(expr::AttributeExpr* att, const AttributeMetadata& record);
base::Status loadRequired(expr::AttributeExpr* att, const AttributeMetadata& record);

}  // namespace quorvel::dsl::parser
