// Local time: where the offset between a local clock and Universal Time comes from.
//
// The chart, the lists and selwick-cli ask one question of one interface: what
// offset holds at a local civil moment, or at an instant, and how long the local
// day is. FixedOffsetClock answers with the chosen whole-hour (or +5:30) offset of
// ChartState::tzOffset, exactly as that offset has always been applied: the float
// is widened to double and nothing else happens to it. A named time zone (src/zones)
// answers from the system's time-zone database, with daylight saving.
//
// Offsets are hours east of UT as doubles; instants are Julian dates on UT.
#pragma once

#include <cmath>
#include <memory>
#include <string>

struct ChartState;

class LocalClock {
public:
    virtual ~LocalClock() = default;

    /// Hours east of UT to subtract from the local civil moment held in state
    /// (year, month, day, hour, minute; hour and minute may run past their usual
    /// ranges) to reach Universal Time. A moment that the local clock skipped
    /// (the hour of a spring change) is taken as the instant of the change; one it
    /// showed twice (an autumn change) as its first showing.
    virtual double OffsetAtLocal(const ChartState& state) const = 0;

    /// Hours east of UT in force at the instant jdUt.
    virtual double OffsetAtUt(const ChartState& state, double jdUt) const = 0;

    /// Minutes from the local midnight that starts the civil day year-month-day to
    /// the one that ends it: 1440 on an ordinary day, 1380 or 1500 on a day of a
    /// one-hour change, 0 for a date the clock skipped altogether.
    virtual int DayMinutes(const ChartState& state, int year, int month, int day) const = 0;

    /// The UT instant of the local midnight that lies `days` days after the local
    /// midnight starting the day held in state (year, month, day at 0:00), whose
    /// UT instant is startUt.
    virtual double MidnightAfter(const ChartState& state, double startUt, int days) const = 0;

    /// Where an event lies on the intraday chart of the day starting at dayStartUt:
    /// its distance from the chart's left edge in days (one day is 24 columns).
    /// localTime is the event's local time on the Julian-date scale shifted by half
    /// a day so that its whole part changes at local midnight.
    virtual double IntradayDays(double jdUt, double dayStartUt, double localTime) const = 0;

    /// The local hour shown under intraday column `column` (0 for the first) of the
    /// day starting at dayStartUt.
    virtual int ColumnHour(const ChartState& state, double dayStartUt, int column) const = 0;

    /// Text written after an event's time in the lists: empty, or on a day whose
    /// offset changes, a blank and the zone's abbreviation at that instant, so that
    /// the two showings of a repeated hour can be told apart.
    virtual std::string TimeSuffix(double jdUt, double dayStartUt, double dayEndUt) const = 0;

    /// The zone's name for display ("Europe/Berlin"); empty for a fixed offset.
    virtual std::string Name() const = 0;

    /// The zone's abbreviation in force at the instant jdUt, for a note after a
    /// time ("CEST", "+0545"); for an offset without a name "UT" and the offset
    /// at that instant: "UT", "UT+1", "UT-5", "UT+5:30".
    virtual std::string Abbreviation(const ChartState& state, double jdUt) const {
        const double offset = OffsetAtUt(state, jdUt);
        if (offset == 0) return "UT";
        const long minutes = std::lround(std::fabs(offset) * 60);
        std::string text = std::string("UT") + (offset < 0 ? "-" : "+") + std::to_string(minutes / 60);
        if (minutes % 60 != 0) text += (minutes % 60 < 10 ? ":0" : ":") + std::to_string(minutes % 60);
        return text;
    }
};

/// The designed clock: ChartState::tzOffset, the same at every instant.
class FixedOffsetClock final : public LocalClock {
public:
    double OffsetAtLocal(const ChartState& state) const override;
    double OffsetAtUt(const ChartState& state, double) const override { return OffsetAtLocal(state); }
    int DayMinutes(const ChartState&, int, int, int) const override { return 1440; }
    double MidnightAfter(const ChartState&, double startUt, int days) const override { return startUt + days; }
    double IntradayDays(double, double, double localTime) const override { return localTime - std::trunc(localTime); }
    int ColumnHour(const ChartState&, double, int column) const override { return column; }
    std::string TimeSuffix(double, double, double) const override { return {}; }
    std::string Name() const override { return {}; }

    static const FixedOffsetClock& Instance() {
        static const FixedOffsetClock clock;
        return clock;
    }
};

/// A clock held at one offset (hours east of UT) whatever the moment: the intraday
/// sampling walks a day in elapsed minutes from its first local midnight.
class ConstantOffsetClock final : public LocalClock {
public:
    explicit ConstantOffsetClock(double offsetHours) : offsetHours_(offsetHours) {}
    double OffsetAtLocal(const ChartState&) const override { return offsetHours_; }
    double OffsetAtUt(const ChartState&, double) const override { return offsetHours_; }
    int DayMinutes(const ChartState&, int, int, int) const override { return 1440; }
    double MidnightAfter(const ChartState&, double startUt, int days) const override { return startUt + days; }
    double IntradayDays(double jdUt, double dayStartUt, double) const override { return jdUt - dayStartUt; }
    int ColumnHour(const ChartState&, double, int column) const override { return column; }
    std::string TimeSuffix(double, double, double) const override { return {}; }
    std::string Name() const override { return {}; }

private:
    double offsetHours_;
};
