// The `gen` sub-commands of the design-file module. Each writes into the
// design package itself: the zints path followed directly by the zint name.
#pragma once

#include "cmd/cmd.h"

namespace quorvel::maubrey::cmd {

quorvel::cmd::CommandPtr NewProjectCmd();    // zint-dsl-project
quorvel::cmd::CommandPtr NewApiCmd();        // zint-dsl-api
quorvel::cmd::CommandPtr NewServiceCmd();    // zint-dsl-service
quorvel::cmd::CommandPtr NewSchemaCmd();     // zint-dsl-schema
quorvel::cmd::CommandPtr NewAttributeCmd();  // zint-dsl-attribute

}  // namespace quorvel::maubrey::cmd
