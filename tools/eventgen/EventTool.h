// The command line of selwick-events:
//   selwick-events --out DIR [--from YEAR] [--to YEAR] [--ephe DIR]
//   selwick-events --verify DIR
// Options may also be written --name=value.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace selwick::eventgen {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  ///< generation, writing or verification failed
inline constexpr int kExitUsage = 2;    ///< bad arguments

/// Runs selwick-events with `args` (the arguments after the program name).
/// Writes the closing summary or OK line to `out`; errors, one line each and
/// beginning "selwick-events: ", to `err`, and progress too when showProgress.
/// Returns the exit status: kExitOk, kExitFailure or kExitUsage.
int RunEventTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace selwick::eventgen
