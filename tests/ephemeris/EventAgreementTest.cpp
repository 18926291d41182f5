// Curves that agree with the lists: with the curves from the ephemeris, the
// chart's turning points fall where moon.db puts the events, for a spread of
// events from 1900 to 2100 (time zone 0).
//
// The turning point is found as the tick tracker finds it: its tick stands at the
// first sample whose value has turned back, one sample after the sample holding the
// extreme value. For a smooth extreme that sample is the one nearest the extreme,
// so it must lie within half a sample interval of the listed time (and the tick
// half a sample to one and a half samples after it). Intraday samples lie 3 minutes
// apart; monthly samples lie on whole hours, 1 or 2 hours apart (16 a day, the
// hour rounded).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "chart/ChartSamples.h"
#include "chart/FixedSelection.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "state/ChartContext.h"
#include "surface/DrawingSurface.h"

namespace {

using Tick = chart::TurningPointTracker::Tick;

constexpr double kSecondsPerDay = 86400;
constexpr double kFirstJd = 2415020.5;  // 1900-01-01 0h UT
constexpr double kEndJd = 2488434.5;    // 2101-01-01 0h UT
constexpr int kEventsPerTable = 60;

enum class Quantity { Phase,
                      Distance,
                      Declination,
                      Latitude };

struct Event {
    std::string table;
    std::string kind;
    double jdUt = 0;
    Quantity quantity = Quantity::Phase;
    Tick tick = Tick::None;  // AfterMaximum or AfterMinimum
};

struct CivilDay {
    int year, month, day;
    double secondsIntoDay;
};

CivilDay CivilOf(double jdUt) {
    const double days = jdUt - 2440587.5;  // from 1970-01-01
    const long whole = static_cast<long>(std::floor(days));
    const long z = whole + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day, (days - static_cast<double>(whole)) * kSecondsPerDay};
}

// Every kEventsPerTable-th part of each moon.db table over 1900..2100, each table
// starting at another offset; an event too close to the start of its day or month
// for a chart of that day or month to have passed two samples gives way to the
// next row.
std::vector<Event> SampleEvents(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    const struct {
        const char* table;
        Quantity quantity;
        const char* maximumKind;
    } tables[] = {{"fullnew", Quantity::Phase, "N"},
                  {"distance", Quantity::Distance, "A"},
                  {"declination", Quantity::Declination, "N"},
                  {"latitude", Quantity::Latitude, "N"}};
    std::vector<Event> events;
    int offset = 0;
    for (const auto& t : tables) {
        std::vector<Event> rows;
        const std::string sql =
            std::string("SELECT kind, datetime FROM ") + t.table + " WHERE datetime >= ? AND datetime < ? ORDER BY datetime";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        sqlite3_bind_double(st, 1, kFirstJd);
        sqlite3_bind_double(st, 2, kEndJd);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Event e;
            e.table = t.table;
            e.kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            e.jdUt = sqlite3_column_double(st, 1);
            e.quantity = t.quantity;
            e.tick = e.kind == t.maximumKind ? Tick::AfterMaximum : Tick::AfterMinimum;
            rows.push_back(e);
        }
        sqlite3_finalize(st);
        if (rows.empty()) continue;
        const std::size_t step = std::max<std::size_t>(1, rows.size() / kEventsPerTable);
        for (std::size_t i = static_cast<std::size_t>(offset) * step / 4; i < rows.size(); i += step) {
            std::size_t j = i;
            while (j < rows.size()) {
                const CivilDay c = CivilOf(rows[j].jdUt);
                const bool earlyInDay = c.secondsIntoDay < 10 * 60;
                const bool earlyInMonth = c.day == 1 && c.secondsIntoDay < 4 * 3600;
                if (!earlyInDay && !earlyInMonth) break;
                ++j;
            }
            if (j < rows.size()) events.push_back(rows[j]);
        }
        ++offset;
    }
    sqlite3_close(db);
    return events;
}

double ValueOf(const ChartSample& sample, Quantity q) {
    switch (q) {
    case Quantity::Phase: return sample.phaseValue;
    case Quantity::Distance: return sample.distanceValue;
    case Quantity::Declination: return sample.declinationValue;
    case Quantity::Latitude: return sample.latitudeValue;
    }
    return 0;
}

struct TickAt {
    Tick kind;
    double jdUt;         // the tick's sample
    double extremeJdUt;  // the sample before it, which holds the extreme value
    double earlierJdUt;  // the sample before that
};

// The chart of the selection, sampled with the ephemeris source; the ticks of
// each quantity as TurningPointTracker gives them.
class EphemerisChart {
public:
    explicit EphemerisChart(std::shared_ptr<const PositionSource> source) {
        state_.positionSource = std::move(source);
        state_.tzOffset = 0;
    }

    std::map<Quantity, std::vector<TickAt>> ticks(bool intraday, const CivilDay& day) {
        selection_.year = day.year;
        selection_.month = day.month;
        selection_.day = day.day;
        state_.chartMode = intraday ? "H" : "D";
        state_.columns = static_cast<std::int16_t>(intraday ? 24 : selection_.monthLength());
        DrawChartGrid(chart_);
        std::map<Quantity, chart::TurningPointTracker> trackers;
        std::map<Quantity, std::vector<TickAt>> result;
        double previousJd = 0, earlierJd = 0;
        SampleChart(state_, selection_, [&](const ChartSample& sample) {
            const double jd = state_.dayNumber + 2451543.5;
            for (Quantity q : {Quantity::Phase, Quantity::Distance, Quantity::Declination, Quantity::Latitude}) {
                const Tick t = trackers[q].step(sample.index, ValueOf(sample, q));
                if (t != Tick::None) result[q].push_back({t, jd, previousJd, earlierJd});
            }
            earlierJd = previousJd;
            previousJd = jd;
        });
        return result;
    }

private:
    ChartState state_;
    DrawingSurface surface_;
    FixedSelection selection_;
    TextCapture texts_;
    ChartContext chart_{state_, surface_, selection_, texts_};
};

// The tick of the event's kind nearest to it, if the chart has one.
std::optional<TickAt> Nearest(const std::map<Quantity, std::vector<TickAt>>& ticks, const Event& e) {
    std::optional<TickAt> best;
    const auto found = ticks.find(e.quantity);
    if (found == ticks.end()) return best;
    for (const TickAt& t : found->second) {
        if (t.kind != e.tick) continue;
        if (!best || std::fabs(t.jdUt - e.jdUt) < std::fabs(best->jdUt - e.jdUt)) best = t;
    }
    return best;
}

TEST(EphemerisCurves, TurningPointsAgreeWithTheListedEvents) {
    const std::string folder = ephemeris::kDefaultEphemerisDir;
    if (!ephemeris::EphemerisFilesProblem(folder).empty())
        GTEST_SKIP() << "no ephemeris files in " << folder << " (Debian package swe-basic-data)";
    const std::string moonDb = std::string(SELWICK_BIN_DIR) + "/moon.db";
    if (!QFile::exists(QString::fromStdString(moonDb)))
        GTEST_SKIP() << "no generated " << moonDb << " (build target selwick_event_files)";

    const std::vector<Event> events = SampleEvents(moonDb);
    std::map<std::string, bool> days;
    for (const Event& e : events) {
        const CivilDay c = CivilOf(e.jdUt);
        days[std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day)] = true;
    }
    ASSERT_GE(days.size(), 200U);

    EphemerisChart chart(std::make_shared<const ephemeris::EphemerisPositionSource>(folder));
    struct Worst {
        double seconds = 0;      // extreme sample minus listed time
        double tickSeconds = 0;  // tick minus listed time
        double margin = 1e9;     // seconds to spare within half the interval
        std::string what;
    };
    // The extreme sample's distance from the event, against half of the sample
    // interval on the event's side of it; the event's time is rounded to the second.
    auto check = [](const TickAt& t, const Event& e, Worst& worst, const std::string& what) {
        const double seconds = (t.extremeJdUt - e.jdUt) * kSecondsPerDay;
        const double interval = (seconds > 0 ? t.extremeJdUt - t.earlierJdUt : t.jdUt - t.extremeJdUt) * kSecondsPerDay;
        const double margin = interval / 2 + 0.5 - std::fabs(seconds);
        EXPECT_GE(margin, 0) << what << ": extreme sample " << seconds << " s from the listed time, interval "
                             << interval << " s";
        if (margin < worst.margin) worst = {seconds, (t.jdUt - e.jdUt) * kSecondsPerDay, margin, what};
    };
    Worst intraday, monthly;
    double intradayTickMax = 0, monthlyTickMax = 0;
    for (const Event& e : events) {
        const CivilDay day = CivilOf(e.jdUt);
        const std::string what = e.table + " " + e.kind + " " + std::to_string(day.year) + "-" +
                                 std::to_string(day.month) + "-" + std::to_string(day.day) + " +" +
                                 std::to_string(static_cast<long>(day.secondsIntoDay)) + " s";

        const std::optional<TickAt> h = Nearest(chart.ticks(true, day), e);
        ASSERT_TRUE(h) << "no intraday turning for " << what;
        check(*h, e, intraday, what);
        intradayTickMax = std::max(intradayTickMax, std::fabs(h->jdUt - e.jdUt) * kSecondsPerDay);

        const std::optional<TickAt> m = Nearest(chart.ticks(false, day), e);
        ASSERT_TRUE(m) << "no monthly tick for " << what;
        check(*m, e, monthly, what);
        monthlyTickMax = std::max(monthlyTickMax, std::fabs(m->jdUt - e.jdUt) * kSecondsPerDay);
    }
    std::printf(
        "%zu events on %zu days\n"
        "intraday: worst extreme sample %+.1f s from the listed time (%s), %.1f s inside half "
        "its interval; ticks up to %.0f s after the listed time\n"
        "monthly: worst extreme sample %+.1f s from the listed time (%s), %.1f s inside half "
        "its interval; ticks up to %.0f s after the listed time\n",
        events.size(), days.size(), intraday.seconds, intraday.what.c_str(), intraday.margin,
        intradayTickMax, monthly.seconds, monthly.what.c_str(), monthly.margin, monthlyTickMax);
}

}  // namespace
