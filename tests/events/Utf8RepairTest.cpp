// Texts of the event files as UTF-8: each invalid sequence becomes one U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "events/FieldValue.h"

namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(ValidUtf8, InvalidSequencesBecomeOneReplacementEach) {
    const std::string r = kFffd;
    const struct {
        const char* id;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"1.1 ascii", "Full Moon", "Full Moon"},
        {"1.2 degree sign", "+23.10\xC2\xB0", "+23.10\xC2\xB0"},
        {"1.3 three and four bytes", "\xE2\x82\xAC \xF0\x9F\x8C\x95", "\xE2\x82\xAC \xF0\x9F\x8C\x95"},
        {"1.4 lone byte FF", "Ma\xFFrs", "Ma" + r + "rs"},
        {"1.5 lone continuation",
         "a\x80"
         "b",
         "a" + r + "b"},
        {"1.6 cut short at the end", "1.2\xC3", "1.2" + r},
        {"1.7 cut short before ascii", "\xE2\x82(", r + "("},
        {"1.8 overlong", "\xC0\x80", r + r},
        {"1.9 surrogate", "\xED\xA0\x80", r + r + r},
        {"1.10 above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"1.11 overlong three bytes", "\xE0\x80\x80", r + r + r},
        {"1.12 nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        bool repaired = false;
        EXPECT_EQ(ValidUtf8(c.bytes, &repaired), c.text) << c.id;
        EXPECT_EQ(repaired, c.bytes != c.text) << c.id;
    }
}

}  // namespace
