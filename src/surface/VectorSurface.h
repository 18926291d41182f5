// Chart: the chart drawn through a QPainter, on any paint device: an SVG or PDF
// page, a printer, an image larger than the chart's 625 x 393 pixels.
//
// The painter's transform, as it stands when the surface is made, places the
// chart: its logical coordinates are chart pixels (twips / 15) from the chart's
// top-left corner. A twip position t is the centre of the chart pixel the raster
// would fill, t / 15 + 1/2.
//
// Lines, box edges and circle outlines are drawn at the device's resolution:
// a line of width 1 is thinLine device units wide (one device pixel on an image,
// one chart pixel on a page), each further unit of width adds one chart pixel.
// Straight lines and boxes are placed on whole device pixels as the raster places
// them on chart pixels, so thin lines stay crisp (and are filled as rectangles). The curves' dots are joined
// into strokes: a dot in the colour and width of the dot one chart pixel to its
// left continues that stroke. A stroke runs through the dots' exact points (the
// sample's moment, the unrounded height) and is drawn as one polyline, so that
// its joints neither bead nor step (mitred: the phase curve's turns stay sharp
// as on the raster); the polylines are drawn, in the order their
// strokes began, before any later operation that could overlap them (on an image,
// a wide one in bands of columns, which is quicker and sets the same pixels). Text is
// real text in Liberation Sans at the raster's text positions.
#pragma once

#include <QFont>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <vector>

#include "surface/ChartSurface.h"

class QPainter;

class VectorSurface final : public ChartSurface {
public:
    // painter must be active and outlive the surface; its state is restored when
    // the surface is destroyed.
    VectorSurface(QPainter& painter, double thinLine);
    ~VectorSurface() override;

    void Line(float x1, float y1, float x2, float y2) override;
    void LineFilledBox(float x, float y, float width, float height) override;
    void PSet(float x, float y) override;
    void CurveDot(float x, float y, double exactX, double exactY) override;
    void Circle(float x, float y, float radius) override;

    // Draws the strokes not yet drawn; the destructor does it too.
    void flush();

    // When set, the surface adds to painted the device rectangles it paints in:
    // every pixel it sets from then on lies in one of them (nullptr stops it).
    void setPaintedAreas(std::vector<QRect>* painted) { painted_ = painted; }

    // The font of the texts: the raster's family at 11 chart pixels, unhinted.
    static QFont TextFont();

protected:
    void Erase() override;
    void DrawText(float x, float y, const std::string& text) override;

private:
    // The last dot of one stroke of the curves: x and y on the chart's pixels
    // (which dot continues it), last where it is drawn.
    struct Stroke {
        std::uint32_t colour;
        int width;
        float x, y;
        QPointF last;
        int pending;  // its polyline in pending_, or -1
    };
    // A piece of a stroke not yet drawn.
    struct Polyline {
        std::uint32_t colour;
        double penWidth;
        QPolygonF points;
    };

    QPointF toDevice(float x, float y) const;
    double penWidth() const;
    // Centre of a stroke penWidth wide, on the device pixel grid.
    QPointF snapped(QPointF device, double width) const;
    void setPen(double width, Qt::PenCapStyle cap);
    void setPen(std::uint32_t colour, double width, Qt::PenCapStyle cap);
    // Draws the pending strokes first when a drawing over area (device units)
    // could overlap them.
    void flushUnder(const QRectF& area);
    // Adds deviceArea, widened by margin (device units) and its antialiased edge,
    // to the painted areas.
    void markPainted(const QRectF& deviceArea, double margin);
    // Draws a pending polyline of two or more points, on a raster device a wide
    // one band of columns at a time.
    void drawPolyline(const Polyline& line);

    QPainter& painter_;
    QTransform chartToDevice_;
    double scale_;  // device units per chart pixel
    double thinLine_;
    QFont font_;
    std::vector<Stroke> strokes_;
    std::vector<Polyline> pending_;
    QRectF pendingBounds_;  // device units, pens included
    bool bandedStrokes_;    // drawing on Qt's raster engine (an image)
    std::vector<QRect>* painted_ = nullptr;
};
