// The OpenAPI 2.0 document as plain records, and their written forms.
//
// Records that may carry extension values ("x-" keys) are written through
// MarshalYAML / MarshalJSON: without extensions they are written field by
// field in declared order; with extensions their written form is read back
// into a generic map, the extension entries are set into it and the map is
// written in natural key order instead.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dsl/expr/service.h"
#include "platform/base/result.h"
#include "platform/yaml/emit.h"
#include "platform/yaml/value.h"

namespace quorvel::pellion::codegen::openapi {

// Extension values by key; an absent map and an empty one mean the same.
using Extensions = std::map<std::string, platform::yaml::Value>;

struct Schema;
using SchemaPtr = std::shared_ptr<Schema>;

// A text naming a JSON type: "boolean", "integer", "number", "string",
// "array", "object" (empty: no type).
using Type = std::string;

struct Media {
  std::string BinaryEncoding;
  std::string Type;
};

// A hyper-schema link; nothing fills one, but a node can hold them.
struct Link {
  std::string Title;
  std::string Description;
  std::string Rel;
  std::string Href;
  std::string Method;
  SchemaPtr Schema;
  SchemaPtr TargetSchema;
  std::string ResultType;  // written as "mediaType"
  std::string EncType;
};

// The fields of a schema node that few nodes set. A document holds a node
// for every property of every definition; keeping these apart, made on
// first use, keeps the common node small.
struct SchemaExtras {
  std::string Schema_;  // "$schema"
  std::string ID;
  std::map<std::string, SchemaPtr> Definitions;
  platform::yaml::Value Example;  // null: absent
  std::shared_ptr<openapi::Media> Media;
  bool ReadOnly = false;
  std::string PathStart;
  std::vector<Link> Links;
  std::vector<SchemaPtr> AnyOf;
  openapi::Extensions Extensions;

  bool Empty() const;
};

// The default value and validation rules of a schema node, kept apart
// like its extras: most attributes of a design have neither.
struct SchemaRules {
  platform::yaml::Value DefaultValue;  // null: absent
  std::vector<platform::yaml::Value> Enum;
  std::string Pattern;
  std::optional<double> Minimum;
  std::optional<double> Maximum;
  std::optional<int64_t> MinLength;
  std::optional<int64_t> MaxLength;
  std::optional<int64_t> MinItems;
  std::optional<int64_t> MaxItems;
};

// A JSON-schema node. New nodes come from NewSchema (empty, not absent,
// property map).
struct Schema : public platform::yaml::RecordMarshaler {
  std::string Title;
  openapi::Type Type;
  SchemaPtr Items;
  std::map<std::string, SchemaPtr> Properties;
  std::string Description;
  std::string Ref;
  std::string Format;
  std::vector<std::string> Required;
  bool AdditionalProperties = false;

  // The default value and the validation rules other than required:
  // Rules() reads them (all absent when the node has none) and never makes
  // them; MutableRules() makes them on first use.
  const SchemaRules& Rules() const;
  SchemaRules& MutableRules();
  // The rarely set fields, read and made the same way.
  const SchemaExtras& Extras() const;
  SchemaExtras& MutableExtras();
  // Drops the rarely set fields when none of them holds anything.
  void DropEmptyExtras();
  // Whether the node holds nothing but its type, format, reference,
  // description, required names, map flag and the node of its items: no
  // title, properties, default, rules or extras.
  bool IsPlainLeaf() const;
  // Takes what building a node from an attribute sets in built (the type
  // fields, the description, the default and the validation rules),
  // sharing the nodes below it; its own title and extras stay.
  void ShareBuilt(const Schema& built);

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;

  // Fills this node from other (see json_schema.cpp for the rules).
  void Merge(const Schema& other);
  // A deep copy (lists shared in value, Example and AnyOf not copied).
  SchemaPtr Dup() const;
  // The JSON text, with "$schema" set to the draft-04 hyper-schema unless
  // the node is a reference.
  platform::base::Result<std::string> JSON();

 private:
  // Takes from's fields other than the title, the extras and the nodes
  // below it.
  void CopyOwnFields(const Schema& from);

  std::unique_ptr<SchemaRules> rules_;
  std::unique_ptr<SchemaExtras> extras_;
};

SchemaPtr NewSchema();

struct ExternalDocs {
  std::string Description;
  std::string URL;
};

// The validation run shared by parameters, items and headers.
struct Validations {
  std::optional<double> Maximum;
  bool ExclusiveMaximum = false;
  std::optional<double> Minimum;
  bool ExclusiveMinimum = false;
  std::optional<int64_t> MaxLength;
  std::optional<int64_t> MinLength;
  std::string Pattern;
  std::optional<int64_t> MaxItems;
  std::optional<int64_t> MinItems;
  bool UniqueItems = false;
  std::vector<platform::yaml::Value> Enum;
  double MultipleOf = 0;
};

struct Items : public Validations {
  std::string Type;
  std::string Format;
  std::shared_ptr<openapi::Items> Items;
  std::string CollectionFormat;
  platform::yaml::Value Default;
};

struct Header : public Validations {
  std::string Description;
  std::string Type;
  std::string Format;
  std::shared_ptr<openapi::Items> Items;
  std::string CollectionFormat;
  platform::yaml::Value Default;
};

struct Parameter : public Validations, public platform::yaml::RecordMarshaler {
  std::string Name;
  std::string In;
  std::string Description;
  bool Required = false;
  SchemaPtr Schema;
  std::string Type;
  std::string Format;
  bool AllowEmptyValue = false;
  std::shared_ptr<openapi::Items> Items;
  std::string CollectionFormat;
  platform::yaml::Value Default;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};
using ParameterPtr = std::shared_ptr<Parameter>;

struct Response : public platform::yaml::RecordMarshaler {
  std::string Description;
  SchemaPtr Schema;
  std::map<std::string, Header> Headers;
  std::string Ref;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};
using ResponsePtr = std::shared_ptr<Response>;

struct Operation : public platform::yaml::RecordMarshaler {
  std::vector<std::string> Tags;
  std::string Summary;
  std::string Description;
  std::shared_ptr<openapi::ExternalDocs> ExternalDocs;
  std::string OperationID;
  std::vector<std::string> Consumes;
  std::vector<std::string> Produces;
  std::vector<ParameterPtr> Parameters;
  std::map<std::string, ResponsePtr> Responses;
  std::vector<std::string> Schemes;
  bool Deprecated = false;
  std::vector<std::map<std::string, std::vector<std::string>>> Security;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};
using OperationPtr = std::shared_ptr<Operation>;

struct Path : public platform::yaml::RecordMarshaler {
  std::string Ref;
  OperationPtr Get, Put, Post, Delete, Options, Head, Patch;
  std::vector<ParameterPtr> Parameters;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};
using PathPtr = std::shared_ptr<Path>;

struct Info : public platform::yaml::RecordMarshaler {
  std::string Title;
  std::string Description;
  std::string TermsOfService;
  // Copies of the design's, which is let go before the document is
  // written; written with every key, empty texts included.
  std::optional<dsl::expr::ContactExpr> Contact;
  std::optional<dsl::expr::LicenseExpr> License;
  std::string Version;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};

struct SecurityDefinition : public platform::yaml::RecordMarshaler {
  std::string Type;
  std::string Description;
  std::string Name;
  std::string In;
  std::string Flow;
  std::string AuthorizationURL;
  std::string TokenURL;
  std::map<std::string, std::string> Scopes;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};
using SecurityDefinitionPtr = std::shared_ptr<SecurityDefinition>;

struct Tag : public platform::yaml::RecordMarshaler {
  std::string Name;
  std::string Description;
  std::shared_ptr<openapi::ExternalDocs> ExternalDocs;
  openapi::Extensions Extensions;

  platform::base::Result<platform::yaml::Value> MarshalYAML() const override;
  bool WriteRecord(platform::yaml::RecordWriter& w) const override;
  platform::base::Result<std::string> MarshalJSON() const;
};
using TagPtr = std::shared_ptr<Tag>;

// An entry of the document's paths: a path item, or an extension value put
// beside the path items.
using PathsEntry = std::variant<PathPtr, platform::yaml::Value>;

// The document.
struct V2 {
  std::string Swagger;
  std::shared_ptr<openapi::Info> Info;
  std::string Host;
  std::string BasePath;
  std::vector<std::string> Schemes;
  std::vector<std::string> Consumes;
  std::vector<std::string> Produces;
  std::map<std::string, PathsEntry> Paths;
  std::map<std::string, SchemaPtr> Definitions;
  std::map<std::string, ParameterPtr> Parameters;
  std::map<std::string, ResponsePtr> Responses;
  std::map<std::string, SecurityDefinitionPtr> SecurityDefinitions;
  std::vector<TagPtr> Tags;
  std::shared_ptr<openapi::ExternalDocs> ExternalDocs;
};

// The value the YAML writer writes for the document: a record of its
// fields, with the hooked records inside it as Marshaler values.
platform::yaml::Value ToYamlValue(const V2& doc);
// The document's YAML text.
platform::base::Result<std::string> MarshalYAML(const V2& doc);
// The document's JSON text (fields in declared order, maps sorted).
platform::base::Result<std::string> MarshalJSON(const V2& doc);

// The written value of a twin record (the record's fields) with extensions
// merged in: the twin itself without extensions; otherwise the twin's YAML
// text read back as a map, with every extension entry set into it.
platform::base::Result<platform::yaml::Value> marshalYAML(platform::yaml::Value twin, const Extensions& extensions);
// The same for JSON: the twin's JSON text, or with extensions the decoded
// object with the entries added, encoded again with its keys sorted.
platform::base::Result<std::string> marshalJSON(const platform::yaml::Value& twin, const Extensions& extensions);

}  // namespace quorvel::pellion::codegen::openapi
