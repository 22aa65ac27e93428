/*
 * Describes the request record of each design-file endpoint and turns an unusable name into an
 * error. A description lists its fields as name, JSON key, kind and whether the field is required.
 * ValidateNames uses the first two to turn a fault found under a JSON key back into the field name
 * shown in the message. Each description is built on first use and then shared by every caller.
 */
#include "maubrey/web/commands.h"

#include "maubrey/codegen/generate.h"

namespace quorvel::maubrey::web {

using ::quorvel::web::FieldKind;
using ::quorvel::web::RecordSpec;

namespace {

constexpr FieldKind kText = FieldKind::kString;
constexpr FieldKind kFlag = FieldKind::kBool;
constexpr FieldKind kList = FieldKind::kStringList;

}  // namespace

const RecordSpec& GenerateDslProjectCommand() {
  // Initialised once, even with concurrent first calls, and never deleted, so the returned
  // reference stays valid until the process ends, also for code that runs during shutdown. The
  // other commands follow the same pattern.
  static const RecordSpec* spec = new RecordSpec{"GenerateDslProjectCommand",
                                                 {{"ProjectName", "projectName", kText, true},
                                                  {"ProjectDescription", "projectDescription", kText, false},
                                                  {"RepositoryPath", "repositoryPath", kText, true},
                                                  {"ContactName", "contactName", kText, false},
                                                  {"ContactEmail", "contactEmail", kText, false},
                                                  {"IsLoadDefaultAttributes", "isLoadDefaultAttributes", kFlag, false}}};
  return *spec;
}

const RecordSpec& GenerateDslAttributeCommand() {
  static const RecordSpec* spec = new RecordSpec{"GenerateDslAttributeCommand",
                                                 {{"AttributeName", "attributeName", kText, true},
                                                  {"AttributeDescription", "attributeDescription", kText, false},
                                                  {"AttributeTypeKey", "attributeTypeKey", kText, false},
                                                  {"AttributeTypeValue", "attributeTypeValue", kText, false},
                                                  {"FolderName", "folderName", kText, false}}};
  return *spec;
}

// The attributes can be given in two lists, by reference and by name. Neither list is required, so
// a schema without attributes passes the check of required fields.
const RecordSpec& GenerateDslSchemaCommand() {
  static const RecordSpec* spec = new RecordSpec{"GenerateDslSchemaCommand",
                                                 {{"SchemaName", "schemaName", kText, true},
                                                  {"SchemaDescription", "schemaDescription", kText, false},
                                                  {"AttributeRefs", "attributeRefs", kList, false},
                                                  {"AttributeNames", "attributeNames", kList, false}}};
  return *spec;
}

// One record describes one method of one service, so both names are required. Payload and result
// each have their own pair of optional lists.
const RecordSpec& GenerateDslServiceCommand() {
  static const RecordSpec* spec = new RecordSpec{"GenerateDslServiceCommand",
                                                 {{"ServiceName", "serviceName", kText, true},
                                                  {"ServiceDescription", "serviceDescription", kText, false},
                                                  {"MethodName", "methodName", kText, true},
                                                  {"MethodDescription", "methodDescription", kText, false},
                                                  {"MethodType", "methodType", kText, false},
                                                  {"PayloadAttributeRefs", "payloadAttributeRefs", kList, false},
                                                  {"PayloadAttributeNames", "payloadAttributeNames", kList, false},
                                                  {"ResultAttributeRefs", "resultAttributeRefs", kList, false},
                                                  {"ResultAttributeNames", "resultAttributeNames", kList, false}}};
  return *spec;
}

const RecordSpec& GenerateDslApiCommand() {
  // The second text of each entry is the key looked up in the JSON body, so its spelling,
  // isBaseCurd included, is part of the interface to clients.
  static const RecordSpec* spec = new RecordSpec{"GenerateDslApiCommand",
                                                 {{"ApiType", "apiType", kText, false},
                                                  {"ApiName", "apiName", kText, true},
                                                  {"ServiceName", "serviceName", kText, true},
                                                  {"IsBaseCurd", "isBaseCurd", kFlag, false}}};
  return *spec;
}

platform::base::Status ValidateNames(const std::string& word, const ::quorvel::web::Record& record) {
  // The code generator's own rule decides which fields of this command word name files; an empty
  // result means no fault.
  auto fault = codegen::FirstNameFault(word, record.Options());
  if (!fault) return {};
  // The fault carries a JSON key. The key itself stays as the name if no field of the record has
  // it.
  std::string name = fault->key;
  for (const auto& f : record.Spec().fields) {
    if (f.jsonKey == fault->key) name = f.name;
  }
  // For a fault on projectName the message is "ProjectName.FileName.  ProjectName " followed by
  // the reason, with two blanks after the first full stop.
  return platform::base::Error{name + ".FileName.  " + name + " " + fault->problem};
}

}  // namespace quorvel::maubrey::web
