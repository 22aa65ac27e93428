/*
 * Builds the one-field query spec once and never frees it, since records keep its address.
 */
#include "web/queries.h"

namespace quorvel::web {

const RecordSpec& ListServiceMethodQuery() {
  static const RecordSpec* spec = new RecordSpec{
      "ListServiceMethodQuery", {{"ServiceName", "serviceName", FieldKind::kString, /*required=*/true}}};
  return *spec;
}

}  // namespace quorvel::web
