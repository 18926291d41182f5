// Chart: the chart as a file's contents, in the formats it is saved in. The
// drawing is a function that draws the whole chart on the surface it is given,
// once; each format chooses that surface.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class ChartSurface;

using ChartDrawing = std::function<void(ChartSurface&)>;

enum class ChartFormat { Bitmap, Png, Svg, Pdf };

// The format named by a file name's extension (.bmp, .png, .svg, .pdf, any case),
// or nothing.
std::optional<ChartFormat> ChartFormatOfName(const QString& fileName);
// Whether the format is made of pixels (and so has a scale).
bool IsRasterFormat(ChartFormat format);

// The chart as an image scale times as wide and high (1 to 8). At scale 1 it is
// the exact raster; larger images are drawn at their own resolution.
QImage ChartImage(const ChartDrawing& draw, int scale);
// The chart as an SVG drawing of 625 x 393 pixels, with real text. A note, when
// given, is one more line of text centred under the chart, and the drawing is
// that much taller.
QByteArray ChartSvg(const ChartDrawing& draw, const QString& title, const QString& note = QString());
// The chart as a one-page PDF the chart's size (6.51 x 4.09 inches), with real
// text; a note as for ChartSvg, the page that much taller.
QByteArray ChartPdf(const ChartDrawing& draw, const QString& title, const QString& note = QString());
// The file's contents in any of the formats; scale applies to the raster formats,
// the note to the drawings (SVG and PDF) alone.
QByteArray ChartFileContents(ChartFormat format, const ChartDrawing& draw, int scale, const QString& title,
                             const QString& note = QString());
