#include <iostream>

#include "cli/CliArgs.h"
#include "cli/Commands.h"

// The chart verbs arrive with the chart library.
int RunRender(const std::vector<std::string>&) { throw CliError("not available in this build"); }
int RunDay(const std::vector<std::string>&) { throw CliError("not available in this build"); }
int RunSamples(const std::vector<std::string>&) { throw CliError("not available in this build"); }
