// Named time zones: local time with daylight saving from the system's time-zone
// database (Debian's tzdata, read through QTimeZone).
//
// A NamedZoneClock reads the zone's offsets once, for 1899-12 to 2101-02, into a
// table of periods (first UT second, offset in seconds east, abbreviation); every
// question after that is a binary search in it. Local civil moments count seconds
// from 1970-01-01 0:00 on the local clock, UT instants from 1970-01-01 0:00 UT.
// Nothing here writes zone rules: what the database knows is what the zone does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/LocalClock.h"

class NamedZoneClock final : public LocalClock {
public:
    /// The zone of that IANA name ("Europe/Berlin"), or nullptr when the system's
    /// database does not know it.
    static std::shared_ptr<const NamedZoneClock> Open(const std::string& name);

    double OffsetAtLocal(const ChartState& state) const override;
    double OffsetAtUt(const ChartState& state, double jdUt) const override;
    int DayMinutes(const ChartState& state, int year, int month, int day) const override;
    double MidnightAfter(const ChartState& state, double startUt, int days) const override;
    double IntradayDays(double jdUt, double dayStartUt, double localTime) const override;
    int ColumnHour(const ChartState& state, double dayStartUt, int column) const override;
    std::string TimeSuffix(double jdUt, double dayStartUt, double dayEndUt) const override;
    std::string Name() const override { return name_; }

    /// UT second (from 1970) of the local moment `localSeconds` (local clock
    /// seconds from 1970): a skipped moment gives the instant of the change, a
    /// repeated one its first showing.
    std::int64_t UtOfLocal(std::int64_t localSeconds) const;
    /// Offset in seconds east of UT in force at the UT second utSeconds.
    std::int32_t OffsetSecondsAt(double utSeconds) const;
    /// The zone's abbreviation at the UT second utSeconds ("CEST", "+0545").
    const std::string& AbbreviationAt(double utSeconds) const;

private:
    std::size_t PeriodAt(double utSeconds) const;

    std::string name_;
    std::vector<std::int64_t> start_;     // first UT second of each period; the first is the table's floor
    std::vector<std::int64_t> localEnd_;  // local second at which each period ends
    std::vector<std::int32_t> offset_;    // seconds east of UT
    std::vector<std::string> abbreviation_;
};

/// Every zone name the system's database knows, sorted.
std::vector<std::string> ZoneNames();

/// The name of the system's own zone ("Europe/Berlin"; "UTC" when it has none).
std::string SystemZoneName();
