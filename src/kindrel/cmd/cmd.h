// The Scala service sub-commands of `gen`: akka-read, akka-domain,
// akka-actor and akka-http.
#pragma once

#include "cmd/cmd.h"

namespace quorvel::kindrel::cmd {

::quorvel::cmd::CommandPtr NewReadModelCmd();
::quorvel::cmd::CommandPtr NewDomainCmd();
::quorvel::cmd::CommandPtr NewActorCmd();
::quorvel::cmd::CommandPtr NewHttpCmd();

}  // namespace quorvel::kindrel::cmd
