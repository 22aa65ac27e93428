// How the program entry reaches the web service. There are two builds of
// it: the web service linked into the program (web_service_entry.cpp), or a
// static command line that carries the web service as a program image of
// its own and starts it for `http` (web_service_launcher.cpp).
#pragma once

namespace quorvel {

// The start-up steps of the web service, in the program's order: what
// `http` runs, the web routes of the generator modules (OpenAPI, Go service,
// design files), the help routes (the constant lists, then the
// design-package lists) and the web service's two filters. argc and argv are
// the program's arguments.
void StartUpWebService(int argc, char** argv);

}  // namespace quorvel
