#include "surface/DrawingSurface.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Arial 8.25 point at 96 dots per inch: 8.25 * 96 / 72 = 11 pixels. Fontconfig
// resolves Arial to its metric twin Liberation Sans where Arial is not installed.
constexpr int kFontPixelSize = 11;

// Labels, titles and watermark of a few hundred charts.
constexpr std::size_t kTextCacheLimit = 512;

struct TextFont {
    QFont font;
    int ascentPixels;
    int lineHeightPixels;
};

const TextFont& Font() {
    // Built on first use: a QFont needs the QGuiApplication, the surface does not.
    static const TextFont text = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(kFontPixelSize);
        f.setStyleStrategy(QFont::NoAntialias);
        f.setHintingPreference(QFont::PreferFullHinting);
        f.setKerning(false);
        const QFontMetrics metrics(f);
        return TextFont{f, metrics.ascent(), metrics.height()};
    }();
    return text;
}

}  // namespace

DrawingSurface::DrawingSurface()
    : image_(kWidthPixels, kHeightPixels, QImage::Format_RGB32) {
    image_.fill(ToRgb(kWindowColor));
}

DrawingSurface::~DrawingSurface() { endText(); }

int DrawingSurface::ToPixel(double twips) {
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

std::uint32_t DrawingSurface::ToRgb(std::uint32_t colour) {
    if (colour == kWindowTextColor) return 0xFF000000u;
    if (colour == kWindowColor) return 0xFFFFFFFFu;
    const std::uint32_t red = colour & 0xFFu;
    const std::uint32_t green = (colour >> 8) & 0xFFu;
    const std::uint32_t blue = (colour >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

std::string DrawingSurface::FormatNumber(double number) {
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

void DrawingSurface::endText() const {
    if (textPainter_) {
        textPainter_->end();
        textPainter_.reset();
    }
}

void DrawingSurface::fillPixels(int left, int top, int right, int bottom, std::uint32_t rgb) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kWidthPixels - 1);
    bottom = std::min(bottom, kHeightPixels - 1);
    if (left > right || top > bottom) return;
    // bits() once: scanLine() per row would check for sharing on every row.
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        std::fill(row + left, row + right + 1, rgb);
    }
}

void DrawingSurface::stamp(int px, int py, int width, std::uint32_t rgb) {
    const int left = px - width / 2;
    const int top = py - width / 2;
    fillPixels(left, top, left + width - 1, top + width - 1, rgb);
}

void DrawingSurface::Cls() {
    endText();
    image_.fill(ToRgb(kWindowColor));
    currentX_ = 0;
    currentY_ = 0;
}

void DrawingSurface::ForeColor(std::uint32_t colour) { foreColor_ = colour; }
std::uint32_t DrawingSurface::ForeColor() const { return foreColor_; }

void DrawingSurface::DrawWidth(int pixels) { drawWidth_ = std::max(pixels, 1); }
int DrawingSurface::DrawWidth() const { return drawWidth_; }

void DrawingSurface::FillStyle(int style) { fillStyle_ = style; }
int DrawingSurface::FillStyle() const { return fillStyle_; }

void DrawingSurface::Line(float x1, float y1, float x2, float y2) {
    endText();
    const std::uint32_t rgb = ToRgb(foreColor_);
    int px = ToPixel(x1);
    int py = ToPixel(y1);
    const int qx = ToPixel(x2);
    const int qy = ToPixel(y2);
    const int w = drawWidth_;

    if (px == qx || py == qy) {
        // Straight lines, the chart's only kind, in one fill of the covered pixels.
        const int left = std::min(px, qx) - w / 2;
        const int top = std::min(py, qy) - w / 2;
        fillPixels(left, top, std::max(px, qx) - w / 2 + w - 1, std::max(py, qy) - w / 2 + w - 1,
                   rgb);
        return;
    }

    // Bresenham, both end points included.
    const int dx = std::abs(qx - px);
    const int dy = -std::abs(qy - py);
    const int sx = px < qx ? 1 : -1;
    const int sy = py < qy ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        stamp(px, py, w, rgb);
        if (px == qx && py == qy) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

void DrawingSurface::LineBox(float x, float y, float width, float height) {
    const float right = x + width;
    const float bottom = y + height;
    Line(x, y, right, y);
    Line(right, y, right, bottom);
    Line(right, bottom, x, bottom);
    Line(x, bottom, x, y);
}

void DrawingSurface::LineFilledBox(float x, float y, float width, float height) {
    endText();
    const int px = ToPixel(x);
    const int py = ToPixel(y);
    const int qx = ToPixel(x + width);
    const int qy = ToPixel(y + height);
    fillPixels(std::min(px, qx), std::min(py, qy), std::max(px, qx), std::max(py, qy),
               ToRgb(foreColor_));
}

void DrawingSurface::PSet(float x, float y) {
    endText();
    stamp(ToPixel(x), ToPixel(y), drawWidth_, ToRgb(foreColor_));
}

void DrawingSurface::Circle(float x, float y, float radius) {
    endText();
    const int cx = ToPixel(x);
    const int cy = ToPixel(y);
    const int r = ToPixel(std::fabs(radius));
    const std::uint32_t outline = ToRgb(foreColor_);
    const std::uint32_t fill = ToRgb(0);  // the fill colour, black, is never changed

    // Midpoint circle: one octant of outline points, mirrored eight ways. The fill
    // spans the same points row by row, so outline and inside meet without a gap.
    std::vector<std::pair<int, int>> octant;
    for (int ox = r, oy = 0, err = 1 - r; ox >= oy;) {
        octant.emplace_back(ox, oy);
        ++oy;
        if (err < 0) {
            err += 2 * oy + 1;
        } else {
            --ox;
            err += 2 * (oy - ox) + 1;
        }
    }
    if (fillStyle_ == 0) {
        for (const auto& [ox, oy] : octant) {
            fillPixels(cx - ox, cy - oy, cx + ox, cy - oy, fill);
            fillPixels(cx - ox, cy + oy, cx + ox, cy + oy, fill);
            fillPixels(cx - oy, cy - ox, cx + oy, cy - ox, fill);
            fillPixels(cx - oy, cy + ox, cx + oy, cy + ox, fill);
        }
    }
    for (const auto& [ox, oy] : octant) {
        for (const auto& [sx, sy] : {std::pair{ox, oy}, std::pair{oy, ox}}) {
            stamp(cx + sx, cy + sy, drawWidth_, outline);
            stamp(cx - sx, cy + sy, drawWidth_, outline);
            stamp(cx + sx, cy - sy, drawWidth_, outline);
            stamp(cx - sx, cy - sy, drawWidth_, outline);
        }
    }
}

void DrawingSurface::CurrentX(float x) { currentX_ = x; }
void DrawingSurface::CurrentY(float y) { currentY_ = y; }
float DrawingSurface::CurrentX() const { return currentX_; }
float DrawingSurface::CurrentY() const { return currentY_; }

void DrawingSurface::Print(const std::string& text) {
    if (printLog_) printLog_->push_back({currentX_, currentY_, text, foreColor_});
    if (!textPainter_) {
        textPainter_ = std::make_unique<QPainter>(&image_);
        textPainter_->setRenderHint(QPainter::Antialiasing, false);
        textPainter_->setRenderHint(QPainter::TextAntialiasing, false);
        textPainter_->setFont(Font().font);
    }
    textPainter_->setPen(QColor::fromRgb(ToRgb(foreColor_)));
    const int px = ToPixel(currentX_);
    const int py = ToPixel(currentY_);
    // The labels repeat from redraw to redraw: their laid-out form is kept.
    auto cached = textCache_.find(text);
    if (cached == textCache_.end()) {
        if (textCache_.size() >= kTextCacheLimit) textCache_.clear();
        QStaticText laidOut(QString::fromUtf8(text));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), Font().font);
        cached = textCache_.emplace(text, std::move(laidOut)).first;
    }
    textPainter_->drawStaticText(QPoint(px, py), cached->second);
    currentX_ = 0;
    currentY_ += static_cast<float>(Font().lineHeightPixels * kTwipsPerPixel);
}

void DrawingSurface::Print(double number) { Print(FormatNumber(number)); }

const QImage& DrawingSurface::Image() const {
    endText();
    return image_;
}

QString DrawingSurface::fontFamily() const { return QFontInfo(Font().font).family(); }
