#include "surface/ChartSurface.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "surface/ChartFont.h"

const ChartFont& ChartFont::Get() {
    static const ChartFont text = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        f.setStyleStrategy(QFont::NoAntialias);
        f.setHintingPreference(QFont::PreferFullHinting);
        f.setKerning(false);
        const QFontMetrics metrics(f);
        return ChartFont{f, metrics.ascent(), metrics.height()};
    }();
    return text;
}

void ChartSurface::Cls() {
    Erase();
    currentX_ = 0;
    currentY_ = 0;
}

void ChartSurface::DrawWidth(int pixels) { drawWidth_ = std::max(pixels, 1); }

void ChartSurface::LineBox(float x, float y, float width, float height) {
    const float right = x + width;
    const float bottom = y + height;
    Line(x, y, right, y);
    Line(right, y, right, bottom);
    Line(right, bottom, x, bottom);
    Line(x, bottom, x, y);
}

void ChartSurface::Print(const std::string& text) {
    if (printLog_) printLog_->push_back({currentX_, currentY_, text, foreColor_});
    DrawText(currentX_, currentY_, text);
    currentX_ = 0;
    currentY_ += static_cast<float>(ChartFont::Get().lineHeightPixels * kTwipsPerPixel);
}

void ChartSurface::Print(double number) { Print(FormatNumber(number)); }

int ChartSurface::ToPixel(double twips) {
    // Far outside the image nothing is drawn, so positions are held within a few
    // image widths: a damaged value (huge, infinite or NaN) can then neither
    // overflow the conversion nor make a line walk billions of pixels.
    constexpr double kLimitPixels = 16 * kWidthPixels;
    const double pixels = twips / kTwipsPerPixel;
    if (!(pixels > -kLimitPixels)) return static_cast<int>(-kLimitPixels);
    if (!(pixels < kLimitPixels)) return static_cast<int>(kLimitPixels);
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return static_cast<int>(std::nearbyint(pixels));
}

std::uint32_t ChartSurface::ToRgb(std::uint32_t colour) {
    if (colour == kWindowTextColor) return 0xFF000000u;
    if (colour == kWindowColor) return 0xFFFFFFFFu;
    const std::uint32_t red = colour & 0xFFu;
    const std::uint32_t green = (colour >> 8) & 0xFFu;
    const std::uint32_t blue = (colour >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

std::string ChartSurface::FormatNumber(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number < 0 ? "-Infinity" : " Infinity";
    if (number == 0) return " 0";  // also -0, which is not negative

    // Round to 15 significant digits first, then write the digits out in plain
    // decimal without exponent and without trailing zeros.
    char scientific[40];
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(number));
    std::string digits;
    const char* p = scientific;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string text;
    if (exponent < 0) {
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        text = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return (number < 0 ? "-" : " ") + text;
}
