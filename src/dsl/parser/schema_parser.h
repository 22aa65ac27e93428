// Reads every schema file of the design package into the root's schemas, in
// two passes: first every file makes its empty schema, then every schema gets
// its attributes and those of the schemas it combines.
#pragma once

#include <set>
#include <string>

#include "dsl/engine/engine.h"
#include "dsl/parser/reader_support.h"
#include "dsl/expr/root.h"

namespace quorvel::dsl::parser {

class SchemaParser : public engine::Parser, public engine::BaseParser, public SharedReading {
 public:
  platform::base::Status Parse() override;
};

// Reads the schema file looked up under schemaName and sets its attributes,
// and those of the schemas it combines in turn, into the object of the root's
// schema named rootSchemaName. chain holds the schemas being combined, so a
// cycle ends with an error instead of endless recursion.
platform::base::Status parserSchema(expr::RootExpr& root, const std::string& schemaName,
                                  const std::string& rootSchemaName, std::set<std::string>& chain);

// "Schema:" + name + " " + "Error:" + the cause, joined as they stand.
platform::base::Error parserError(const std::string& schemaName, const platform::base::Error& cause);

}  // namespace quorvel::dsl::parser
