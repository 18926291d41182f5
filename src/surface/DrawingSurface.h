// Chart: the drawing surface that keeps the chart in an image of its own.
//
// Coordinates are twips (1/1440 inch) from the top-left corner, y down; 15 twips
// are one pixel, so the 9375 x 5895 twip chart is a 625 x 393 pixel image. Colours
// are 24-bit numbers of the form 0x00BBGGRR (blue in the high byte). Drawing is
// aliased, so every colour lands on the pixels exactly. The operations keep the
// names of the picture box they stand in for.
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
#include <vector>

class QPainter;

class DrawingSurface {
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

    // A white image, foreground window text, width 1, fill transparent, text at (0, 0).
    DrawingSurface();
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Erases the image to the background colour; text position (0, 0).
    void Cls();
    // Colour (0x00BBGGRR) of every later line, point, circle outline and text.
    void ForeColor(std::uint32_t colour);
    std::uint32_t ForeColor() const;
    // Thickness in pixels (1 or 2) of later lines, points and circle outlines.
    void DrawWidth(int pixels);
    int DrawWidth() const;
    // 0 solid, 1 transparent: whether a later circle is filled with the fill colour (black).
    void FillStyle(int style);
    int FillStyle() const;

    // Line between two absolute points.
    void Line(float x1, float y1, float x2, float y2);
    // Outline of the rectangle from (x, y) to (x + width, y + height).
    void LineBox(float x, float y, float width, float height);
    // The same rectangle filled with the foreground colour.
    void LineFilledBox(float x, float y, float width, float height);
    // A dot as wide as the line width.
    void PSet(float x, float y);
    // Circle outline of the given radius, filled when the fill style is 0.
    void Circle(float x, float y, float radius);

    // Top-left corner of the next text.
    void CurrentX(float x);
    void CurrentY(float y);
    float CurrentX() const;
    float CurrentY() const;
    // Draws a text (UTF-8) at the text position, without a background box, then
    // moves the text position to the start of the next line (x 0, y one line down).
    void Print(const std::string& text);
    // Draws a number as its decimal digits (at most 15 significant, no trailing
    // zeros), preceded by one blank when not negative.
    void Print(double number);

    // The kept image, with every drawing operation so far finished in it.
    const QImage& Image() const;

    // When set, every Print call is appended to log (nullptr stops the recording).
    void setPrintLog(std::vector<PrintedText>* log) { printLog_ = log; }

    // The family the text font resolved to (Liberation Sans stands in for Arial).
    QString fontFamily() const;

    // Pixel of a twip coordinate: round(twips / 15), halves to even.
    static int ToPixel(double twips);
    // 0x00BBGGRR (or one of the two system colours) as an opaque 0xAARRGGBB pixel.
    static std::uint32_t ToRgb(std::uint32_t colour);
    // A number as Print writes it: " 100", "-25", " 0.5", " 123456789012345".
    static std::string FormatNumber(double number);

private:
    void endText() const;
    void stamp(int px, int py, int width, std::uint32_t rgb);
    void fillPixels(int left, int top, int right, int bottom, std::uint32_t rgb);

    mutable QImage image_;
    // The text painter stays open across consecutive Print calls and is ended
    // before any pixel is written directly, or when the image is handed out.
    mutable std::unique_ptr<QPainter> textPainter_;
    std::uint32_t foreColor_ = kWindowTextColor;
    int drawWidth_ = 1;
    int fillStyle_ = 1;
    float currentX_ = 0;
    float currentY_ = 0;
    std::vector<PrintedText>* printLog_ = nullptr;
    std::map<std::string, QStaticText> textCache_;
};
