#include "surface/ChartDocuments.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "surface/ChartFont.h"
#include "surface/DrawingSurface.h"
#include "surface/VectorSurface.h"

namespace {

const QSize kChartSize(ChartSurface::kWidthPixels, ChartSurface::kHeightPixels);
// The chart's pixels are the screen's pixels at 96 dots per inch.
constexpr int kChartDotsPerInch = 96;

// The note's line under the chart: the chart's text font, a blank margin above
// and below it.
int NoteHeightPixels(const QString& note) {
    if (note.isEmpty()) return 0;
    return 2 * ChartFont::Get().lineHeightPixels;
}

// The drawing's size: the chart's, and the note's line under it.
QSize PageSize(const QString& note) { return kChartSize + QSize(0, NoteHeightPixels(note)); }

// Draws the chart, then the note centred under it, in chart pixels.
void DrawChartAndNote(QPainter& painter, const ChartDrawing& draw, const QString& note) {
    {
        VectorSurface surface(painter, 1.0);
        draw(surface);
    }
    if (note.isEmpty()) return;
    painter.setFont(VectorSurface::TextFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, kChartSize.height(), kChartSize.width(), NoteHeightPixels(note)), Qt::AlignCenter, note);
}

}  // namespace

std::optional<ChartFormat> ChartFormatOfName(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.completeBaseName().isEmpty() && info.fileName().startsWith(QLatin1Char('.')))
        return std::nullopt;  // ".png" is a name without extension
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("bmp")) return ChartFormat::Bitmap;
    if (suffix == QLatin1String("png")) return ChartFormat::Png;
    if (suffix == QLatin1String("svg")) return ChartFormat::Svg;
    if (suffix == QLatin1String("pdf")) return ChartFormat::Pdf;
    return std::nullopt;
}

bool IsRasterFormat(ChartFormat format) { return format == ChartFormat::Bitmap || format == ChartFormat::Png; }

QImage ChartImage(const ChartDrawing& draw, int scale) {
    if (scale == 1) {
        DrawingSurface surface;
        draw(surface);
        return surface.Image();
    }
    QImage image(kChartSize * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        VectorSurface surface(painter, 1.0);
        draw(surface);
    }
    return image;
}

QByteArray ChartSvg(const ChartDrawing& draw, const QString& title, const QString& note) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(PageSize(note));
    svg.setViewBox(QRect(QPoint(0, 0), PageSize(note)));
    svg.setResolution(kChartDotsPerInch);
    svg.setTitle(title);
    svg.setDescription(note.isEmpty() ? QStringLiteral("Selwick chart") : QStringLiteral("Selwick chart; ") + note);
    {
        QPainter painter(&svg);
        DrawChartAndNote(painter, draw, note);
    }
    return bytes;
}

QByteArray ChartPdf(const ChartDrawing& draw, const QString& title, const QString& note) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Selwick"));
        pdf.setResolution(kChartDotsPerInch);
        const QSizeF inches = QSizeF(PageSize(note)) / kChartDotsPerInch;
        pdf.setPageSize(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        DrawChartAndNote(painter, draw, note);
    }
    return bytes;
}

QByteArray ChartFileContents(ChartFormat format, const ChartDrawing& draw, int scale, const QString& title,
                             const QString& note) {
    switch (format) {
    case ChartFormat::Svg: return ChartSvg(draw, title, note);
    case ChartFormat::Pdf: return ChartPdf(draw, title, note);
    case ChartFormat::Bitmap:
    case ChartFormat::Png: break;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ChartImage(draw, scale).save(&buffer, format == ChartFormat::Bitmap ? "BMP" : "PNG");
    return bytes;
}
