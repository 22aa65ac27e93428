// Query records of the help endpoints.
#pragma once

#include "web/record.h"

namespace quorvel::web {

// The service whose method files /help/service/methods lists: one required
// field ServiceName, key "serviceName".
const RecordSpec& ListServiceMethodQuery();

}  // namespace quorvel::web
