// Texts for one-line messages. Plain C++.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The text as typed, control characters written \xNN, so that a message that
// quotes it stays on one line.
inline std::string PrintableText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}
