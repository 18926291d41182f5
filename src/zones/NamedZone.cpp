#include "zones/NamedZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/DayNumbers.h"
#include "state/ChartState.h"

namespace {

constexpr double kUnixEpochJd = 2440587.5;  // 1970-01-01 0:00 UT
constexpr std::int64_t kSecondsPerDay = 86400;

// Seconds from 1970 UT, to the millisecond: an instant on a whole second, such as
// a change of offset, keeps its second whatever the last bits of its Julian date.
double UtSeconds(double jdUt) { return std::round((jdUt - kUnixEpochJd) * kSecondsPerDay * 1000) / 1000; }

std::int64_t LocalSeconds(int year, int month, int day, std::int64_t hour, std::int64_t minute) {
    return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60;
}

std::int64_t LocalSeconds(const ChartState& s) {
    return LocalSeconds(s.year, s.month, s.day, s.hour, s.minute);
}

}  // namespace

std::shared_ptr<const NamedZoneClock> NamedZoneClock::Open(const std::string& name) {
    const QByteArray id = QByteArray::fromStdString(name);
    // Not only the names of ZoneNames(): a system's own zone may be an alias such
    // as Etc/UTC that the zone tables do not list.
    if (name.empty()) return nullptr;
    const QTimeZone zone(id);
    if (!zone.isValid()) return nullptr;

    auto clock = std::make_shared<NamedZoneClock>();
    clock->name_ = name;
    // The chart reaches a day either side of 1900..2100 through the offsets
    // (-12..+14 hours) and the monthly circles' margin.
    const QDateTime from(QDate(1899, 12, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(2101, 2, 1), QTime(0, 0), QTimeZone::utc());
    auto add = [&](std::int64_t startSeconds, int offsetSeconds, const QString& abbreviation) {
        if (!clock->offset_.empty() && clock->offset_.back() == offsetSeconds &&
            clock->abbreviation_.back() == abbreviation.toStdString())
            return;
        clock->start_.push_back(startSeconds);
        clock->offset_.push_back(offsetSeconds);
        clock->abbreviation_.push_back(abbreviation.toStdString());
    };
    add(std::numeric_limits<std::int64_t>::min() / 2, zone.offsetFromUtc(from), zone.abbreviation(from));
    // transitions() stops where the zone file's own list does (2037); the rule
    // that follows it is reached through nextTransition().
    QDateTime after = from;
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
        if (!t.atUtc.isValid()) continue;
        add(t.atUtc.toSecsSinceEpoch(), t.offsetFromUtc, t.abbreviation);
        after = t.atUtc;
    }
    // (Asked from the very instant of the file's last change, Qt finds no next one;
    // a second later it does.)
    for (QTimeZone::OffsetData t = zone.nextTransition(after.addSecs(1));
         t.atUtc.isValid() && t.atUtc <= to; t = zone.nextTransition(t.atUtc.addSecs(1))) {
        add(t.atUtc.toSecsSinceEpoch(), t.offsetFromUtc, t.abbreviation);
    }
    for (std::size_t k = 0; k < clock->start_.size(); ++k) {
        clock->localEnd_.push_back(k + 1 < clock->start_.size()
                                       ? clock->start_[k + 1] + clock->offset_[k]
                                       : std::numeric_limits<std::int64_t>::max());
    }
    return clock;
}

std::size_t NamedZoneClock::PeriodAt(double utSeconds) const {
    // The last period that starts at or before the instant; the first starts at the floor.
    const auto it = std::upper_bound(start_.begin(), start_.end(), utSeconds,
                                     [](double u, std::int64_t s) { return u < static_cast<double>(s); });
    return it == start_.begin() ? 0 : static_cast<std::size_t>(it - start_.begin()) - 1;
}

std::int32_t NamedZoneClock::OffsetSecondsAt(double utSeconds) const {
    return offset_[PeriodAt(utSeconds)];
}

const std::string& NamedZoneClock::AbbreviationAt(double utSeconds) const {
    return abbreviation_[PeriodAt(utSeconds)];
}

std::int64_t NamedZoneClock::UtOfLocal(std::int64_t localSeconds) const {
    // The first period whose local span ends after the moment: a repeated moment
    // falls in the earlier of its two periods.
    const auto it = std::upper_bound(localEnd_.begin(), localEnd_.end(), localSeconds);
    const std::size_t k = std::min(static_cast<std::size_t>(it - localEnd_.begin()), start_.size() - 1);
    const std::int64_t ut = localSeconds - offset_[k];
    // Before the period's local start: the clock jumped over the moment.
    return k > 0 && ut < start_[k] ? start_[k] : ut;
}

double NamedZoneClock::OffsetAtLocal(const ChartState& state) const {
    const std::int64_t local = LocalSeconds(state);
    return static_cast<double>(local - UtOfLocal(local)) / 3600;
}

double NamedZoneClock::OffsetAtUt(const ChartState&, double jdUt) const {
    return static_cast<double>(OffsetSecondsAt(UtSeconds(jdUt))) / 3600;
}

int NamedZoneClock::DayMinutes(const ChartState&, int year, int month, int day) const {
    const std::int64_t start = UtOfLocal(LocalSeconds(year, month, day, 0, 0));
    const std::int64_t end = UtOfLocal(LocalSeconds(year, month, day + 1, 0, 0));
    return static_cast<int>((end - start) / 60);
}

double NamedZoneClock::MidnightAfter(const ChartState& state, double startUt, int days) const {
    const std::int64_t start = UtOfLocal(LocalSeconds(state.year, state.month, state.day, 0, 0));
    const std::int64_t end = UtOfLocal(LocalSeconds(state.year, state.month, state.day + days, 0, 0));
    // Whole days stay whole: a day without a change ends exactly startUt + 1.
    if ((end - start) % kSecondsPerDay == 0) return startUt + static_cast<double>((end - start) / kSecondsPerDay);
    return startUt + static_cast<double>(end - start) / kSecondsPerDay;
}

double NamedZoneClock::IntradayDays(double jdUt, double dayStartUt, double) const {
    return jdUt - dayStartUt;
}

int NamedZoneClock::ColumnHour(const ChartState&, double dayStartUt, int column) const {
    const double ut = UtSeconds(dayStartUt) + column * 3600.0;
    // Rounded to the minute first: the column's instant is a whole local minute.
    const std::int64_t local = std::llround((ut + OffsetSecondsAt(ut)) / 60) * 60;
    const std::int64_t secondOfDay = ((local % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return static_cast<int>(secondOfDay / 3600);
}

std::string NamedZoneClock::TimeSuffix(double jdUt, double dayStartUt, double dayEndUt) const {
    const double start = UtSeconds(dayStartUt);
    const double last = UtSeconds(dayEndUt) - 1;
    if (last < start || PeriodAt(start) == PeriodAt(last)) return {};
    return " " + AbbreviationAt(UtSeconds(jdUt));
}

std::vector<std::string> ZoneNames() {
    std::vector<std::string> names;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) names.push_back(id.toStdString());
    names.push_back(SystemZoneName());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string SystemZoneName() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    return id.isEmpty() ? std::string("UTC") : id.toStdString();
}
