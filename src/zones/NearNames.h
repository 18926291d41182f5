// Named time zones: how far one name is from another, for the suggestions made
// after a near miss ("did you mean Europe/Berlin?", "did you mean Berlin?").
#pragma once

#include <cstddef>
#include <string>

/// The text with A-Z as a-z; every other byte as it is.
std::string AsciiLower(std::string text);

/// Levenshtein distance: insertions, deletions and replacements of single bytes.
std::size_t EditDistance(const std::string& a, const std::string& b);

/// How many edits still count as a slip of the keyboard in text: one in four
/// letters, 1 to 3.
std::size_t EditsAllowed(const std::string& text);
