// Event data: one column value as the event database yields it.
//
// A value is empty (a fresh slot), null, a text or a number. Numbers turned into
// text always use "." as the decimal point, whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

class FieldValue {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };

    FieldValue() = default;  // empty
    static FieldValue null();
    FieldValue(std::string text);  // text
    FieldValue(const char* text);
    FieldValue(double number);        // number (SQLite REAL)
    FieldValue(std::int64_t number);  // number (SQLite INTEGER), kept exact

    bool isEmpty() const;
    bool isNull() const;
    bool isText() const;
    bool isNumber() const;

    // For display: empty and null give "", a text gives itself, a number its
    // decimal text (DecimalText; an integer with all its digits).
    std::string text() const;

    // True only for a text exactly equal to letter (case-sensitive): "x", " X" and
    // the number 0 are never "X"; empty and null never equal anything.
    bool is(std::string_view letter) const;

    // The value as a number: the leading decimal number of its text form. A real
    // number reads through its text with 15 significant digits (DecimalText): the
    // stored double 2422550.6552083334 reads as 2422550.65520833, the double
    // nearest to that text. An integer gives itself. A text gives its leading
    // decimal number ("2455295.125" reads 2455295.125, " 12abc" reads 12): blanks
    // skipped, an optional sign, digits with an optional "." fraction and an
    // optional exponent. Empty, null and a text that does not start with a number
    // give 0. *valid (when given) tells whether a number was found, so that a
    // caller can tell a real 0 from "no number at all". Non-finite reals give
    // themselves.
    double number(bool* valid = nullptr) const;

    bool operator==(const FieldValue&) const = default;

private:
    std::variant<std::monostate, Null, std::string, double, std::int64_t> value_;
};

// value with at most 15 significant digits, rounded to nearest, written in plain
// decimal with "." as the point: no exponent, no digit grouping, no trailing zeros,
// no point for a whole number, "-" before a negative value (but never "-0"). For
// example 2455294.458333333... gives "2455294.45833333", 2455295.5 "2455295.5" and
// 405000 "405000". Non-finite values give "NaN", "Infinity" or "-Infinity".
std::string DecimalText(double value);

// bytes as valid UTF-8: each invalid sequence (its maximal subpart, as Unicode
// recommends: a lead byte with the continuation bytes that fit it) becomes U+FFFD,
// every valid character stays as it is. *repaired (when given) tells whether
// anything was replaced. The event reader passes every text through this, so that
// the lists, selwick-cli day and every export show the same characters.
std::string ValidUtf8(std::string_view bytes, bool* repaired = nullptr);
