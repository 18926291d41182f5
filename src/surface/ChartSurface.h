// Chart: where the chart is drawn. The picture box's operations in twips, one
// interface for every destination: the exact 625 x 393 raster (DrawingSurface),
// and pages and larger images drawn through a QPainter (VectorSurface).
//
// Coordinates are twips (1/1440 inch) from the top-left corner, y down; 15 twips
// are one pixel of the chart as designed, so the chart is 9375 x 5895 twips or
// 625 x 393 chart pixels. Colours are 24-bit numbers of the form 0x00BBGGRR (blue
// in the high byte).
//
// The drawing state (colour, width, fill style, text position, print log) is kept
// here, so that every destination sees the same state for the same calls. What a
// destination receives is what the drawing code passed, unchanged: the floats in
// twips, in the order they were drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChartSurface {
public:
    static constexpr int kTwipsPerPixel = 15;
    static constexpr int kWidthTwips = 9375;
    static constexpr int kHeightTwips = 5895;
    static constexpr int kWidthPixels = kWidthTwips / kTwipsPerPixel;    // 625
    static constexpr int kHeightPixels = kHeightTwips / kTwipsPerPixel;  // 393

    // The system colours the picture box starts with: window text (drawn black)
    // and window background (drawn white).
    static constexpr std::uint32_t kWindowTextColor = 0x80000008u;
    static constexpr std::uint32_t kWindowColor = 0x80000005u;

    // One Print call, for tests and diagnostics: the text position (twips) and the
    // text as it was drawn (numbers already formatted).
    struct PrintedText {
        float x;
        float y;
        std::string text;
        std::uint32_t colour;
    };

    virtual ~ChartSurface() = default;
    ChartSurface(const ChartSurface&) = delete;
    ChartSurface& operator=(const ChartSurface&) = delete;

    // Erases the picture to the background colour; text position (0, 0).
    void Cls();
    // Colour (0x00BBGGRR) of every later line, point, circle outline and text.
    void ForeColor(std::uint32_t colour) { foreColor_ = colour; }
    std::uint32_t ForeColor() const { return foreColor_; }
    // Thickness in pixels (1 or 2) of later lines, points and circle outlines.
    void DrawWidth(int pixels);
    int DrawWidth() const { return drawWidth_; }
    // 0 solid, 1 transparent: whether a later circle is filled with the fill colour (black).
    void FillStyle(int style) { fillStyle_ = style; }
    int FillStyle() const { return fillStyle_; }

    // Line between two absolute points, both end points included.
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    // Outline of the rectangle from (x, y) to (x + width, y + height): four Lines.
    void LineBox(float x, float y, float width, float height);
    // The same rectangle filled with the foreground colour, all four edges included.
    virtual void LineFilledBox(float x, float y, float width, float height) = 0;
    // A dot as wide as the line width.
    virtual void PSet(float x, float y) = 0;
    // A dot of a curve: PSet(x, y) on the chart's pixels. exactX and exactY (twips)
    // are the same point before it was placed on them (the sample's own moment, the
    // unrounded height); a surface finer than the chart's pixels draws the curve
    // through them, the raster ignores them.
    virtual void CurveDot(float x, float y, double exactX, double exactY) {
        (void)exactX;
        (void)exactY;
        PSet(x, y);
    }
    // Circle outline of the given radius, filled when the fill style is 0.
    virtual void Circle(float x, float y, float radius) = 0;

    // Top-left corner of the next text.
    void CurrentX(float x) { currentX_ = x; }
    void CurrentY(float y) { currentY_ = y; }
    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    // Draws a text (UTF-8) at the text position, without a background box, then
    // moves the text position to the start of the next line (x 0, y one line down).
    void Print(const std::string& text);
    // Draws a number as its decimal digits (at most 15 significant, no trailing
    // zeros), preceded by one blank when not negative.
    void Print(double number);

    // When set, every Print call is appended to log (nullptr stops the recording).
    void setPrintLog(std::vector<PrintedText>* log) { printLog_ = log; }

    // Pixel of a twip coordinate: round(twips / 15), halves to even.
    static int ToPixel(double twips);
    // 0x00BBGGRR (or one of the two system colours) as an opaque 0xAARRGGBB pixel.
    static std::uint32_t ToRgb(std::uint32_t colour);
    // A number as Print writes it: " 100", "-25", " 0.5", " 123456789012345".
    static std::string FormatNumber(double number);

protected:
    ChartSurface() = default;
    // Cls's erasing, before the text position returns to (0, 0).
    virtual void Erase() = 0;
    // Print's drawing: text with its top-left corner at (x, y) twips, in ForeColor.
    virtual void DrawText(float x, float y, const std::string& text) = 0;

private:
    std::uint32_t foreColor_ = kWindowTextColor;
    int drawWidth_ = 1;
    int fillStyle_ = 1;
    float currentX_ = 0;
    float currentY_ = 0;
    std::vector<PrintedText>* printLog_ = nullptr;
};
