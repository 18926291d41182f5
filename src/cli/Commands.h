// selwick-cli: the verbs. Each takes the arguments after the verb, writes its
// result on standard output and returns the exit status; it throws CliError for
// bad input (status 2, nothing on standard output).
#pragma once

#include <string>
#include <vector>

int RunPosition(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunDay(const std::vector<std::string>& args);
int RunSamples(const std::vector<std::string>& args);
int RunEvents(const std::vector<std::string>& args);

// The usage text of every verb.
extern const char* const kUsage;
