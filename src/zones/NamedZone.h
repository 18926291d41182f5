// Named time zones: local time with daylight saving from the system's time-zone
// database (Debian's tzdata, read through QTimeZone).
//
// A NamedZoneClock reads the zone's offsets once, for 1899-12 to 2101-02, into a
// table of periods (first UT second, offset in seconds east, abbreviation); every
// question after that is a binary search in it. Local civil moments count seconds
// from 1970-01-01 0:00 on the local clock, UT instants from 1970-01-01 0:00 UT.
// Nothing here writes zone rules: what the database knows is what the zone does.
//
// A zone name is one of ZoneNames(): the names Qt lists from the database's zone
// table (QTimeZone::availableTimeZoneIds()), and the system's own zone. Rule text
// ("CET-1CEST", "UTC+2") and the posix/ and right/ copies of the tree are no names:
// Qt would read each as some zone, mostly UT.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/LocalClock.h"

class NamedZoneClock final : public LocalClock {
public:
    /// The zone of that IANA name ("Europe/Berlin"), or nullptr when it is not one
    /// of ZoneNames() (exactly: same case, nothing before or after it).
    static std::shared_ptr<const NamedZoneClock> Open(const std::string& name);

    double OffsetAtLocal(const ChartState& state) const override;
    double OffsetAtUt(const ChartState& state, double jdUt) const override;
    int DayMinutes(const ChartState& state, int year, int month, int day) const override;
    double MidnightAfter(const ChartState& state, double startUt, int days) const override;
    double IntradayDays(double jdUt, double dayStartUt, double localTime) const override;
    int ColumnHour(const ChartState& state, double dayStartUt, int column) const override;
    std::string TimeSuffix(double jdUt, double dayStartUt, double dayEndUt) const override;
    std::string Name() const override { return name_; }
    std::string Abbreviation(const ChartState& state, double jdUt) const override;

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

/// Every zone name the system's database knows, sorted: the names of its zone
/// table and SystemZoneName(), which may be an alias such as "Etc/UTC".
std::vector<std::string> ZoneNames();

/// Up to three names of ZoneNames() that text may have meant, best first: the same
/// name in another case, then names whose last part ("Berlin") is text's last part
/// in any case; only when there is none, names a few letters away (case ignored).
/// Empty when none is close.
std::vector<std::string> SimilarZoneNames(const std::string& text);

/// Where the system's own zone is read from.
struct SystemZoneSources {
    /// The TZ environment variable; nullopt when it is not set.
    std::optional<std::string> tz;
    /// The system's zone file, a symbolic link into zoneinfoFolder.
    std::string localtimePath = "/etc/localtime";
    /// Debian's file that names the zone, read when localtimePath is no such link.
    std::string timezonePath = "/etc/timezone";
    /// The root of the database's zone files.
    std::string zoneinfoFolder = "/usr/share/zoneinfo";
};

/// The sources of this process: TZ from its environment, the system's own files.
SystemZoneSources ProcessZoneSources();

/// The database name ("Europe/Berlin") of the zone the sources describe, or empty
/// when they describe none. TZ, when set, decides alone, as in the C library:
/// "Area/City", ":Area/City" or ":" and a path into zoneinfoFolder (or a link that
/// leads there); an empty TZ or rule text ("CET-1CEST") names no zone. Without TZ
/// the target path of the link localtimePath is read, or, when that is no link, the
/// first line of timezonePath. Nothing is written. A name in the posix/ or right/
/// copy of the tree gives the zone's own name ("right/Europe/Berlin" gives
/// "Europe/Berlin": the same civil offsets); an alias that is a link inside the tree
/// gives the name it leads to when the zone table lists that. Every name must be a
/// zone file (TZif) in zoneinfoFolder, as the C library reads it: Qt's UTC+02:00
/// is no file, and TZ=UTC+02:00 is rule text (two hours west) there.
std::string ResolveSystemZone(const SystemZoneSources& sources);

/// The name of the system's own zone: ResolveSystemZone(ProcessZoneSources()), or
/// "UTC" when that is empty.
std::string SystemZoneName();
