#include "astro/Place.h"

#include "astro/PrintableText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view kForms = "give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E";

// A number for people: up to 10 significant digits, no exponent for ordinary values.
std::string NumberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// A refused value in a message: the shortest text that reads back to it, so that
// 90.0000000000001 is not shown as the bound 90 it exceeds.
std::string ExactNumberText(double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    void skipBlanks() {
        while (!atEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    bool take(std::string_view mark) {
        if (text_.substr(at_, mark.size()) != mark) return false;
        at_ += mark.size();
        return true;
    }
    bool takeAny(std::initializer_list<std::string_view> marks) {
        for (const std::string_view mark : marks)
            if (take(mark)) return true;
        return false;
    }
    // Digits with an optional fraction, no sign: "52", "52.52", ".5". Not "nan" or
    // "inf", and not the start of "52..13" or "1.2.3", which are no numbers.
    bool number(double& value) {
        const std::size_t start = at_;
        std::size_t digits = 0;
        while (!atEnd() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++digits;
        if (!atEnd() && text_[at_] == '.') {
            ++at_;
            while (!atEnd() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++digits;
        }
        if (digits == 0 || (!atEnd() && text_[at_] == '.')) {
            at_ = start;
            return false;
        }
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        return ec == std::errc() && end == text_.data() + at_ && std::isfinite(value);
    }
    // A letter of letters (either case), or 0.
    char letter(std::string_view letters) {
        if (atEnd()) return 0;
        const char c = static_cast<char>(text_[at_] & ~0x20);
        if (letters.find(c) == std::string_view::npos) return 0;
        ++at_;
        return c;
    }
    bool separator() const { return text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == ','; }
    // Blanks, a comma, or both around it, between two parts of a place; false when
    // there is none, as in "52-13".
    bool takeSeparator() {
        const std::size_t start = at_;
        skipBlanks();
        take(",");
        skipBlanks();
        return at_ != start;
    }
    std::size_t position() const { return at_; }
    void rewind(std::size_t to) { at_ = to; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

struct Angle {
    double degrees = 0;
    char hemisphere = 0;  // 'N', 'S', 'E', 'W' or 0
    bool signed_ = false;
};

// One angle: [sign] number [° [number ' [number "]]] [N|S|E|W]. False with why
// set when the text holds no angle there or a part of it is out of range.
bool ReadAngle(Scanner& in, Angle& angle, std::string& why) {
    in.skipBlanks();
    bool negative = false;
    if (in.take("-"))
        negative = angle.signed_ = true;
    else if (in.take("+"))
        angle.signed_ = true;
    double value = 0;
    if (!in.number(value)) return false;
    // The angle ends after its last part, not after the blanks that follow it.
    std::size_t end = in.position();
    in.skipBlanks();
    if (in.takeAny({"°", "º", "d"})) {
        const std::size_t afterDegrees = end = in.position();
        in.skipBlanks();
        double minutes = 0;
        if (in.number(minutes) && (in.skipBlanks(), in.takeAny({"'", "′", "’"}))) {
            if (minutes >= 60) {
                why = "minutes must be below 60";
                return false;
            }
            value += minutes / 60;
            const std::size_t afterMinutes = end = in.position();
            in.skipBlanks();
            double seconds = 0;
            if (in.number(seconds) && (in.skipBlanks(), in.takeAny({"\"", "″", "''", "”"}))) {
                if (seconds >= 60) {
                    why = "seconds must be below 60";
                    return false;
                }
                value += seconds / 3600;
                end = in.position();
            } else {
                in.rewind(afterMinutes);
            }
        } else {
            in.rewind(afterDegrees);
        }
    }
    in.skipBlanks();
    const std::size_t beforeLetter = in.position();
    angle.hemisphere = in.letter("NSEW");
    // A letter stands alone: "5e1" is no longitude of 5 east followed by 1.
    if (angle.hemisphere != 0 && !in.atEnd() && !in.separator()) {
        in.rewind(beforeLetter);
        return false;
    }
    if (angle.hemisphere != 0 && angle.signed_) {
        why = "give a sign or a hemisphere letter, not both";
        return false;
    }
    if (angle.hemisphere != 0) end = in.position();
    in.rewind(end);
    if (angle.hemisphere == 'S' || angle.hemisphere == 'W') negative = true;
    angle.degrees = negative ? -value : value;
    return true;
}

PlaceParse Refuse(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

PlaceParse ParsePlace(std::string_view text) {
    const std::string notAPlace = "'" + PrintableText(text) + "' is not a place: ";
    Scanner in(text);
    Angle first, second;
    std::string why;
    if (!ReadAngle(in, first, why)) return Refuse(notAPlace + (why.empty() ? std::string(kForms) : why));
    if (!in.takeSeparator()) return Refuse(notAPlace + std::string(kForms));
    if (!ReadAngle(in, second, why)) return Refuse(notAPlace + (why.empty() ? std::string(kForms) : why));
    const auto isLatitude = [](char h) { return h == 'N' || h == 'S'; };
    const auto isLongitude = [](char h) { return h == 'E' || h == 'W'; };
    if (isLongitude(first.hemisphere) && (isLatitude(second.hemisphere) || second.hemisphere == 0))
        std::swap(first, second);
    if (isLongitude(first.hemisphere) || isLatitude(second.hemisphere))
        return Refuse(notAPlace + "give one latitude (N or S) and one longitude (E or W)");

    Place place;
    place.latitude = first.degrees;
    place.longitude = second.degrees;
    const std::size_t afterLongitude = in.position();
    in.skipBlanks();
    const bool comma = in.take(",");
    in.skipBlanks();
    if (!in.atEnd() && in.position() == afterLongitude) return Refuse(notAPlace + std::string(kForms));
    if (!in.atEnd() || comma) {
        bool negative = false;
        if (in.take("-"))
            negative = true;
        else
            in.take("+");
        double metres = 0;
        if (!in.number(metres))
            return Refuse(notAPlace + (comma ? "the elevation must be a number of metres" : std::string(kForms)));
        in.skipBlanks();
        in.take("m");
        in.skipBlanks();
        if (!in.atEnd()) return Refuse(notAPlace + std::string(kForms));
        place.elevationMetres = negative ? -metres : metres;
    }

    if (!(std::fabs(place.latitude) <= kMaxLatitude))
        return Refuse("latitude " + ExactNumberText(place.latitude) + " is outside -90 to 90 degrees");
    if (!(std::fabs(place.longitude) <= kMaxLongitude))
        return Refuse("longitude " + ExactNumberText(place.longitude) + " is outside -180 to 180 degrees");
    if (!(place.elevationMetres >= kMinElevationMetres && place.elevationMetres <= kMaxElevationMetres))
        return Refuse("elevation " + ExactNumberText(place.elevationMetres) + " m is outside -500 to 9000 m");
    return {place, {}};
}

std::string PlaceText(const Place& place) {
    // The shortest plain decimal that reads back to the same double: never an
    // exponent ("0.0001", not "1e-04"), which ParsePlace refuses. The longest, for
    // the smallest doubles, is a sign, "0.", 323 zeros and up to 17 digits.
    auto shortest = [](double value) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::string(buffer, result.ptr);
    };
    std::string text = shortest(place.latitude) + "," + shortest(place.longitude);
    if (place.elevationMetres != 0) text += "," + shortest(place.elevationMetres);
    return text;
}

std::string PlaceDisplayText(const Place& place) {
    auto part = [](double degrees, char positive, char negative) {
        const double magnitude = std::fabs(degrees);
        double whole = std::floor(magnitude);
        double minutes = std::round((magnitude - whole) * 600) / 10;
        if (minutes >= 60) {
            whole += 1;
            minutes = 0;
        }
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.0f°%.1f'%c", whole, minutes, degrees < 0 ? negative : positive);
        return std::string(buffer);
    };
    std::string text = part(place.latitude, 'N', 'S') + " " + part(place.longitude, 'E', 'W');
    if (place.elevationMetres != 0) text += ", " + NumberText(place.elevationMetres) + " m";
    return text;
}
