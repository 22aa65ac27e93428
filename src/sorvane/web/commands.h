// Request records of the Go service endpoints.
#pragma once

#include "web/record.h"

namespace quorvel::sorvane::web {

const ::quorvel::web::RecordSpec& GenerateProjectSkeletonCommand();
const ::quorvel::web::RecordSpec& GenerateDomainModelCommand();
const ::quorvel::web::RecordSpec& GenerateApplicationServiceCommand();
const ::quorvel::web::RecordSpec& GenerateHttpApiCommand();

}  // namespace quorvel::sorvane::web
