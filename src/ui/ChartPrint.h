// Main window: the printed page. The chart as a drawing, fitted to the page's
// width (or to three fifths of its height, whichever is smaller), and below it
// the legend of the curves, the date caption, the time zone ("Time zone: ...") and
// the day's two lists side by side under their titles.
#pragma once

#include <QString>

class QPagedPaintDevice;
class RecordingSurface;

struct DayListTexts {
    QString caption;    // Label5: "8 April 2010"
    QString lunar;      // Text1
    QString planetary;  // Text2
    QString zone;       // the time-zone list's item as shown: "+1 (CET)", "Europe/Berlin"
};

// Draws the page on device, a printer or a PDF writer, in its printable area.
// Returns false when the device cannot be painted on.
bool PrintChartPage(QPagedPaintDevice& device, const RecordingSurface& chart, const DayListTexts& texts);
