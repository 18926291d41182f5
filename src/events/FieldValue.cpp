#include "events/FieldValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

FieldValue FieldValue::null() {
    FieldValue v;
    v.value_ = Null{};
    return v;
}

FieldValue::FieldValue(std::string text) : value_(std::move(text)) {}
FieldValue::FieldValue(const char* text) : value_(std::string(text ? text : "")) {}
FieldValue::FieldValue(double number) : value_(number) {}
FieldValue::FieldValue(std::int64_t number) : value_(number) {}

bool FieldValue::isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
bool FieldValue::isNull() const { return std::holds_alternative<Null>(value_); }
bool FieldValue::isText() const { return std::holds_alternative<std::string>(value_); }
bool FieldValue::isNumber() const {
    return std::holds_alternative<double>(value_) || std::holds_alternative<std::int64_t>(value_);
}

std::string FieldValue::text() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* d = std::get_if<double>(&value_)) return DecimalText(*d);
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return std::to_string(*i);
    return {};
}

bool FieldValue::is(std::string_view letter) const {
    const auto* s = std::get_if<std::string>(&value_);
    return s != nullptr && *s == letter;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number of text, or nullopt-like false when there is none.
bool LeadingNumber(std::string_view text, double& out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    // An exponent counts only when digits follow it: "12e" reads 12.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    double value = 0;
    // from_chars: no locale, so "." is always the decimal point.
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value);
    if (ec == std::errc::result_out_of_range) {
        // Only a huge exponent gets here: it underflows to 0 or overflows.
        const bool tiny = std::string_view(text.data() + start, i - start).find("e-") != std::string_view::npos ||
                          std::string_view(text.data() + start, i - start).find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || end != text.data() + i) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

// The double nearest to value rounded to 15 significant digits: what its text form
// (DecimalText) reads back as, without building that text. Event moments stored on
// a whole second fall on a half twip now and then; read as the stored double, the
// bits past the 15th digit would decide which pixel they land on.
double FifteenDigitValue(double value) {
    if (!std::isfinite(value)) return value;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    double result = value;
    if (ec == std::errc()) std::from_chars(buffer, end, result, std::chars_format::scientific);
    return result;
}

}  // namespace

double FieldValue::number(bool* valid) const {
    double result = 0;
    bool found = false;
    if (const auto* d = std::get_if<double>(&value_)) {
        result = FifteenDigitValue(*d);
        found = true;
    } else if (const auto* n = std::get_if<std::int64_t>(&value_)) {
        result = static_cast<double>(*n);
        found = true;
    } else if (const auto* s = std::get_if<std::string>(&value_)) {
        found = LeadingNumber(*s, result);
        if (!found) result = 0;
    }
    if (valid) *valid = found;
    return result;
}

std::string DecimalText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";

    // d.dddddddddddddde±x: the 15 significant digits, correctly rounded.
    char buffer[32];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view sci(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    const std::size_t ePos = sci.find('e');
    std::string digits;
    digits += sci[0];
    digits.append(sci.substr(2, ePos - 2));
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (value < 0) out += '-';
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole, std::string::npos);
        }
    }
    return out;
}

std::string ValidUtf8(std::string_view bytes, bool* repaired) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    // Most texts of the files are ASCII: taken as they are.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (repaired) *repaired = false;
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    bool replaced = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length a lead byte announces and the range of its first continuation
        // byte, which excludes overlong forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t end = i + 1;
        bool valid = length > 0;
        for (std::size_t k = 1; valid && k < length; ++k, ++end) {
            const auto next = end < bytes.size() ? static_cast<unsigned char>(bytes[end]) : 0;
            valid = end < bytes.size() && next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF);
            if (!valid) break;
        }
        if (valid) {
            out.append(bytes.substr(i, length));
        } else {
            out += kReplacement;
            replaced = true;
        }
        i = end;
    }
    if (repaired) *repaired = replaced;
    return out;
}
