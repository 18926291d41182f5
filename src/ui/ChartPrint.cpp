#include "ui/ChartPrint.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "state/ChartPalette.h"
#include "surface/RecordingSurface.h"
#include "surface/VectorSurface.h"

namespace {

constexpr double kChartShareOfHeight = 0.6;
constexpr double kListFontPoints = 9;

// The legend, as the window's: each curve's colours (the phase curve's two main
// bands) and whether it is drawn thick.
const struct {
    const char* text;
    std::uint32_t colours[2];
    int colourCount;
    bool thick;
} kLegend[] = {{"Lunar Phase", {chart::kGreen, chart::kRed}, 2, true},
               {"Distance", {chart::kCyan, 0}, 1, true},
               {"Declination", {chart::kMagenta, 0}, 1, false},
               {"Latitude", {chart::kBlue, 0}, 1, false},
               {"Altitude", {chart::kOrange, 0}, 1, true}};
// The altitude's entry is the last, shown only when the chart draws that curve.
constexpr std::size_t kCurvesWithoutAltitude = 4;

// Draws the legend in one row centred on centreX, its text's top at y; returns its
// height.
double DrawLegend(QPainter& painter, const QFont& font, double centreX, double y, bool altitude) {
    const QFontMetricsF metrics(font, painter.device());
    const double swatch = 2 * metrics.height();
    const double gap = metrics.averageCharWidth();
    const std::size_t count = altitude ? std::size(kLegend) : kCurvesWithoutAltitude;
    double total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += swatch + gap + metrics.horizontalAdvance(QString::fromUtf8(kLegend[i].text)) + 3 * gap;
    total -= 3 * gap;
    double x = centreX - total / 2;
    const double middle = y + metrics.height() / 2;
    painter.setFont(font);
    for (std::size_t index = 0; index < count; ++index) {
        const auto& entry = kLegend[index];
        const double thickness = metrics.height() / (entry.thick ? 4 : 8);
        const double part = swatch / entry.colourCount;
        for (int i = 0; i < entry.colourCount; ++i) {
            painter.fillRect(QRectF(x + i * part, middle - thickness / 2, part, thickness),
                             QColor::fromRgb(ChartSurface::ToRgb(entry.colours[i])));
        }
        x += swatch + gap;
        const QString text = QString::fromUtf8(entry.text);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x, y, metrics.horizontalAdvance(text) + gap, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 3 * gap;
    }
    return metrics.lineSpacing();
}

QFont ListFont(double points, bool bold) {
    QFont font = VectorSurface::TextFont();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

QString ZoneAndPlaceLine(const QString& zone, const QString& place) {
    QStringList parts;
    if (!zone.isEmpty()) parts << QStringLiteral("Time zone: ") + zone;
    if (!place.isEmpty()) parts << QStringLiteral("Place: ") + place;
    return parts.join(QStringLiteral("   "));
}

bool PrintChartPage(QPagedPaintDevice& device, const RecordingSurface& chart, const DayListTexts& texts) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Painter units are the device's pixels, the origin at the printable area's corner.
    const QRectF page(0, 0, device.width(), device.height());
    const double chartWidthFor = page.width() / ChartSurface::kWidthPixels;
    const double chartHeightFor = page.height() * kChartShareOfHeight / ChartSurface::kHeightPixels;
    const double scale = std::min(chartWidthFor, chartHeightFor);
    const QRectF chartArea((page.width() - ChartSurface::kWidthPixels * scale) / 2, 0,
                           ChartSurface::kWidthPixels * scale, ChartSurface::kHeightPixels * scale);
    {
        painter.save();
        painter.translate(chartArea.topLeft());
        painter.scale(scale, scale);
        // On paper a thin line is one chart pixel, not one printer dot.
        VectorSurface surface(painter, scale);
        chart.replay(surface);
        painter.restore();
    }

    const QFont captionFont = ListFont(kListFontPoints + 2, true);
    const QFont titleFont = ListFont(kListFontPoints, true);
    const QFont listFont = ListFont(kListFontPoints, false);
    const double line = QFontMetricsF(listFont, &device).lineSpacing();
    double y = chartArea.bottom() + line / 2;
    y += DrawLegend(painter, listFont, chartArea.center().x(), y, texts.altitude) + line / 2;
    painter.setPen(Qt::black);
    painter.setFont(captionFont);
    const double captionHeight = QFontMetricsF(captionFont, &device).lineSpacing();
    painter.drawText(QRectF(chartArea.left(), y, chartArea.width(), captionHeight), Qt::AlignCenter,
                     texts.caption);
    y += captionHeight;
    if (const QString where = ZoneAndPlaceLine(texts.zone, texts.place); !where.isEmpty()) {
        painter.setFont(listFont);
        painter.drawText(QRectF(chartArea.left(), y, chartArea.width(), line), Qt::AlignCenter, where);
        y += line;
    }
    y += line / 2;

    const double gap = line;
    const double columnWidth = (chartArea.width() - gap) / 2;
    const struct {
        QString title;
        const QString& text;
        double left;
    } columns[] = {{QStringLiteral("Lunar Cycles"), texts.lunar, chartArea.left()},
                   {QStringLiteral("Planetary Extremes"), texts.planetary,
                    chartArea.left() + columnWidth + gap}};
    const double titleHeight = QFontMetricsF(titleFont, &device).lineSpacing();
    for (const auto& column : columns) {
        painter.setFont(titleFont);
        painter.drawText(QRectF(column.left, y, columnWidth, titleHeight), Qt::AlignCenter, column.title);
        painter.setFont(listFont);
        painter.drawText(QRectF(column.left, y + titleHeight + line / 4, columnWidth, page.bottom() - y),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, column.text);
    }
    return painter.end();
}
