/*
 * Describes the request records of the four Go service endpoints as static tables. Each function
 * builds its table on the first call and returns the same object afterwards; the controllers pass
 * it by address to the generation endpoint. A field row holds two spellings of the name, differing
 * in the case of the first letter, then the kind and a flag.
 */
#include "sorvane/web/commands.h"

namespace quorvel::sorvane::web {

using ::quorvel::web::FieldKind;
using ::quorvel::web::RecordSpec;

namespace {
// Shared by every row below, as all the fields are text.
constexpr FieldKind kText = FieldKind::kString;
}

const RecordSpec& GenerateProjectSkeletonCommand() {
  // Initialization of a function-local static is thread-safe, so concurrent first requests build
  // one table. It is never deleted, which keeps the pointer that Serve stores valid.
  static const RecordSpec* spec = new RecordSpec{"GenerateProjectSkeletonCommand",
                                                 {{"WebFramework", "webFramework", kText, false},
                                                  {"PersistenceFramework", "persistenceFramework", kText, false},
                                                  {"MomFramework", "momFramework", kText, false},
                                                  {"DeployWay", "deployWay", kText, false}}};
  return *spec;
}

const RecordSpec& GenerateDomainModelCommand() {
  // The persistenceFramework row repeats the one in the project skeleton's record; a renamed field
  // has to change in both.
  static const RecordSpec* spec = new RecordSpec{"GenerateDomainModelCommand",
                                                 {{"ModelName", "modelName", kText, true},
                                                  {"ModelType", "modelType", kText, true},
                                                  {"ParentPath", "parentPath", kText, false},
                                                  {"PersistenceFramework", "persistenceFramework", kText, false}}};
  return *spec;
}

const RecordSpec& GenerateApplicationServiceCommand() {
  static const RecordSpec* spec = new RecordSpec{
      "GenerateApplicationServiceCommand",
      {{"ServiceName", "serviceName", kText, true}, {"ParentModuleName", "parentModuleName", kText, true}}};
  return *spec;
}

const RecordSpec& GenerateHttpApiCommand() {
  static const RecordSpec* spec = new RecordSpec{"GenerateHttpApiCommand",
                                                 {{"SchemaName", "schemaName", kText, false},
                                                  {"ServiceParentModuleName", "serviceParentModuleName", kText, true},
                                                  {"RouteName", "routeName", kText, true},
                                                  {"WebFramework", "webFramework", kText, false}}};
  return *spec;
}

}  // namespace quorvel::sorvane::web
