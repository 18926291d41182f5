#include "ui/ChartPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "surface/RecordingSurface.h"
#include "surface/VectorSurface.h"

namespace {

constexpr double kChartShareOfHeight = 0.6;
constexpr double kListFontPoints = 9;

QFont ListFont(double points, bool bold) {
    QFont font = VectorSurface::TextFont();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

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
    double y = chartArea.bottom() + line;
    painter.setPen(Qt::black);
    painter.setFont(captionFont);
    const double captionHeight = QFontMetricsF(captionFont, &device).lineSpacing();
    painter.drawText(QRectF(chartArea.left(), y, chartArea.width(), captionHeight), Qt::AlignCenter,
                     texts.caption);
    y += captionHeight + line / 2;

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
