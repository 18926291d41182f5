// Small event files built in a temporary folder, and a chart to draw the events on.
#pragma once

#include <sqlite3.h>

#include <QImage>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/DayNumbers.h"
#include "chart/FixedSelection.h"
#include "events/EventDatabase.h"
#include "events/EventKinds.h"
#include "events/EventReads.h"
#include "state/ChartContext.h"
#include "surface/DrawingSurface.h"
#include "tests/support/EventFileFixtures.h"

// Colour 0x00BBGGRR as the surface's image holds it.
inline QRgb ImageColour(std::uint32_t bbggrr) {
    return qRgb(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

inline int Pixel(double twips) { return static_cast<int>(std::nearbyint(twips / DrawingSurface::kTwipsPerPixel)); }

// Columns of the image's row (given in twips) that hold colour.
inline std::vector<int> ColumnsWith(const QImage& image, double yTwips, std::uint32_t bbggrr) {
    std::vector<int> columns;
    const int y = Pixel(yTwips);
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == ImageColour(bbggrr)) columns.push_back(x);
    }
    return columns;
}

// Centre columns of the runs of colour in the image's row (given in twips): one
// entry per mark drawn across that row.
inline std::vector<int> RunCentres(const QImage& image, double yTwips, std::uint32_t bbggrr) {
    std::vector<int> centres;
    const std::vector<int> columns = ColumnsWith(image, yTwips, bbggrr);
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1) ++j;
        centres.push_back((columns[i] + columns[j]) / 2);
        i = j + 1;
    }
    return centres;
}

// One chart with its two event files in a temporary folder.
struct ChartFixture {
    TempFolder folder;
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};
    EventFields fields{};

    // Writes moon.db and planets.db (each with all its tables, then the given
    // rows) and opens them.
    void Open(const std::string& moonRows, const std::string& planetsRows) {
        WriteDatabase(folder / "moon.db", kMoonSchema + moonRows);
        WriteDatabase(folder / "planets.db", kPlanetsSchema + planetsRows);
        OpenEventDatabases(state, folder.str());
    }

    void Select(int year, int month, int day, float tzOffset) {
        selection.year = year;
        selection.month = month;
        selection.day = day;
        state.tzOffset = tzOffset;
    }

    // The geometry that the grid writes for each chart.
    void Intraday() {
        state.chartMode = "H";
        state.columns = 24;
        state.columnWidth = 300;
        state.plotLeft = 1050;
        state.plotWidth = 7200;
    }
    void Monthly() {
        state.chartMode = "D";
        state.columns = static_cast<std::int16_t>(selection.monthLength());
        state.columnWidth = 240;
        state.plotLeft = 900;
        state.plotWidth = static_cast<std::int16_t>(state.columns * 240);
    }
};
