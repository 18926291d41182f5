#include "surface/VectorSurface.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "surface/ChartFont.h"

namespace {

// Farthest a dot may lie above or below its neighbour one pixel to the left and
// still continue its stroke: the curves move a few pixels a sample at most.
constexpr float kMaxStrokeStepTwips = 40 * ChartSurface::kTwipsPerPixel;

// Width (device pixels) of the column bands a wide curve is drawn in on a raster
// device. Qt's raster engine fills a stroke's antialiased outline at a cost that
// grows with the outline's extent, so that one curve across an image four
// thousand pixels wide costs several times its pieces; drawn band by band, each
// band clipped to its columns and given the points that can reach into them,
// the pixels are the same.
constexpr int kStrokeBandPixels = 128;

QColor Colour(std::uint32_t colour) { return QColor::fromRgb(ChartSurface::ToRgb(colour)); }

}  // namespace

QFont VectorSurface::TextFont() {
    QFont font(QFontInfo(ChartFont::Get().font).family());
    font.setPixelSize(ChartFont::Get().font.pixelSize());
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

VectorSurface::VectorSurface(QPainter& painter, double thinLine)
    : painter_(painter),
      chartToDevice_(painter.deviceTransform()),
      scale_(std::sqrt(std::fabs(chartToDevice_.determinant()))),
      thinLine_(thinLine),
      font_(TextFont()),
      bandedStrokes_(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
    painter_.save();
    // Everything but text is drawn in device units, placed on the device's pixels.
    painter_.setViewTransformEnabled(false);
    painter_.setWorldTransform(QTransform());
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

VectorSurface::~VectorSurface() {
    flush();
    painter_.restore();
}

QPointF VectorSurface::toDevice(float x, float y) const {
    return chartToDevice_.map(QPointF(x / double(kTwipsPerPixel) + 0.5, y / double(kTwipsPerPixel) + 0.5));
}

double VectorSurface::penWidth() const { return thinLine_ + (DrawWidth() - 1) * scale_; }

QPointF VectorSurface::snapped(QPointF device, double width) const {
    // An odd number of pixels centres on a pixel, an even number on a pixel edge.
    const bool odd = static_cast<long>(std::lround(width)) % 2 != 0;
    const double offset = odd ? 0.5 : 0.0;
    return {std::floor(device.x()) + offset, std::floor(device.y()) + offset};
}

void VectorSurface::setPen(double width, Qt::PenCapStyle cap) { setPen(ForeColor(), width, cap); }

void VectorSurface::setPen(std::uint32_t colour, double width, Qt::PenCapStyle cap) {
    QPen pen(Colour(colour), width, Qt::SolidLine, cap, Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

void VectorSurface::flush() {
    for (const Polyline& line : pending_) {
        if (line.points.size() == 1) {
            setPen(line.colour, line.penWidth, Qt::RoundCap);
            painter_.drawPoint(line.points.front());
            markPainted(QRectF(line.points.front(), QSizeF()), line.penWidth);
        } else {
            drawPolyline(line);
        }
    }
    pending_.clear();
    pendingBounds_ = QRectF();
    for (Stroke& stroke : strokes_) stroke.pending = -1;
}

void VectorSurface::drawPolyline(const Polyline& line) {
    const QPen pen(Colour(line.colour), line.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    const QPolygonF& points = line.points;
    // A stroke reaches past its points by a mitred join's length at most, the
    // miter limit in pen widths (a round cap, half a width); a pixel more for the
    // antialiased edge.
    const double reach = std::max(pen.miterLimit(), 0.5) * line.penWidth + 2;
    if (painted_) {
        // Pieces of a few points each, so that the areas follow the curve.
        constexpr qsizetype kPiecePoints = 16;
        for (qsizetype i = 0; i + 1 < points.size(); i += kPiecePoints) {
            const qsizetype count = std::min(kPiecePoints + 1, points.size() - i);
            markPainted(QPolygonF(points.mid(i, count)).boundingRect(), reach);
        }
    }
    const auto byX = [](const QPointF& p, const QPointF& q) { return p.x() < q.x(); };
    // A thin line is drawn by another stroker, which a clip would change; a curve's
    // points run left to right.
    if (!bandedStrokes_ || line.penWidth <= thinLine_ || points.back().x() - points.front().x() <= kStrokeBandPixels ||
        !std::is_sorted(points.begin(), points.end(), byX)) {
        painter_.drawPolyline(points);
        return;
    }
    const QRectF bounds = points.boundingRect();
    const int top = static_cast<int>(std::floor(bounds.top() - reach));
    const int height = static_cast<int>(std::ceil(bounds.bottom() + reach)) - top;
    const int first = static_cast<int>(std::floor((bounds.left() - reach) / kStrokeBandPixels));
    const int last = static_cast<int>(std::floor((bounds.right() + reach) / kStrokeBandPixels));
    for (int band = first; band <= last; ++band) {
        const double left = double(band) * kStrokeBandPixels;
        const double right = left + kStrokeBandPixels;
        // The points from the last one left of the reach to the first one right of
        // it: the segments and joins that can draw in the band, each with both its
        // ends, so that the pieces' own caps stay outside it.
        auto from = std::lower_bound(points.begin(), points.end(), QPointF(left - reach, 0), byX);
        if (from != points.begin()) --from;
        auto to = std::upper_bound(from, points.end(), QPointF(right + reach, 0), byX);
        if (to != points.end()) ++to;
        if (to - from < 2) continue;
        painter_.save();
        painter_.setClipRect(QRect(band * kStrokeBandPixels, top, kStrokeBandPixels, height), Qt::IntersectClip);
        painter_.drawPolyline(&*from, static_cast<int>(to - from));
        painter_.restore();
    }
}

void VectorSurface::markPainted(const QRectF& deviceArea, double margin) {
    if (!painted_) return;
    // Whole pixels, with those an antialiased edge touches.
    painted_->push_back(deviceArea.adjusted(-margin - 2, -margin - 2, margin + 2, margin + 2).toAlignedRect());
}

void VectorSurface::flushUnder(const QRectF& area) {
    if (!pending_.empty() && area.intersects(pendingBounds_)) flush();
}

void VectorSurface::Erase() {
    pending_.clear();
    pendingBounds_ = QRectF();
    strokes_.clear();
    const QRectF chart = chartToDevice_.mapRect(QRectF(0, 0, kWidthPixels, kHeightPixels));
    painter_.fillRect(chart, Colour(kWindowColor));
    markPainted(chart, 0);
}

void VectorSurface::Line(float x1, float y1, float x2, float y2) {
    const double width = penWidth();
    const QPointF from = snapped(toDevice(x1, y1), width);
    const QPointF to = snapped(toDevice(x2, y2), width);
    // The turning-point ticks above the plot do not touch the curves drawn so far,
    // so these stay one polyline each.
    const QRectF covered = QRectF(from, to).normalized().adjusted(-width / 2, -width / 2, width / 2, width / 2);
    flushUnder(covered.adjusted(-1, -1, 1, 1));
    markPainted(covered, width);
    if (from.x() == to.x() || from.y() == to.y()) {
        // The area a square-capped pen covers; on whole device pixels this is the
        // raster's own fast fill, where a stroke would be antialiased edge by edge.
        painter_.fillRect(covered, Colour(ForeColor()));
        return;
    }
    setPen(width, Qt::SquareCap);
    painter_.drawLine(from, to);
}

void VectorSurface::LineFilledBox(float x, float y, float width, float height) {
    // The box reaches half a thin line past its corner points, as the raster's
    // box covers the pixels of its edges.
    const QRectF corners = QRectF(toDevice(x, y), toDevice(x + width, y + height)).normalized();
    const double half = thinLine_ / 2;
    const QRectF box(QPointF(std::round(corners.left() - half), std::round(corners.top() - half)),
                     QPointF(std::round(corners.right() + half), std::round(corners.bottom() + half)));
    flushUnder(box);
    painter_.fillRect(box, Colour(ForeColor()));
    markPainted(box, 0);
}

void VectorSurface::PSet(float x, float y) { CurveDot(x, y, x, y); }

void VectorSurface::CurveDot(float x, float y, double exactX, double exactY) {
    const double width = penWidth();
    Stroke* stroke = nullptr;
    for (Stroke& s : strokes_) {
        if (s.colour == ForeColor() && s.width == DrawWidth()) stroke = &s;
    }
    const QPointF at = chartToDevice_.map(QPointF(exactX / kTwipsPerPixel + 0.5, exactY / kTwipsPerPixel + 0.5));
    const bool continues =
        stroke && x > stroke->x && x - stroke->x <= kTwipsPerPixel && std::fabs(y - stroke->y) <= kMaxStrokeStepTwips;
    if (!stroke) stroke = &strokes_.emplace_back(Stroke{ForeColor(), DrawWidth(), x, y, at, -1});
    if (continues && stroke->pending >= 0) {
        pending_[static_cast<std::size_t>(stroke->pending)].points.append(at);
    } else {
        Polyline line{ForeColor(), width, {}};
        if (continues) line.points.append(stroke->last);
        line.points.append(at);
        stroke->pending = static_cast<int>(pending_.size());
        pending_.push_back(std::move(line));
    }
    const double half = width / 2 + 1;
    pendingBounds_ |= QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half);
    stroke->x = x;
    stroke->y = y;
    stroke->last = at;
}

void VectorSurface::Circle(float x, float y, float radius) {
    flush();
    const double width = penWidth();
    setPen(width, Qt::FlatCap);
    if (FillStyle() == 0) painter_.setBrush(Colour(0));  // the fill colour, black
    const double r = std::fabs(radius) / kTwipsPerPixel * scale_;
    const QPointF centre = snapped(toDevice(x, y), width);
    painter_.drawEllipse(centre, r, r);
    markPainted(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), width);
}

void VectorSurface::DrawText(float x, float y, const std::string& text) {
    flush();
    // The raster's text position: the top-left corner on a whole chart pixel.
    const QPointF baseline(ToPixel(x), ToPixel(y) + ChartFont::Get().ascentPixels);
    painter_.save();
    painter_.setWorldTransform(chartToDevice_);
    painter_.setFont(font_);
    painter_.setPen(Colour(ForeColor()));
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    painter_.drawText(baseline, shown);
    if (painted_) {
        // The glyphs' box, a chart pixel wider each side for their antialiased edges.
        const QRectF box = QFontMetricsF(font_).boundingRect(shown).translated(baseline).adjusted(-1, -1, 1, 1);
        markPainted(chartToDevice_.mapRect(box), 0);
    }
    painter_.restore();
}
