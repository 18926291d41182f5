#include "surface/DrawingSurface.h"

#include "surface/ChartFont.h"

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

// Labels, titles and watermark of a few hundred charts.
constexpr std::size_t kTextCacheLimit = 512;

}  // namespace

DrawingSurface::DrawingSurface() : image_(kWidthPixels, kHeightPixels, QImage::Format_RGB32) {
    image_.fill(ToRgb(kWindowColor));
}

DrawingSurface::~DrawingSurface() { endText(); }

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

void DrawingSurface::Erase() {
    endText();
    image_.fill(ToRgb(kWindowColor));
}

void DrawingSurface::Line(float x1, float y1, float x2, float y2) {
    endText();
    const std::uint32_t rgb = ToRgb(ForeColor());
    int px = ToPixel(x1);
    int py = ToPixel(y1);
    const int qx = ToPixel(x2);
    const int qy = ToPixel(y2);
    const int w = DrawWidth();

    if (px == qx || py == qy) {
        // Straight lines, the chart's only kind, in one fill of the covered pixels.
        const int left = std::min(px, qx) - w / 2;
        const int top = std::min(py, qy) - w / 2;
        fillPixels(left, top, std::max(px, qx) - w / 2 + w - 1, std::max(py, qy) - w / 2 + w - 1, rgb);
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

void DrawingSurface::LineFilledBox(float x, float y, float width, float height) {
    endText();
    const int px = ToPixel(x);
    const int py = ToPixel(y);
    const int qx = ToPixel(x + width);
    const int qy = ToPixel(y + height);
    fillPixels(std::min(px, qx), std::min(py, qy), std::max(px, qx), std::max(py, qy), ToRgb(ForeColor()));
}

void DrawingSurface::PSet(float x, float y) {
    endText();
    stamp(ToPixel(x), ToPixel(y), DrawWidth(), ToRgb(ForeColor()));
}

void DrawingSurface::Circle(float x, float y, float radius) {
    endText();
    const int cx = ToPixel(x);
    const int cy = ToPixel(y);
    const int r = ToPixel(std::fabs(radius));
    const std::uint32_t outline = ToRgb(ForeColor());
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
    if (FillStyle() == 0) {
        for (const auto& [ox, oy] : octant) {
            fillPixels(cx - ox, cy - oy, cx + ox, cy - oy, fill);
            fillPixels(cx - ox, cy + oy, cx + ox, cy + oy, fill);
            fillPixels(cx - oy, cy - ox, cx + oy, cy - ox, fill);
            fillPixels(cx - oy, cy + ox, cx + oy, cy + ox, fill);
        }
    }
    for (const auto& [ox, oy] : octant) {
        for (const auto& [sx, sy] : {std::pair{ox, oy}, std::pair{oy, ox}}) {
            stamp(cx + sx, cy + sy, DrawWidth(), outline);
            stamp(cx - sx, cy + sy, DrawWidth(), outline);
            stamp(cx + sx, cy - sy, DrawWidth(), outline);
            stamp(cx - sx, cy - sy, DrawWidth(), outline);
        }
    }
}

void DrawingSurface::DrawText(float x, float y, const std::string& text) {
    if (!textPainter_) {
        textPainter_ = std::make_unique<QPainter>(&image_);
        textPainter_->setRenderHint(QPainter::Antialiasing, false);
        textPainter_->setRenderHint(QPainter::TextAntialiasing, false);
        textPainter_->setFont(ChartFont::Get().font);
    }
    textPainter_->setPen(QColor::fromRgb(ToRgb(ForeColor())));
    const int px = ToPixel(x);
    const int py = ToPixel(y);
    // The labels repeat from redraw to redraw: their laid-out form is kept.
    auto cached = textCache_.find(text);
    if (cached == textCache_.end()) {
        if (textCache_.size() >= kTextCacheLimit) textCache_.clear();
        QStaticText laidOut(QString::fromUtf8(text));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), ChartFont::Get().font);
        cached = textCache_.emplace(text, std::move(laidOut)).first;
    }
    textPainter_->drawStaticText(QPoint(px, py), cached->second);
}

const QImage& DrawingSurface::Image() const {
    endText();
    return image_;
}

QString DrawingSurface::fontFamily() const { return QFontInfo(ChartFont::Get().font).family(); }
