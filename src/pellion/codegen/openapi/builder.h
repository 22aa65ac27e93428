// Building the OpenAPI document from the design model: JSON-schema nodes of
// design types with the process-wide table of type definitions, parameters,
// responses and validations, and the document itself.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dsl/expr/expr.h"
#include "pellion/codegen/openapi/openapi.h"

namespace quorvel::pellion::codegen::openapi {

// ---- The table of type definitions --------------------------------------

// The process-wide table of type definitions: name -> node, shared with
// the document being built. Emptied at the start of every build.
using DefinitionTable = std::map<std::string, SchemaPtr>;
DefinitionTable& Definitions();

// Start-up: creates the empty table. The program entry calls it once;
// calling it again empties the table.
void InitDefinitions();

// Forgets the result definitions built so far by the attribute they were
// built from (see GenerateResultTypeDefinition): a build forgets them when
// it begins and before the attributes of one endpoint's response bodies
// are let go, so that no attribute made later at the same place is taken
// for one of them.
void ForgetBuiltResults();

// Forgets the plain nodes built so far. A document repeats the same
// property under many definitions: equal properties and array items that
// are plain leaves (Schema::IsPlainLeaf, their items the same node) share
// one node, which nothing changes once it is built. A build forgets them
// when it begins and when it ends.
void ForgetSharedLeaves();

// ---- JSON-schema nodes ----------------------------------------------------

SchemaPtr TypeSchema(dsl::expr::APIExpr* api, dsl::expr::DataType* t);
SchemaPtr TypeSchemaWithPrefix(dsl::expr::APIExpr* api, dsl::expr::DataType* t, std::string_view prefix);
std::string TypeRefWithPrefix(dsl::expr::APIExpr* api, dsl::expr::SchemaExpr* ut, std::string_view prefix);
// Renames the design type in place the first time (see builder notes).
std::string ResultTypeRefWithPrefix(dsl::expr::APIExpr* api, dsl::expr::SchemaExpr* ut, std::string_view view,
                                    std::string_view prefix);
void GenerateTypeDefinitionWithName(dsl::expr::APIExpr* api, dsl::expr::SchemaExpr* ut, const std::string& name);
void GenerateResultTypeDefinition(dsl::expr::APIExpr* api, dsl::expr::SchemaExpr* ut, std::string_view view);
SchemaPtr buildAttributeSchema(dsl::expr::APIExpr* api, SchemaPtr s, dsl::expr::AttributeExpr* at);
void initAttributeValidation(Schema& s, dsl::expr::AttributeExpr* at);
SchemaPtr AttributeTypeSchemaWithPrefix(dsl::expr::APIExpr* api, dsl::expr::AttributeExpr* at, std::string_view prefix);

// Default values: keys of maps become texts (toString), lists and maps are
// converted all the way down. An absent value gives null.
platform::yaml::Value toStringMap(const dsl::expr::LooseValue& v);
// A map key as text: booleans, 64-bit floats (shortest, no exponent), texts
// and integers; any other kind is an InternalError "unexpected key type".
std::string toString(const dsl::expr::LooseValue& v);
// A design value as it is written (no key conversion).
platform::yaml::Value LooseToYaml(const dsl::expr::LooseValue& v);

// ---- Parameters, responses, validations -----------------------------------

std::vector<ParameterPtr> paramsFromExpr(const dsl::expr::MappedAttributeExpr* ma, const std::string& path);
std::vector<ParameterPtr> paramsFromHeaders(const dsl::expr::HTTPEndpointExpr* e);
ParameterPtr paramFor(dsl::expr::AttributeExpr* at, const std::string& name, const std::string& in, bool required);
std::shared_ptr<Items> itemsFromExpr(dsl::expr::AttributeExpr* at);
// None (empty map) for an absent mapped attribute or one without children.
std::map<std::string, Header> headersFromExpr(const dsl::expr::MappedAttributeExpr* ma);
ResponsePtr responseSpecFromExpr(V2* doc, dsl::expr::RootExpr* root, dsl::expr::HTTPResponseExpr* r,
                                 std::string_view prefix);

// The validation rules on a parameter, an items record or a header.
void initValidations(dsl::expr::AttributeExpr* at, Parameter& target);
void initValidations(dsl::expr::AttributeExpr* at, Items& target);
void initValidations(dsl::expr::AttributeExpr* at, Header& target);

// ---- The document ---------------------------------------------------------

// The document of a read and completed design; null for a null root.
std::shared_ptr<V2> NewV2(dsl::expr::RootExpr* root);

void buildPathFromExpr(V2& doc, dsl::expr::RootExpr* root, dsl::expr::RouteExpr* route, const std::string& basePath);
// The "x-" extension values of a meta map under the prefix (":" appended
// when missing); empty when there is none.
Extensions extensionsFromExprWithPrefix(const dsl::expr::MetaExpr* meta, std::string prefix);
std::vector<TagPtr> tagsFromExpr(const dsl::expr::MetaExpr* meta);
std::vector<std::string> tagNamesFromExpr(const std::vector<const dsl::expr::MetaExpr*>& metas);
bool hasAbsoluteRoutes(dsl::expr::RootExpr* root);
std::map<std::string, SecurityDefinitionPtr> securitySpecFromExpr(dsl::expr::RootExpr* root);

}  // namespace quorvel::pellion::codegen::openapi
