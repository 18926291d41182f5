// Shared pieces of the chart tests: a chart over its own surface and selection,
// pixel probes in twips, and small event files built in a temporary folder.
#pragma once

#include <sqlite3.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/FixedSelection.h"
#include "events/EventDatabase.h"
#include "events/EventKinds.h"
#include "state/ChartContext.h"
#include "state/ChartState.h"
#include "surface/DrawingSurface.h"

// The colour (0x00BBGGRR) of the pixel under a twip position.
inline std::uint32_t PixelAt(const QImage& image, double xTwips, double yTwips) {
    const QRgb rgb = image.pixel(DrawingSurface::ToPixel(xTwips), DrawingSurface::ToPixel(yTwips));
    return static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
           (static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

// The colour of pixel (px, py).
inline std::uint32_t PixelColour(const QImage& image, int px, int py) {
    const QRgb rgb = image.pixel(px, py);
    return static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
           (static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// Number of pixels of a colour in the pixel rectangle [left, right] x [top, bottom].
inline int CountColour(const QImage& image, std::uint32_t colour, int left = 0, int top = 0,
                       int right = DrawingSurface::kWidthPixels - 1,
                       int bottom = DrawingSurface::kHeightPixels - 1) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) count += PixelColour(image, x, y) == colour;
    }
    return count;
}

// The pixels of the chart frame (the box at plotLeft, plotTop of plotWidth x
// plotHeight twips), all four edges with the corners once: (x, y) and the colour.
struct FramePixel {
    int x, y;
    std::uint32_t colour;
};
inline std::vector<FramePixel> FramePixels(const QImage& image, const ChartState& s) {
    const int left = DrawingSurface::ToPixel(s.plotLeft);
    const int right = DrawingSurface::ToPixel(s.plotLeft + s.plotWidth);
    const int top = DrawingSurface::ToPixel(s.plotTop);
    const int bottom = DrawingSurface::ToPixel(s.plotTop + s.plotHeight);
    std::vector<FramePixel> pixels;
    for (int x = left; x <= right; ++x) {
        pixels.push_back({x, top, PixelColour(image, x, top)});
        pixels.push_back({x, bottom, PixelColour(image, x, bottom)});
    }
    for (int y = top + 1; y < bottom; ++y) {
        pixels.push_back({left, y, PixelColour(image, left, y)});
        pixels.push_back({right, y, PixelColour(image, right, y)});
    }
    return pixels;
}

// One chart with everything it reads and writes.
struct TestChart {
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};
    std::vector<DrawingSurface::PrintedText> prints;

    TestChart() { surface.setPrintLog(&prints); }

    void monthly(int year, int month, int day = 1) {
        select(year, month, day);
        state.chartMode = "D";
        state.columns = static_cast<std::int16_t>(selection.monthLength());
    }
    void intraday(int year, int month, int day) {
        select(year, month, day);
        state.chartMode = "H";
        state.columns = 24;
    }
    void select(int year, int month, int day) {
        selection.year = year;
        selection.month = month;
        selection.day = day;
    }
    const DrawingSurface::PrintedText* findPrint(const std::string& text) const {
        for (const auto& p : prints) {
            if (p.text == text) return &p;
        }
        return nullptr;
    }
};

// moon.db and planets.db with every table of the data contract, in a temporary
// folder, filled with the rows a test gives.
class EventFiles {
public:
    struct Row {
        std::string kind;   // slot 1
        std::string label;  // slot 2
        double jdUt;        // slots 3 and datetime
    };

    // Every table of each file, as the table of event kinds lists them.
    EventFiles() {
        for (const events::EventTable& t : events::kEventTables)
            create(std::string(events::FileNameOf(t.file)), {std::string(t.table)});
    }
    std::string folder() const { return dir_.path().toStdString(); }

    void add(const std::string& file, const std::string& table, const Row& row) {
        sqlite3* db = nullptr;
        sqlite3_open((folder() + "/" + file).c_str(), &db);
        sqlite3_stmt* st = nullptr;
        const std::string sql = "INSERT INTO " + table + " VALUES (1, ?, ?, ?)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, row.kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, row.label.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, row.jdUt);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

private:
    void create(const std::string& file, const std::vector<std::string>& tables) {
        sqlite3* db = nullptr;
        sqlite3_open((folder() + "/" + file).c_str(), &db);
        for (const auto& t : tables) {
            const std::string sql =
                "CREATE TABLE " + t + " (id INTEGER, kind TEXT, label TEXT, datetime REAL)";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }

    QTemporaryDir dir_;
};
