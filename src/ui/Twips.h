// Main window: placing controls given in twips, and colours given as 0x00BBGGRR.
//
// The window's positions and sizes are twips (1/1440 inch); at 96 dots per inch
// 15 twips are one pixel, and every position used divides evenly.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <cstdint>

constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// A colour of the form 0x00BBGGRR: red in the low byte, blue in the high byte.
inline QColor VbColour(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The controls' font: a sans serif of 11 pixels, the size of an 8 pt font at 96
// dots per inch, so that captions fit 17-pixel labels on any screen setting.
inline QFont ControlFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

inline void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

inline void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
