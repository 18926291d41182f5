// Main window: the printed page. The chart as a drawing, fitted to the page's
// width (or to three fifths of its height, whichever is smaller), and below it
// the legend of the curves, the date caption, the time zone ("Time zone: ...",
// with the place beside it when one is set) and the day's two lists side by side
// under their titles.
#pragma once

#include <QString>

class QPagedPaintDevice;
class RecordingSurface;

struct DayListTexts {
    QString caption;    // Label5: "8 April 2010"
    QString lunar;      // Text1
    QString planetary;  // Text2
    QString zone;       // the time-zone list's item as shown: "+1 (CET)", "Europe/Berlin"
    QString place;      // the place the rise and set times are for, or empty for none
    bool altitude = false;  // the chart draws the altitude curve: the legend names it
};

// The line under the chart that says when and where: "Time zone: Europe/Berlin",
// and with a place "Time zone: Europe/Berlin   Place: 52°31.2'N 13°24.3'E".
// Empty when both are.
QString ZoneAndPlaceLine(const QString& zone, const QString& place);

// Draws the page on device, a printer or a PDF writer, in its printable area.
// Returns false when the device cannot be painted on.
bool PrintChartPage(QPagedPaintDevice& device, const RecordingSurface& chart, const DayListTexts& texts);
