// The request records of the design-file endpoints. Beyond their required
// fields, the fields that name design files must be usable as file names
// (ValidateNames).
#pragma once

#include <string>

#include "platform/base/result.h"
#include "web/record.h"

namespace quorvel::maubrey::web {

const ::quorvel::web::RecordSpec& GenerateDslProjectCommand();
const ::quorvel::web::RecordSpec& GenerateDslAttributeCommand();
const ::quorvel::web::RecordSpec& GenerateDslSchemaCommand();
const ::quorvel::web::RecordSpec& GenerateDslServiceCommand();
const ::quorvel::web::RecordSpec& GenerateDslApiCommand();

// The first field of a record for the command word whose value cannot name
// a design file, in the validation form "%s  %s": the field's name with
// ".FileName.", then the field's name, a blank and the reason.
platform::base::Status ValidateNames(const std::string& word, const ::quorvel::web::Record& record);

}  // namespace quorvel::maubrey::web
