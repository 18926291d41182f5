// Fuzz target: selwick-cli's argument parsing. The input is split at NUL bytes into
// arguments and given to the position verb; any outcome but a result or a CliError
// (a crash, another exception, a sanitizer finding) is a fault.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::cout.setstate(std::ios::failbit);  // the verb's JSON is not the point here
    try {
        // A fixed today for a missing --date, so that every run of an input is the same.
        RunPosition(args, [] { return 2460328.5; });
    } catch (const CliError&) {
    }
    for (const std::string& a : args) {
        try {
            ParseDate(a);
        } catch (const CliError&) {
        }
        try {
            ParseTimeZone(a);
        } catch (const CliError&) {
        }
        try {
            ParseWholeNumber(a, -1000, 1000, "n");
        } catch (const CliError&) {
        }
    }
    std::cout.clear();
    return 0;
}
