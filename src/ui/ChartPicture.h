// Main window: the chart picture box Picture9. At the chart's designed size (625 x
// 393 pixels) on a screen of device pixel ratio 1 it paints the chart surface's
// kept image 1:1. At any other size, or on a screen with more device pixels than
// logical ones, it draws the kept picture again at the device's resolution: thin
// lines stay one device pixel wide, text and thick curves grow with the chart.
// The picture's background (frame, grid, labels, shading: everything before its
// first curve) is drawn once into an image of its own and kept while the
// operations that drew it and the size stay the same; each new picture starts
// from it, with only the areas the last picture painted over put back, and a
// picture that draws exactly what the last one drew is not drawn again at all.
// Mouse presses are reported in the chart's twips whatever the size.
// The picture box has no double-click handler: a double-click is the press it
// began with and nothing more.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "surface/RecordingSurface.h"

class DrawingSurface;

class ChartPicture final : public QWidget {
    Q_OBJECT
public:
    // surface and picture must outlive the widget; the surface's image is 625 x 393
    // pixels, picture keeps the operations that drew it. The widget starts at that
    // size and is never made smaller.
    ChartPicture(const DrawingSurface& surface, const RecordingSurface& picture, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The largest size of the chart's proportions (625 : 393) that fits in
    // available, each side rounded to whole pixels; never below 625 x 393.
    static QSize FittedSize(QSize available);

    // Logical pixels per chart pixel: the widget's width / 625 (1 as designed).
    double chartScale() const;
    // A position on the widget (logical pixels) in the chart's twips (15 to a
    // chart pixel) from its top-left corner.
    QPointF twipsAt(QPointF position) const;

    // The chart as painted at device pixel ratio ratio and the widget's size: the
    // surface's image itself at the designed size and ratio 1, else the picture
    // drawn on an image of the device's pixels (kept until what the picture draws,
    // the size or the ratio changes).
    const QImage& imageAt(qreal ratio);
    // How often the background image and the whole image have been drawn, for tests.
    struct DrawCounts {
        int backgrounds = 0;
        int pictures = 0;
    };
    DrawCounts drawCounts() const { return drawCounts_; }

signals:
    // Any mouse button pressed over the picture; x and y are twips (15 to a pixel)
    // from the picture's top-left corner.
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float xTwips, float yTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const DrawingSurface& surface_;
    const RecordingSurface& picture_;
    // Draws the picture's background operations on background_ at scale (device
    // pixels per chart pixel) unless it holds them at that scale already; true
    // when it drew them.
    bool drawBackground(double scale, QSize size);

    QImage sharp_;
    std::uint64_t sharpGeneration_ = 0;
    double sharpScale_ = 0;                                     // device pixels per chart pixel of sharp_
    std::vector<RecordingSurface::Operation> sharpOperations_;  // what sharp_ shows
    // sharp_ is background_ with only the areas in sharpPainted_ painted over.
    bool sharpOnBackground_ = false;
    std::vector<QRect> sharpPainted_;
    QImage background_;
    double backgroundScale_ = 0;
    std::vector<RecordingSurface::Operation> backgroundOperations_;  // what background_ shows
    DrawCounts drawCounts_;
};
