#include "EventGenerator.h"

#include "events/EventKinds.h"

#include "ExtremeSearch.h"
#include "UtTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace selwick::eventgen {
namespace {

// The search runs beyond the span by these margins, so that a turning near
// either end is judged exactly as in a longer span: the Moon's extremes lie at
// most about 16 days apart, while near a slow planet's turning in declination
// the value can take more than a year to move kMinSwingDegrees away.
constexpr double kMoonMarginDays = 40;
constexpr double kPlanetMarginDays = 800;

// Mean lunation and the mean New Moon of 2000-01-06 with the two largest
// periodic terms (Meeus, Astronomical Algorithms, ch. 49): first guesses within
// about an hour, which Newton's method refines.
constexpr double kSynodicMonthDays = 29.530588861;
constexpr double kMeanNewMoonJd = 2451550.09766;
// The same for First and Last Quarter, whose terms differ, with the constant
// part of Meeus' correction W (added at First, taken off at Last Quarter).
constexpr double kQuarterMoonAnomalyTerm = -0.6280;
constexpr double kQuarterSunAnomalyTerm = 0.1717;
constexpr double kQuarterCorrectionDays = 0.0031;
// Mean March equinox, June solstice, September equinox and December solstice
// of 2000 and their mean rates in days per 1000 years (Meeus, ch. 27, table
// 27.B): first guesses within half an hour over 1900..2100.
struct MeanSeason {
    double jd2000;
    double daysPerMillennium;
};
constexpr MeanSeason kMeanSeasons[] = {
    {2451623.80984, 365242.37404},
    {2451716.56767, 365241.62603},
    {2451810.21715, 365242.01767},
    {2451900.05952, 365242.74049},
};
// Newton's method converges quadratically: after a step below this the
// remaining error is far below a millisecond.
constexpr double kPhaseLastStepDays = 1e-4;
// A New or Full Moon is a supermoon when its distance lies within this share
// of the way from the nearest apogee to the nearest perigee, a micromoon when
// within it from the perigee to the apogee (Richard Nolle's 90 %).
constexpr double kSupermoonShare = 0.9;
// An eclipse's greatest phase lies within hours of its New or Full Moon.
constexpr double kEclipseMatchDays = 0.5;

// Sampling of each channel. A step is halved where a root could hide (see
// ScanSettings); the bounds of the rate's second derivative are the largest
// found over 1850..2150 at quarter-day steps, times 1.5. For the planets, the
// bound of declination leaves out the hours within 2 degrees of the Sun, where
// light deflection by the Sun bends the rate sharply but moves the
// declination by arcseconds only, far below a turning of kMinSwingDegrees.
struct PlanetSearch {
    Body body;
    double distanceStepDays;
    double distanceRateCurvature; // AU per day³
    double declinationStepDays;
    double declinationRateCurvature; // degrees per day³
};

constexpr PlanetSearch kPlanetSearches[] = {
    {Body::Sun, 16, 8.5e-7, 8, 1.9e-4},
    {Body::Mercury, 4, 5.2e-4, 4, 0.032},
    {Body::Venus, 8, 1.5e-5, 8, 3.6e-3},
    {Body::Mars, 8, 7.5e-6, 8, 5.3e-4},
    {Body::Jupiter, 16, 8.5e-6, 8, 7.3e-5},
    {Body::Saturn, 16, 8.5e-6, 8, 3.5e-5},
    {Body::Uranus, 16, 8.8e-6, 8, 2.0e-5},
    {Body::Neptune, 16, 8.8e-6, 8, 1.4e-5},
    {Body::Pluto, 16, 8.8e-6, 8, 1.6e-5},
};
constexpr double kPlanetMinStepDays = 0.5;

constexpr double kMoonDistanceStepDays = 3;
constexpr double kMoonApparentStepDays = 2;
constexpr double kMoonDistanceRateCurvatureKm = 850;
constexpr double kMoonDeclinationRateCurvature = 0.9;
constexpr double kMoonLatitudeRateCurvature = 0.18;
constexpr double kMoonMinStepDays = 0.125;

// Geometric distances from the Earth jump and jitter by up to about 1e-9 AU
// from hour to hour (the Earth's position in the ephemeris files jumps at
// their segment boundaries, one of which lies within an hour of every
// perihelion). Where a distance turns so slowly that this moves the Newton
// step's root by more than a minute (always the Sun, and Mars near
// conjunction) the turning is fitted over ±6 days instead: over that span the
// Earth's monthly swing about the Earth–Moon barycentre, 4700 km, bends the
// distance too much for a polynomial, so the fit takes it out and adds it back
// exactly (see EarthSwingShare); what remains is a quartic to well within the noise.
constexpr double kDistanceNoiseAu = 1e-9;
constexpr double kFlatLimitDays = 1.0 / 1440;
constexpr double kFlatFitHalfSpanDays = 6;
constexpr int kFlatFitSamples = 97;
constexpr int kFlatFitDegree = 4;
// The Moon's share of the Earth–Moon barycentre: 1 / (1 + Earth/Moon mass
// ratio of DE431).
constexpr double kMoonMassShare = 1 / (1 + 81.30056907419062);

// Distances do not wobble at their turnings (over 1900..2100 successive
// extremes lie at least 11 days apart for the Moon, 53 days for the planets):
// a swing of zero keeps every extreme found.
constexpr double kDistanceMinSwing = 0;

// A phase of the Moon: `quarter` 0 New Moon, 1 First Quarter, 2 Full Moon, 3 Last Quarter.
struct Phase {
    double jdUt;
    int quarter;
    double distanceKm;
};

// An equinox or solstice: `quarter` 0 March, 1 June, 2 September, 3 December.
struct Season {
    double jdUt;
    int quarter;
    double declination;
};

struct PlanetResult {
    std::vector<Extreme> distance;
    std::vector<Extreme> declination;
};

struct Results {
    std::vector<Phase> phases;
    std::vector<Phase> quarters;
    std::vector<Season> seasons;
    std::vector<Eclipse> lunarEclipses;
    std::vector<Eclipse> solarEclipses;
    std::vector<Extreme> moonDistance;
    std::vector<Extreme> moonDeclination;
    std::vector<Extreme> moonLatitude;
    std::vector<PlanetResult> planets{std::size(kPlanetSearches)};
};

double Wrap180(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180)
        wrapped -= 360;
    else if (wrapped <= -180)
        wrapped += 360;
    return wrapped;
}

// Quarter lunations count from the mean New Moon of 2000-01-06; the quarter
// is 0 New Moon, 1 First Quarter, 2 Full Moon, 3 Last Quarter.
int QuarterOf(long quarterLunations)
{
    return static_cast<int>((quarterLunations % 4 + 4) % 4);
}

double FirstGuessOfPhase(long quarterLunations)
{
    constexpr double kDegree = 3.14159265358979323846 / 180;
    const double k = 0.25 * static_cast<double>(quarterLunations);
    const double sunAnomaly = (2.5534 + 29.10535670 * k) * kDegree;
    const double moonAnomaly = (201.5643 + 385.81693528 * k) * kDegree;
    const double meanJd = kMeanNewMoonJd + k * kSynodicMonthDays;
    const int quarter = QuarterOf(quarterLunations);
    if (quarter % 2 == 0)
        return meanJd - 0.4072 * std::sin(moonAnomaly) + 0.1724 * std::sin(sunAnomaly);
    const double correctionDays = quarter == 1 ? kQuarterCorrectionDays : -kQuarterCorrectionDays;
    return meanJd + kQuarterMoonAnomalyTerm * std::sin(moonAnomaly) + kQuarterSunAnomalyTerm * std::sin(sunAnomaly) +
           correctionDays;
}

// The moment near guessJd at which an angle that grows steadily reaches
// targetDegrees: Newton's method on the angle (reduced to -180..180 about the
// target) over its rate. `angleAndRate` gives both at a moment. The guess is
// off by hours; a day or more means the iteration went astray, and `what`
// names the search in the error.
template <typename AngleAndRate>
double FindAngleRoot(const AngleAndRate &angleAndRate, double targetDegrees, double guessJd, const char *what)
{
    double jdUt = guessJd;
    bool converged = false;
    for (int iteration = 0; iteration < 20 && !converged; ++iteration) {
        const auto [angle, rate] = angleAndRate(jdUt);
        const double step = -Wrap180(angle - targetDegrees) / rate;
        jdUt += step;
        converged = std::fabs(step) < kPhaseLastStepDays;
    }
    if (!converged || std::fabs(jdUt - guessJd) > 1)
        throw std::runtime_error(std::string(what) + " search failed near JD " + std::to_string(guessJd));
    return jdUt;
}

// Phases of the Moon in [beginJd, endJd) at every other quarter lunation from
// `firstQuarter` (0: New and Full Moons, 1: First and Last Quarters): the
// Moon's apparent longitude minus the Sun's reaches 90° times the quarter.
std::vector<Phase> FindPhases(const EphemerisSession &ephemeris, double beginJd, double endJd, int firstQuarter)
{
    std::vector<Phase> phases;
    const double halfLunation = kSynodicMonthDays / 2;
    const long firstHalf = static_cast<long>(std::floor((beginJd - kMeanNewMoonJd) / halfLunation)) - 1;
    auto elongation = [&ephemeris](double jdUt) {
        const Position moon = ephemeris.Compute(Body::Moon, jdUt, Frame::ApparentEcliptic);
        const Position sun = ephemeris.Compute(Body::Sun, jdUt, Frame::ApparentEcliptic);
        return std::pair{moon[0] - sun[0], moon[3] - sun[3]};
    };
    for (long k = 2 * firstHalf + firstQuarter;; k += 2) {
        const int quarter = QuarterOf(k);
        const double jdUt = FindAngleRoot(elongation, 90.0 * quarter, FirstGuessOfPhase(k), "phase");
        const double roundedJd = RoundJdToSecond(jdUt);
        if (roundedJd >= endJd)
            break;
        if (roundedJd < beginJd)
            continue;
        const Position moon = ephemeris.Compute(Body::Moon, jdUt, Frame::Geometric);
        phases.push_back({roundedJd, quarter, moon[2] * kKmPerAu});
    }
    return phases;
}

// Equinoxes and solstices of the years fromYear..toYear in [beginJd, endJd):
// the Sun's apparent longitude reaches 90° times the quarter.
std::vector<Season> FindSeasons(const EphemerisSession &ephemeris, int fromYear, int toYear, double beginJd,
                                double endJd)
{
    std::vector<Season> seasons;
    auto longitude = [&ephemeris](double jdUt) {
        const Position sun = ephemeris.Compute(Body::Sun, jdUt, Frame::ApparentEcliptic);
        return std::pair{sun[0], sun[3]};
    };
    for (int year = fromYear; year <= toYear; ++year) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            const MeanSeason &mean = kMeanSeasons[quarter];
            const double guessJd = mean.jd2000 + mean.daysPerMillennium * (year - 2000) / 1000;
            const double jdUt = FindAngleRoot(longitude, 90.0 * quarter, guessJd, "season");
            const double roundedJd = RoundJdToSecond(jdUt);
            if (roundedJd < beginJd || roundedJd >= endJd)
                continue;
            const Position sun = ephemeris.Compute(Body::Sun, jdUt, Frame::ApparentEquatorial);
            seasons.push_back({roundedJd, quarter, sun[1]});
        }
    }
    return seasons;
}

ScanSettings MakeScanSettings(double stepDays, double minStepDays, std::vector<double> rateCurvatureBounds,
                              double stepScale)
{
    ScanSettings settings;
    settings.stepDays = stepDays * stepScale;
    settings.minStepDays = minStepDays * stepScale;
    settings.rateCurvatureBounds = std::move(rateCurvatureBounds);
    return settings;
}

std::vector<ExtremeSeries> ScanChannel(const Channel &channel, double beginJd, double endJd, double stepDays,
                                       double minStepDays, std::vector<double> rateCurvatureBounds,
                                       double stepScale)
{
    return FindExtremes(channel, beginJd, endJd,
                        MakeScanSettings(stepDays, minStepDays, std::move(rateCurvatureBounds), stepScale));
}

std::array<double, 3> Cartesian(const Position &position)
{
    constexpr double kDegree = 3.14159265358979323846 / 180;
    const double longitude = position[0] * kDegree;
    const double latitude = position[1] * kDegree;
    return {position[2] * std::cos(latitude) * std::cos(longitude),
            position[2] * std::cos(latitude) * std::sin(longitude), position[2] * std::sin(latitude)};
}

// The body's distance from the Earth minus its distance from the Earth–Moon
// barycentre (AU): the share of the Earth's monthly swing about the barycentre
// in the distance, smooth because the Moon's geocentric position is.
double EarthSwingShare(const EphemerisSession &ephemeris, Body body, double jdUt)
{
    const std::array<double, 3> target = Cartesian(ephemeris.Compute(body, jdUt, Frame::Geometric));
    const std::array<double, 3> moon = Cartesian(ephemeris.Compute(Body::Moon, jdUt, Frame::Geometric));
    double fromEarth = 0;
    double fromBarycentre = 0;
    for (int i = 0; i < 3; ++i) {
        fromEarth += target[i] * target[i];
        const double relative = target[i] - kMoonMassShare * moon[i];
        fromBarycentre += relative * relative;
    }
    return std::sqrt(fromEarth) - std::sqrt(fromBarycentre);
}

std::string Format(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatWithWord(const char *format, const char *word, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, word, value);
    return text;
}

// The rows of extremes whose rounded time lies in [beginJd, endJd).
template <typename MakeRow>
void AppendRows(std::vector<EventRow> &rows, const std::vector<Extreme> &extremes, double beginJd, double endJd,
                MakeRow makeRow)
{
    for (const Extreme &extreme : extremes) {
        const double jdUt = RoundJdToSecond(extreme.jdUt);
        if (jdUt < beginJd || jdUt >= endJd)
            continue;
        EventRow row = makeRow(extreme);
        row.jdUt = jdUt;
        row.value = extreme.value;
        rows.push_back(std::move(row));
    }
}

// The extreme nearest in time to jdUt among the apogees (isMaximum) or the
// perigees, or null when there is none.
const Extreme *NearestExtreme(const std::vector<Extreme> &extremes, double jdUt, bool isMaximum)
{
    const Extreme *nearest = nullptr;
    const auto after = std::lower_bound(extremes.begin(), extremes.end(), jdUt,
                                        [](const Extreme &extreme, double jd) { return extreme.jdUt < jd; });
    // Apogees and perigees alternate, so the nearest of each kind lies within
    // two places either side.
    const auto from = after - std::min<std::ptrdiff_t>(2, after - extremes.begin());
    const auto to = after + std::min<std::ptrdiff_t>(2, extremes.end() - after);
    for (auto it = from; it != to; ++it)
        if (it->isMaximum == isMaximum &&
            (nearest == nullptr || std::fabs(it->jdUt - jdUt) < std::fabs(nearest->jdUt - jdUt)))
            nearest = &*it;
    return nearest;
}

// "supermoon", "micromoon" or empty, by the rule of the term's origin: within
// 90 % of the way from the apogee to the perigee nearest in time (or the
// other way round for a micromoon).
const char *SuperOrMicromoon(const std::vector<Extreme> &moonDistance, const Phase &phase)
{
    const Extreme *apogee = NearestExtreme(moonDistance, phase.jdUt, true);
    const Extreme *perigee = NearestExtreme(moonDistance, phase.jdUt, false);
    if (apogee == nullptr || perigee == nullptr)
        return "";
    const double swing = apogee->value - perigee->value;
    if (phase.distanceKm <= apogee->value - kSupermoonShare * swing)
        return "supermoon";
    if (phase.distanceKm >= perigee->value + kSupermoonShare * swing)
        return "micromoon";
    return "";
}

const Eclipse *MatchEclipse(const std::vector<Eclipse> &eclipses, double jdUt)
{
    const auto it = std::lower_bound(eclipses.begin(), eclipses.end(), jdUt - kEclipseMatchDays,
                                     [](const Eclipse &eclipse, double jd) { return eclipse.jdUt < jd; });
    if (it != eclipses.end() && it->jdUt <= jdUt + kEclipseMatchDays)
        return &*it;
    return nullptr;
}

// A declination as the seasons table writes it, "+23.44°": at an equinox the
// declination is an arcsecond or two either side of zero, and rounds to
// "+0.00°" rather than "-0.00°".
std::string SignedDegreesText(double degrees)
{
    const std::string text = Format("%+.2f\u00B0", degrees);
    return text.rfind("-0.00", 0) == 0 ? "+" + text.substr(1) : text;
}

// The letter of the index-th kind of the file's table in the table of event
// kinds: fullnew 0 "N", 1 "F"; quarters 0 "F", 1 "L"; distance 0 "A", 1 "P";
// declination and latitude 0 "N", 1 "S"; seasons 0..3 "M", "J", "S", "D".
std::string KindLetter(events::EventFile file, std::string_view table, int index)
{
    std::string letter;
    int at = 0;
    events::ForEachKindOf(file, table, [&](const events::EventKind &kind) {
        if (at++ == index)
            letter = kind.letter;
    });
    if (letter.empty())
        throw std::logic_error("no kind " + std::to_string(index) + " of table " + std::string(table));
    return letter;
}

GeneratedEvents MakeTables(const Results &results, double beginJd, double endJd)
{
    using KindFile = events::EventFile;
    std::map<std::pair<KindFile, std::string>, std::vector<EventRow>> rows;
    auto rowsOf = [&rows](KindFile file, const char *table) -> std::vector<EventRow> & {
        return rows[{file, table}];
    };

    for (const Phase &phase : results.phases) {
        const Eclipse *eclipse =
            MatchEclipse(phase.quarter == 2 ? results.lunarEclipses : results.solarEclipses, phase.jdUt);
        std::string info = Format("%.0f km", phase.distanceKm);
        if (const std::string size = SuperOrMicromoon(results.moonDistance, phase); !size.empty())
            info += ", " + size;
        if (eclipse != nullptr)
            info += ", " + eclipse->kind;
        rowsOf(KindFile::Moon, "fullnew")
            .push_back({phase.jdUt, KindLetter(KindFile::Moon, "fullnew", phase.quarter == 2 ? 1 : 0),
                        std::move(info), phase.distanceKm});
    }
    for (const Phase &phase : results.quarters)
        rowsOf(KindFile::Moon, "quarters")
            .push_back({phase.jdUt, KindLetter(KindFile::Moon, "quarters", phase.quarter == 1 ? 0 : 1),
                        Format("%.0f km", phase.distanceKm), phase.distanceKm});

    const std::string apogee = KindLetter(KindFile::Moon, "distance", 0);
    const std::string perigee = KindLetter(KindFile::Moon, "distance", 1);
    AppendRows(rowsOf(KindFile::Moon, "distance"), results.moonDistance, beginJd, endJd,
               [&](const Extreme &extreme) {
                   return EventRow{0, extreme.isMaximum ? apogee : perigee, Format("%.0f", extreme.value), 0};
               });
    auto northSouth = [](const char *table) {
        return [north = KindLetter(KindFile::Moon, table, 0),
                south = KindLetter(KindFile::Moon, table, 1)](const Extreme &extreme) {
            return EventRow{0, extreme.isMaximum ? north : south, Format("%+.2f\u00B0", extreme.value), 0};
        };
    };
    AppendRows(rowsOf(KindFile::Moon, "declination"), results.moonDeclination, beginJd, endJd,
               northSouth("declination"));
    AppendRows(rowsOf(KindFile::Moon, "latitude"), results.moonLatitude, beginJd, endJd, northSouth("latitude"));

    std::vector<EventRow> &planetDistance = rowsOf(KindFile::Planets, "distance");
    std::vector<EventRow> &planetDeclination = rowsOf(KindFile::Planets, "declination");
    for (std::size_t i = 0; i < std::size(kPlanetSearches); ++i) {
        const Body body = kPlanetSearches[i].body;
        // The Sun's distance changes little over a year: five decimals show it.
        const char *distanceFormat = body == Body::Sun ? "%s %.5f AU" : "%s %.4f AU";
        AppendRows(planetDistance, results.planets[i].distance, beginJd, endJd, [&](const Extreme &extreme) {
            return EventRow{0, BodyName(body), FormatWithWord(distanceFormat, extreme.isMaximum ? "max" : "min",
                                                               extreme.value), 0};
        });
        AppendRows(planetDeclination, results.planets[i].declination, beginJd, endJd,
                   [&](const Extreme &extreme) {
                       return EventRow{0, BodyName(body),
                                       FormatWithWord("%s %+.2f\u00B0", extreme.isMaximum ? "max" : "min",
                                                      extreme.value),
                                       0};
                   });
    }
    // Bodies were appended in a fixed order; a stable sort keeps it among equal times.
    auto byTime = [](const EventRow &a, const EventRow &b) { return a.jdUt < b.jdUt; };
    std::stable_sort(planetDistance.begin(), planetDistance.end(), byTime);
    std::stable_sort(planetDeclination.begin(), planetDeclination.end(), byTime);
    for (const Season &season : results.seasons)
        rowsOf(KindFile::Planets, "seasons")
            .push_back({season.jdUt, KindLetter(KindFile::Planets, "seasons", season.quarter),
                        SignedDegreesText(season.declination), season.declination});

    // The files hold the tables of the table of event kinds, the designed ones
    // first and in their order, then the later ones, so that the designed tables
    // stand in a file as they always have.
    GeneratedEvents events;
    events.moon.fileName = std::string(events::FileNameOf(KindFile::Moon));
    events.planets.fileName = std::string(events::FileNameOf(KindFile::Planets));
    for (const bool later : {false, true}) {
        for (const events::EventTable &t : events::kEventTables) {
            if (t.more != later)
                continue;
            const auto found = rows.find({t.file, std::string(t.table)});
            if (found == rows.end())
                throw std::logic_error("no search fills table " + std::string(t.table));
            EventFile &file = t.file == KindFile::Moon ? events.moon : events.planets;
            file.tables.push_back({std::string(t.table), std::string(t.nameColumn), std::move(found->second)});
        }
    }
    return events;
}

// Runs the tasks on `threadCount` workers, each with its own ephemeris session
// (the library's state is per thread), reporting progress on the calling thread.
void RunTasks(const std::vector<std::function<void(const EphemerisSession &)>> &tasks, unsigned threadCount,
              const std::string &ephemerisDir, const std::function<void(int, int)> &progress)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextTask = 0;
    int tasksDone = 0;
    unsigned workersDone = 0;
    std::exception_ptr failure;

    auto work = [&] {
        try {
            const EphemerisSession ephemeris(ephemerisDir);
            while (true) {
                std::size_t task;
                {
                    const std::lock_guard lock(mutex);
                    if (failure || nextTask == tasks.size())
                        break;
                    task = nextTask++;
                }
                tasks[task](ephemeris);
                const std::lock_guard lock(mutex);
                ++tasksDone;
                changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        ++workersDone;
        changed.notify_all();
    };

    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threadCount; ++i)
        workers.emplace_back(work);
    int reported = -1;
    {
        std::unique_lock lock(mutex);
        while (workersDone < threadCount) {
            if (progress && tasksDone != reported) {
                reported = tasksDone;
                const int done = tasksDone;
                lock.unlock();
                progress(done, static_cast<int>(tasks.size()));
                lock.lock();
                continue;
            }
            changed.wait(lock);
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    if (progress && reported != static_cast<int>(tasks.size()))
        progress(static_cast<int>(tasks.size()), static_cast<int>(tasks.size()));
}

} // namespace

double JdOfYearStart(int year)
{
    return JdFromDate(year, 1, 1);
}

GeneratedEvents GenerateEvents(const GeneratorOptions &options)
{
    if (options.fromYear < kFirstYear || options.toYear > kLastYear || options.fromYear > options.toYear)
        throw std::invalid_argument("years must lie in " + std::to_string(kFirstYear) + ".." +
                                    std::to_string(kLastYear) + " with the first not after the last");
    if (!(options.stepScale > 0))
        throw std::invalid_argument("step scale must be positive");
    if (!(options.flatFitSpanScale > 0))
        throw std::invalid_argument("fit span scale must be positive");
    if (const std::string problem = CheckEphemerisFiles(options.ephemerisDir); !problem.empty())
        throw EphemerisError(problem);

    const double beginJd = JdOfYearStart(options.fromYear);
    const double endJd = JdOfYearStart(options.toYear + 1);
    const double scale = options.stepScale;
    const double fitScale = options.flatFitSpanScale;
    Results results;

    std::vector<std::function<void(const EphemerisSession &)>> tasks;
    // The longest tasks first, so that the workers finish together.
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        Channel channel = [&ephemeris](double jdUt, std::span<RateSample> out) {
            const Position equatorial = ephemeris.Compute(Body::Moon, jdUt, Frame::ApparentEquatorial);
            const Position ecliptic = ephemeris.Compute(Body::Moon, jdUt, Frame::ApparentEcliptic);
            out[0] = {equatorial[1], equatorial[4]};
            out[1] = {ecliptic[1], ecliptic[4]};
        };
        const auto series =
            ScanChannel(channel, beginJd - kMoonMarginDays, endJd + kMoonMarginDays, kMoonApparentStepDays,
                        kMoonMinStepDays, {kMoonDeclinationRateCurvature, kMoonLatitudeRateCurvature}, scale);
        results.moonDeclination = KeepTurnings(series[0], kMinSwingDegrees);
        results.moonLatitude = KeepTurnings(series[1], kMinSwingDegrees);
    });
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        Channel channel = [&ephemeris](double jdUt, std::span<RateSample> out) {
            const Position geometric = ephemeris.Compute(Body::Moon, jdUt, Frame::Geometric);
            out[0] = {geometric[2] * kKmPerAu, geometric[5] * kKmPerAu};
        };
        const auto series =
            ScanChannel(channel, beginJd - kMoonMarginDays, endJd + kMoonMarginDays, kMoonDistanceStepDays,
                        kMoonMinStepDays, {kMoonDistanceRateCurvatureKm}, scale);
        results.moonDistance = KeepTurnings(series[0], kDistanceMinSwing);
    });
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        results.phases = FindPhases(ephemeris, beginJd, endJd, 0);
    });
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        results.quarters = FindPhases(ephemeris, beginJd, endJd, 1);
    });
    for (std::size_t i = 0; i < std::size(kPlanetSearches); ++i) {
        const PlanetSearch &search = kPlanetSearches[i];
        PlanetResult &result = results.planets[i];
        tasks.push_back([&search, &result, beginJd, endJd, scale](const EphemerisSession &ephemeris) {
            Channel channel = [&ephemeris, &search](double jdUt, std::span<RateSample> out) {
                const Position equatorial = ephemeris.Compute(search.body, jdUt, Frame::ApparentEquatorial);
                out[0] = {equatorial[1], equatorial[4]};
            };
            const auto series = ScanChannel(channel, beginJd - kPlanetMarginDays, endJd + kPlanetMarginDays,
                                            search.declinationStepDays, kPlanetMinStepDays,
                                            {search.declinationRateCurvature}, scale);
            result.declination = KeepTurnings(series[0], kMinSwingDegrees);
        });
        tasks.push_back([&search, &result, beginJd, endJd, scale, fitScale](const EphemerisSession &ephemeris) {
            Channel channel = [&ephemeris, &search](double jdUt, std::span<RateSample> out) {
                const Position geometric = ephemeris.Compute(search.body, jdUt, Frame::Geometric);
                out[0] = {geometric[2], geometric[5]};
            };
            ScanSettings settings =
                MakeScanSettings(search.distanceStepDays, kPlanetMinStepDays, {search.distanceRateCurvature}, scale);
            settings.valueNoise = {kDistanceNoiseAu};
            settings.flatLimitDays = kFlatLimitDays;
            settings.flatFit = {kFlatFitHalfSpanDays * fitScale, kFlatFitSamples, kFlatFitDegree};
            settings.fastPart = [&ephemeris, &search](double jdUt, std::size_t) {
                return EarthSwingShare(ephemeris, search.body, jdUt);
            };
            const auto series =
                FindExtremes(channel, beginJd - kPlanetMarginDays, endJd + kPlanetMarginDays, settings);
            result.distance = KeepTurnings(series[0], kDistanceMinSwing);
        });
    }
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        results.solarEclipses = ephemeris.SolarEclipses(beginJd - 1, endJd + 1);
    });
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        results.lunarEclipses = ephemeris.LunarEclipses(beginJd - 1, endJd + 1);
    });
    tasks.push_back([&](const EphemerisSession &ephemeris) {
        results.seasons = FindSeasons(ephemeris, options.fromYear, options.toYear, beginJd, endJd);
    });

    unsigned threadCount = options.threads;
    if (threadCount == 0)
        threadCount = std::max(1u, std::thread::hardware_concurrency());
    threadCount = std::min<unsigned>(threadCount, static_cast<unsigned>(tasks.size()));
    RunTasks(tasks, threadCount, options.ephemerisDir, options.progress);
    return MakeTables(results, beginJd, endJd);
}

} // namespace selwick::eventgen
