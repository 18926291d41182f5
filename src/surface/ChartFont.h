// Chart: the text font of every surface. Arial 8.25 point at 96 dots per inch is
// 11 pixels; fontconfig resolves Arial to its metric twin Liberation Sans where
// Arial is not installed.
#pragma once

#include <QFont>

struct ChartFont {
    QFont font;            // aliased and fully hinted: the raster's glyphs
    int ascentPixels;      // of that font, in whole pixels
    int lineHeightPixels;  // Print's step down to the next line

    // Built on first use: a QFont needs the QGuiApplication, the surfaces do not.
    static const ChartFont& Get();
};
