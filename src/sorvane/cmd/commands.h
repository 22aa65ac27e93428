// The Go service module's `gen` sub-commands: "go-project", "domain",
// "service" and "http". Their flags have long names only.
#pragma once

#include "cmd/cmd.h"

namespace quorvel::sorvane::cmd {

::quorvel::cmd::CommandPtr NewProjectCmd();
::quorvel::cmd::CommandPtr NewDomainCmd();
::quorvel::cmd::CommandPtr NewServiceCmd();
::quorvel::cmd::CommandPtr NewHttpCmd();

}  // namespace quorvel::sorvane::cmd
