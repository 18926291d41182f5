#include "surface/ChartDocuments.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "surface/DrawingSurface.h"
#include "surface/VectorSurface.h"

namespace {

const QSize kChartSize(ChartSurface::kWidthPixels, ChartSurface::kHeightPixels);
// The chart's pixels are the screen's pixels at 96 dots per inch.
constexpr int kChartDotsPerInch = 96;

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

bool IsRasterFormat(ChartFormat format) {
    return format == ChartFormat::Bitmap || format == ChartFormat::Png;
}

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

QByteArray ChartSvg(const ChartDrawing& draw, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(kChartSize);
    svg.setViewBox(QRect(QPoint(0, 0), kChartSize));
    svg.setResolution(kChartDotsPerInch);
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("Selwick chart"));
    {
        QPainter painter(&svg);
        VectorSurface surface(painter, 1.0);
        draw(surface);
    }
    return bytes;
}

QByteArray ChartPdf(const ChartDrawing& draw, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Selwick"));
        pdf.setResolution(kChartDotsPerInch);
        const QSizeF inches = QSizeF(kChartSize) / kChartDotsPerInch;
        pdf.setPageSize(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        VectorSurface surface(painter, 1.0);
        draw(surface);
    }
    return bytes;
}

QByteArray ChartFileContents(ChartFormat format, const ChartDrawing& draw, int scale,
                             const QString& title) {
    switch (format) {
    case ChartFormat::Svg: return ChartSvg(draw, title);
    case ChartFormat::Pdf: return ChartPdf(draw, title);
    case ChartFormat::Bitmap:
    case ChartFormat::Png: break;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ChartImage(draw, scale).save(&buffer, format == ChartFormat::Bitmap ? "BMP" : "PNG");
    return bytes;
}
