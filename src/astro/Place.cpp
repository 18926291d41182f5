#include "astro/Place.h"

#include "astro/PrintableText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view kForms = "give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E";

// A number in a message: up to 10 significant digits, no exponent for ordinary values.
std::string NumberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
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
    // Digits with an optional fraction, no sign: "52", "52.52", ".5". Not "nan" or "inf".
    bool number(double& value) {
        const std::size_t start = at_;
        std::size_t digits = 0;
        while (!atEnd() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++digits;
        if (!atEnd() && text_[at_] == '.') {
            ++at_;
            while (!atEnd() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++digits;
        }
        if (digits == 0) {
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
    if (in.take("-")) negative = angle.signed_ = true;
    else if (in.take("+")) angle.signed_ = true;
    double value = 0;
    if (!in.number(value)) return false;
    in.skipBlanks();
    if (in.takeAny({"°", "º", "d"})) {
        const std::size_t afterDegrees = in.position();
        in.skipBlanks();
        double minutes = 0;
        if (in.number(minutes) && (in.skipBlanks(), in.takeAny({"'", "′", "’"}))) {
            if (minutes >= 60) {
                why = "minutes must be below 60";
                return false;
            }
            value += minutes / 60;
            const std::size_t afterMinutes = in.position();
            in.skipBlanks();
            double seconds = 0;
            if (in.number(seconds) && (in.skipBlanks(), in.takeAny({"\"", "″", "''", "”"}))) {
                if (seconds >= 60) {
                    why = "seconds must be below 60";
                    return false;
                }
                value += seconds / 3600;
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
    in.skipBlanks();
    in.take(",");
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
    in.skipBlanks();
    const bool comma = in.take(",");
    in.skipBlanks();
    if (!in.atEnd() || comma) {
        bool negative = false;
        if (in.take("-")) negative = true;
        else in.take("+");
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
        return Refuse("latitude " + NumberText(place.latitude) + " is outside -90 to 90 degrees");
    if (!(std::fabs(place.longitude) <= kMaxLongitude))
        return Refuse("longitude " + NumberText(place.longitude) + " is outside -180 to 180 degrees");
    if (!(place.elevationMetres >= kMinElevationMetres && place.elevationMetres <= kMaxElevationMetres))
        return Refuse("elevation " + NumberText(place.elevationMetres) + " m is outside -500 to 9000 m");
    return {place, {}};
}

std::string PlaceText(const Place& place) {
    auto shortest = [](double value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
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
