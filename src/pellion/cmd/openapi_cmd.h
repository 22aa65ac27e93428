// The `gen openapi` sub-command.
#pragma once

#include "cmd/cmd.h"

namespace quorvel::pellion::cmd {

// "openapi": flag --ov (default "v2") into the option "version"; writes
// under CodePath + ZintName.
::quorvel::cmd::CommandPtr NewOpenApiCmd();

}  // namespace quorvel::pellion::cmd
