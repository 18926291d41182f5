// selwick-events: writes the event files moon.db and planets.db, or checks them.
#include "EventFiles.h"
#include "EventTool.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    // Swiss Ephemeris lets SE_EPHE_PATH override any folder it is given; the
    // files must come from --ephe DIR or swe-basic-data's folder, as documented.
    unsetenv("SE_EPHE_PATH");
    selwick::eventgen::RemoveTemporaryFilesOnSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return selwick::eventgen::RunEventTool(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
