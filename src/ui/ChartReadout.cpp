#include "ui/ChartReadout.h"

#include <cmath>
#include <exception>
#include <memory>

#include "astro/DayNumbers.h"
#include "astro/ModelPositionSource.h"
#include "astro/Units.h"
#include "chart/ChartMath.h"
#include "events/EventMarks.h"
#include "export/EventExport.h"
#include "state/ChartControls.h"
#include "state/ChartPalette.h"
#include "state/MoonHorizon.h"
#include "zones/NamedZone.h"

namespace {

constexpr int kMinutesPerDay = 1440;

// From Thursday: 1970-01-01 was one.
const char* const kWeekdays[7] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};

// The local civil moment that lies localMinutes after 1970-01-01 0:00 on the
// local clock.
void SetLocalMinutes(ReadoutMoment& moment, std::int64_t localMinutes) {
    const std::int64_t days = FloorDiv(localMinutes, kMinutesPerDay);
    const CivilDate date = CivilFromDays(days);
    const auto ofDay = static_cast<int>(localMinutes - days * kMinutesPerDay);
    moment.year = date.year;
    moment.month = date.month;
    moment.day = date.day;
    moment.hour = ofDay / 60;
    moment.minute = ofDay % 60;
}

// The state of the moment as the position command sets it: the local fields,
// the chart's fixed offset, or the named zone's offset in force then.
ChartState PositionState(const ChartState& chart, const ReadoutMoment& moment) {
    ChartState s;
    s.year = moment.year;
    s.month = static_cast<std::int16_t>(moment.month);
    s.day = static_cast<std::int16_t>(moment.day);
    s.hour = moment.hour;
    s.minute = moment.minute;
    s.tzOffset = chart.tzOffset;
    if (chart.localClock) s.localClock = std::make_shared<ConstantOffsetClock>(moment.offsetHours);
    s.positionSource = chart.positionSource;
    return s;
}

// "Sat 10 April 2010, 12:00 UT": the moment in local time with the zone's
// abbreviation.
QString MomentText(const ChartState& chart, const ReadoutMoment& moment) {
    const long weekday = ((DaysFromCivil(moment.year, moment.month, moment.day) % 7) + 7) % 7;
    return QStringLiteral("%1 %2 %3 %4, %5:%6 %7")
        .arg(QLatin1String(kWeekdays[weekday]))
        .arg(moment.day)
        .arg(QLatin1String(MonthName(moment.month)))
        .arg(moment.year)
        .arg(moment.hour)
        .arg(moment.minute, 2, 10, QLatin1Char('0'))
        .arg(ZoneAbbreviation(chart, moment));
}

// Ticks stand at the first sample after the model's turning point, hours from the
// event file's instant near a flat extreme: 3 pixels either way.
constexpr double kMarkToleranceTwips = 45;

QString Degrees(double value, int decimals = 2) {
    return QStringLiteral("%1%2\u00B0")
        .arg(value < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"))
        .arg(std::fabs(value), 0, 'f', decimals);
}

}  // namespace

std::optional<ReadoutMoment> ReadoutMomentAt(const ChartState& chart, const ChartSelection& selection, QPointF twips) {
    if (chart.columnWidth <= 0 || chart.plotWidth <= 0 || (chart.chartMode != "D" && chart.chartMode != "H"))
        return std::nullopt;
    const double dx = twips.x() - chart.plotLeft;
    const double dy = twips.y() - chart.plotTop;
    if (dx < 0 || dx > chart.plotWidth || dy < 0 || dy > chart.plotHeight) return std::nullopt;

    const int year = static_cast<int>(chart::CaptionNumber(selection.yearCaption()));
    const int month = selection.monthIndex() + 1;
    const LocalClock& clock = ClockOf(chart);
    ReadoutMoment moment;
    ChartState s;
    s.tzOffset = chart.tzOffset;
    s.localClock = chart.localClock;
    s.year = year;
    s.month = static_cast<std::int16_t>(month);
    if (chart.chartMode == "D") {
        // Local clock time from the 1st's midnight, as the monthly samples walk it.
        const auto minutes = std::llround(dx / chart.columnWidth * kMinutesPerDay);
        SetLocalMinutes(moment, DaysFromCivil(year, month, 1) * std::int64_t{kMinutesPerDay} + minutes);
        s.year = moment.year;
        s.month = static_cast<std::int16_t>(moment.month);
        s.day = static_cast<std::int16_t>(moment.day);
        s.hour = moment.hour;
        s.minute = moment.minute;
        moment.offsetHours = clock.OffsetAtLocal(s);
        JulianDate(s);
        moment.jdUt = s.julianDate;
        return moment;
    }
    // Time elapsed from the selected day's first local midnight, as the intraday
    // samples walk it, then read on the local clock.
    s.day = static_cast<std::int16_t>(chart::CaptionNumber(selection.dayCaption()));
    const auto minutes = std::llround(dx / chart.columnWidth * 60);
    if (!chart.localClock) {
        SetLocalMinutes(moment, DaysFromCivil(year, month, s.day) * std::int64_t{kMinutesPerDay} + minutes);
        moment.offsetHours = static_cast<double>(chart.tzOffset);
        ChartState at = s;
        at.day = static_cast<std::int16_t>(moment.day);
        at.month = static_cast<std::int16_t>(moment.month);
        at.year = moment.year;
        at.hour = moment.hour;
        at.minute = moment.minute;
        JulianDate(at);
        moment.jdUt = at.julianDate;
        return moment;
    }
    JulianDate(s);
    moment.jdUt = s.julianDate + static_cast<double>(minutes) / kMinutesPerDay;
    moment.offsetHours = clock.OffsetAtUt(s, moment.jdUt);
    const double localDays = moment.jdUt - kUnixEpochJd + moment.offsetHours / 24;
    SetLocalMinutes(moment, std::llround(localDays * kMinutesPerDay));
    return moment;
}

QString ZoneAbbreviation(const ChartState& chart, const ReadoutMoment& moment) {
    if (const auto* zone = dynamic_cast<const NamedZoneClock*>(chart.localClock.get())) {
        const double utSeconds = std::round((moment.jdUt - kUnixEpochJd) * 86400);
        return QString::fromStdString(zone->AbbreviationAt(utSeconds));
    }
    const double offset = moment.offsetHours;
    if (offset == 0) return QStringLiteral("UT");
    const int minutes = static_cast<int>(std::lround(std::fabs(offset) * 60));
    QString text = QStringLiteral("UT%1%2").arg(offset < 0 ? '-' : '+').arg(minutes / 60);
    if (minutes % 60 != 0) text += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

std::optional<ChartReadout> ReadoutAt(const ChartState& chart, const ChartSelection& selection, QPointF twips) {
    const std::optional<ReadoutMoment> moment = ReadoutMomentAt(chart, selection, twips);
    if (!moment) return std::nullopt;
    ChartState s = PositionState(chart, *moment);
    PositionSourceOf(s).Compute(s);

    ChartReadout readout;
    readout.moment = *moment;
    readout.phaseAngle = s.phaseAngle;
    readout.band = PhaseBandName(s.phaseAngle);
    readout.distanceAu = s.moonDistance;
    readout.distanceKm = s.moonDistance * astro::kKilometresPerAu;
    readout.declination = s.moonDeclination;
    readout.latitude = s.moonLatitude;
    readout.text = QStringLiteral("%1   Phase %2\u00B0 (%3)   Distance %4 km   Declination %5   Latitude %6")
                       .arg(MomentText(chart, *moment))
                       .arg(readout.phaseAngle, 0, 'f', 1)
                       .arg(QLatin1String(readout.band))
                       .arg(std::llround(readout.distanceKm))
                       .arg(Degrees(readout.declination), Degrees(readout.latitude));
    if (chart.chartMode == "H" && chart.moonHorizon && selection.showAltitude()) {
        try {
            readout.altitude = chart.moonHorizon->AltitudeAt(moment->jdUt);
            readout.text += QStringLiteral("   Altitude %1").arg(Degrees(*readout.altitude, 1));
        } catch (const std::exception&) {
            // The curve has a gap there too; the rest of the readout stands.
        }
    }
    return readout;
}

std::vector<ChartMark> ChartMarks(const ChartState& chart, const ChartSelection& selection) {
    std::vector<ChartMark> marks;
    const bool intraday = chart.chartMode == "H";
    if (chart.columnWidth <= 0 || (!intraday && chart.chartMode != "D")) return marks;
    const int year = static_cast<int>(chart::CaptionNumber(selection.yearCaption()));
    const int month = selection.monthIndex() + 1;
    const int day = intraday ? static_cast<int>(chart::CaptionNumber(selection.dayCaption())) : 1;
    const CivilDate first{year, month, day};
    const CivilDate last{year, month, intraday ? day : selection.monthLength()};
    // The groups of the kinds that have a mark (events/EventMarks.h).
    const EventExport collected = CollectEvents(chart, first, last, events::MarkedGroups());

    // The first local midnight of the chart, on UT.
    const ChartState start = LocalMidnight(chart, year, month, day);
    const double startUt = start.julianDate;
    const double startOffsetDays = ClockOf(chart).OffsetAtLocal(start) / 24;

    for (const ExportedEvent& e : collected.events) {
        const events::EventKind* kind = ExportedKindOf(e);
        if (kind == nullptr) continue;
        // Where the mark stands above the plot: a marker's band, a circle's.
        const std::optional<events::MarkBand> band = events::MarkBandOf(kind->id);
        if (!band) continue;  // the quarters have no mark
        // The monthly chart ticks declination and latitude only while their curves are shown.
        if (!intraday && ((kind->group == kDeclinationEvents && !selection.showDeclination()) ||
                          (kind->group == kLatitudeEvents && !selection.showLatitude())))
            continue;
        ChartMark mark;
        mark.topTwips = band->top;
        mark.bottomTwips = band->bottom;
        const double jdUt = e.julianDate;
        if (intraday) {
            // The intraday chart runs in time elapsed from the day's first midnight.
            mark.xTwips = chart.plotLeft + (jdUt - startUt) * 24 * chart.columnWidth;
        } else {
            // The monthly chart runs on the local clock: a change of offset within
            // the month moves what follows it.
            const double localDays = jdUt - startUt + e.offsetSeconds / 86400.0 - startOffsetDays;
            mark.xTwips = chart.plotLeft + localDays * chart.columnWidth;
        }
        ReadoutMoment moment;
        moment.jdUt = jdUt;
        moment.offsetHours = e.offsetSeconds / 3600.0;
        SetLocalMinutes(moment, FloorDiv(e.utSeconds + e.offsetSeconds, 60));
        mark.text = QStringLiteral("%1: %2").arg(QString::fromStdString(EventSummary(e)), MomentText(chart, moment));
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::optional<QString> MarkAt(const std::vector<ChartMark>& marks, QPointF twips) {
    const ChartMark* nearest = nullptr;
    double nearestDistance = kMarkToleranceTwips;
    for (const ChartMark& mark : marks) {
        if (twips.y() < mark.topTwips || twips.y() > mark.bottomTwips) continue;
        const double distance = std::fabs(twips.x() - mark.xTwips);
        if (distance <= nearestDistance) {
            nearest = &mark;
            nearestDistance = distance;
        }
    }
    if (!nearest) return std::nullopt;
    return nearest->text;
}
