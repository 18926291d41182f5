#include "cli/CliArgs.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>

#include "astro/DayNumbers.h"
#include "astro/PrintableText.h"

CliOptions::CliOptions(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                       const std::vector<std::string>& flagOptions) {
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) throw CliError("unexpected argument '" + arg + "'");
        const std::string name = arg.substr(2);
        if (values_.count(name)) throw CliError("option " + arg + " given twice");
        if (listed(flagOptions, name)) {
            values_[name] = "";
        } else if (listed(valueOptions, name)) {
            if (i + 1 >= args.size()) throw CliError("option " + arg + " needs a value");
            values_[name] = args[++i];
        } else {
            throw CliError("unknown option " + arg);
        }
    }
}

bool CliOptions::has(const std::string& name) const { return values_.count(name) != 0; }

std::optional<std::string> CliOptions::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string CliOptions::required(const std::string& name) const {
    auto v = value(name);
    if (!v) throw CliError("option --" + name + " is required");
    return *v;
}

namespace {

bool ParseDigits(const std::string& text, std::size_t from, std::size_t count, int& out) {
    if (from + count > text.size()) return false;
    const char* first = text.data() + from;
    for (std::size_t i = 0; i < count; ++i) {
        if (first[i] < '0' || first[i] > '9') return false;
    }
    std::from_chars(first, first + count, out);
    return true;
}

}  // namespace

CivilDate ParseDate(const std::string& text) {
    CivilDate d;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseDigits(text, 0, 4, d.year) ||
        !ParseDigits(text, 5, 2, d.month) || !ParseDigits(text, 8, 2, d.day)) {
        throw CliError("malformed date '" + text + "': expected YYYY-MM-DD");
    }
    if (d.year < kFirstChartYear || d.year > kLastChartYear) {
        throw CliError("year " + std::to_string(d.year) + " is outside " + std::to_string(kFirstChartYear) + " to " +
                       std::to_string(kLastChartYear));
    }
    if (d.month < 1 || d.month > 12) {
        throw CliError("month " + std::to_string(d.month) + " does not exist in '" + text + "'");
    }
    if (d.day < 1 || d.day > MonthLength(d.year, d.month)) {
        throw CliError("day " + std::to_string(d.day) + " does not exist in " + text.substr(0, 7) + " (the month has " +
                       std::to_string(MonthLength(d.year, d.month)) + " days)");
    }
    return d;
}

int ParseWholeNumber(const std::string& text, int min, int max, const std::string& what) {
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last) {
        throw CliError(what + " '" + text + "' is not a whole number");
    }
    if (value < min || value > max) {
        throw CliError(what + " " + text + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

float ParseTimeZone(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (!text.empty() && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
        throw CliError("time zone '" + text + "' is not a number of hours");
    }
    const bool whole = value == std::floor(value) && value >= -12 && value <= 12;
    if (!whole && value != 5.5) {
        throw CliError("time zone " + text + " is not one of the offsets: whole hours from -12 to 12, or 5.5");
    }
    return static_cast<float>(value);
}

std::string ProgramFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    static int argc = 1;
    static char name[] = "selwick-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return QCoreApplication::applicationDirPath().toStdString();
}

void PrintCliError(const std::string& verb, const std::string& text) {
    std::cerr << "selwick-cli " << PrintableText(verb) << ": " << PrintableText(text) << "\n";
}
