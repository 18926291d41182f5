// Numbers as text for the files and outputs that must read back exactly.
#pragma once

#include <charconv>
#include <string>

// The shortest decimal text that reads back as the same double ("2451545",
// "0.0025695552", "1e-05"): std::to_chars without a format, locale-free.
inline std::string ShortestText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
