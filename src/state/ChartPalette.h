// Chart: the colours, bands and rounding that the curves, ticks, event markers and
// lists share. Colours are 24-bit numbers 0x00BBGGRR (blue in the high byte).
// Plain C++, no Qt.
#pragma once

#include <cmath>
#include <cstdint>

namespace chart {

inline constexpr std::uint32_t kBlack = 0;
inline constexpr std::uint32_t kRed = 255;
inline constexpr std::uint32_t kGreen = 65280;
inline constexpr std::uint32_t kYellow = 65535;
inline constexpr std::uint32_t kBlue = 16711680;
inline constexpr std::uint32_t kMagenta = 16711935;
inline constexpr std::uint32_t kCyan = 16776960;
inline constexpr std::uint32_t kLightGrey = 14737632;  // weekend shading
inline constexpr std::uint32_t kSilver = 12632256;     // inner grid
inline constexpr std::uint32_t kGrey = 10526880;       // middle line
inline constexpr std::uint32_t kWatermarkGrey = 11579568;
inline constexpr std::uint32_t kOrange = 0x000080FF;  // the Moon's altitude at a place, and its markers

// Bands in the margin above the frame (whose top edge is at 600): the monthly
// chart's turning-point ticks and the intraday chart's event markers run from
// their band's top down to kMarkerBottom (twips).
inline constexpr float kMarkerBottom = 570;
inline constexpr float kPhaseMarkerTop = 465;
inline constexpr float kDistanceMarkerTop = 495;
inline constexpr float kAngleMarkerTop = 540;  // declination and latitude

// Nearest integer, halves to the even one (nearbyint in the default rounding mode).
inline long RoundHalfEven(double value) { return std::lrint(std::nearbyint(value)); }

// Colour of the phase curve at phase angle p (degrees); all bounds exclusive.
inline std::uint32_t PhaseBandColor(double p) {
    std::uint32_t colour = kGreen;
    if (p > 45 && p < 225) {
        colour = kRed;
    } else if (p > 285 && p < 320) {
        colour = kBlack;
    }
    if (p > 105 && p < 140) colour = kYellow;
    return colour;
}

}  // namespace chart

// The phase band's name as the lunar list calls it: "Yellow", "Red", "Black" or
// "Green", the bands of PhaseBandColor.
inline const char* PhaseBandName(double phaseAngle) {
    switch (chart::PhaseBandColor(phaseAngle)) {
    case chart::kYellow: return "Yellow";
    case chart::kRed: return "Red";
    case chart::kBlack: return "Black";
    default: return "Green";
    }
}
