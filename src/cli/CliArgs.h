// selwick-cli: argument parsing shared by the verbs.
//
// Every parse error is thrown as CliError with one line that says what is wrong;
// the verb's caller prints it on standard error and exits with status 2.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/DayNumbers.h"

struct CliError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Options of one verb: "--name value" pairs and bare "--flag"s. Unknown options,
// a missing value, or an option given twice are errors.
class CliOptions {
public:
    // valueOptions take a value, flagOptions do not (names without the dashes).
    CliOptions(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
               const std::vector<std::string>& flagOptions);

    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    // The value of a required option; missing is an error.
    std::string required(const std::string& name) const;

private:
    std::map<std::string, std::string> values_;
};

// "YYYY-MM-DD" with a year from 1900 to 2100 and a day that the month has.
CivilDate ParseDate(const std::string& text);
// A whole number from min to max; what names the option in the message.
int ParseWholeNumber(const std::string& text, int min, int max, const std::string& what);
// Hours east of Universal Time: a whole number from -12 to 12, or 5.5.
float ParseTimeZone(const std::string& text);
// Writes "selwick-cli VERB: TEXT" and a line break on standard error, verb and
// text as PrintableText writes them: the one form of every error line of the
// verbs, so that no value from the command line or a file name can add a line or
// send a terminal's control sequence.
void PrintCliError(const std::string& verb, const std::string& text);
// The folder of the executable (through /proc/self/exe on Linux), where the event
// files lie. Makes the QCoreApplication that answers it when there is none yet.
std::string ProgramFolder();
