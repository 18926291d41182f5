// Chart: the drawing surface that keeps the chart in an image of its own, the
// exact raster of the chart as designed.
//
// The 9375 x 5895 twip chart is a 625 x 393 pixel image. Drawing is aliased, so
// every colour lands on the pixels exactly.
//
// Twips to pixels: a coordinate t lands on pixel round(t / 15), halves to even
// (twip 600 is pixel 40; whole twips never fall on a half). A point of a line,
// box edge, dot or circle outline drawn with width w covers the w x w pixels from
// p - w / 2 to p - w / 2 + w - 1 on each axis: width 1 covers pixel p alone, width
// 2 covers p - 1 and p. Lines include both end points; filled boxes include all
// four edges. Text is drawn with its top-left corner at the text position's pixel.
#pragma once

#include <QImage>
#include <QStaticText>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "surface/ChartSurface.h"

class QPainter;

class DrawingSurface final : public ChartSurface {
public:
    // A white image, foreground window text, width 1, fill transparent, text at (0, 0).
    DrawingSurface();
    ~DrawingSurface() override;

    void Line(float x1, float y1, float x2, float y2) override;
    void LineFilledBox(float x, float y, float width, float height) override;
    void PSet(float x, float y) override;
    void Circle(float x, float y, float radius) override;

    // The kept image, with every drawing operation so far finished in it.
    const QImage& Image() const;

    // The family the text font resolved to (Liberation Sans stands in for Arial).
    QString fontFamily() const;

protected:
    void Erase() override;
    void DrawText(float x, float y, const std::string& text) override;

private:
    void endText() const;
    void stamp(int px, int py, int width, std::uint32_t rgb);
    void fillPixels(int left, int top, int right, int bottom, std::uint32_t rgb);

    mutable QImage image_;
    // The text painter stays open across consecutive Print calls and is ended
    // before any pixel is written directly, or when the image is handed out.
    mutable std::unique_ptr<QPainter> textPainter_;
    std::map<std::string, QStaticText> textCache_;
};
