#include "ephemeris/EphemerisPositionSource.h"

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "astro/DayNumbers.h"
#include "ephemeris/SwissEphemeris.h"

namespace ephemeris {
namespace {

// More nodes or intervals than these (years of charts) and the store starts afresh.
constexpr std::size_t kMaxNodes = 4096;
constexpr std::size_t kMaxIntervals = 2048;

constexpr int32 kApparent = SEFLG_SWIEPH | SEFLG_SPEED;
constexpr int32 kApparentEquatorial = SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_EQUATORIAL;
constexpr int32 kGeometric = SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_TRUEPOS;

std::string PackageHint() {
    return std::string("the ephemeris mode needs the DE431 files ") + kPlanetFile + " and " + kMoonFile +
           " of the Debian package swe-basic-data (install it, or name their folder in " + kEphemerisDirVariable + ")";
}

// One library call, refused unless the DE431 files served it.
void Calc(double jdUt, int32 body, int32 flags, double (&out)[6], const std::string& folder) {
    if (std::string reason; !CalcFromFiles(jdUt, body, flags, out, reason)) {
        char jd[32];
        std::snprintf(jd, sizeof jd, "%.5f", jdUt);
        throw EphemerisUnavailable(std::string("no DE431 position of the ") + (body == SE_SUN ? "Sun" : "Moon") +
                                   " at JD " + jd + " from " + folder + " (" + reason + "); " + PackageHint());
    }
}

double Reduce360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    if (r >= 360) r -= 360;
    return r;
}

}  // namespace

std::string EphemerisFilesProblem(const std::string& folder) { return EphemerisFolderProblem(folder, PackageHint()); }

EphemerisPositionSource::EphemerisPositionSource(std::string folder) : folder_(std::move(folder)) {
    if (const std::string problem = EphemerisFilesProblem(folder_); !problem.empty())
        throw EphemerisUnavailable(problem);
    unsetenv("SE_EPHE_PATH");
    // One probe of both files, so that an unreadable or foreign file fails here.
    Direct(2451545.0);
}

EphemerisPositionSource::~EphemerisPositionSource() = default;

std::string EphemerisPositionSource::TitleNote() const { return " (ephemeris)"; }

void EphemerisPositionSource::UseFolder() const { UseEphemerisFolder(folder_); }

EphemerisPositionSource::Node EphemerisPositionSource::ComputeNode(double jdUt) const {
    UseFolder();
    double moon[6], equatorial[6], geometric[6], sun[6];
    Calc(jdUt, SE_MOON, kApparent, moon, folder_);
    Calc(jdUt, SE_MOON, kApparentEquatorial, equatorial, folder_);
    Calc(jdUt, SE_MOON, kGeometric, geometric, folder_);
    Calc(jdUt, SE_SUN, kApparent, sun, folder_);
    Node node{};
    node.value[0] = moon[0] - sun[0];
    node.rate[0] = moon[3] - sun[3];
    node.value[1] = geometric[2];
    node.rate[1] = geometric[5];
    node.value[2] = equatorial[1];
    node.rate[2] = equatorial[4];
    node.value[3] = moon[1];
    node.rate[3] = moon[4];
    return node;
}

MoonValues EphemerisPositionSource::Direct(double jdUt) const {
    const Node node = ComputeNode(jdUt);
    return {Reduce360(node.value[0]), node.value[1], node.value[2], node.value[3]};
}

const EphemerisPositionSource::Node& EphemerisPositionSource::NodeAt(long index) const {
    if (const auto found = nodes_.find(index); found != nodes_.end()) return found->second;
    if (nodes_.size() >= kMaxNodes) nodes_.clear();
    const double jdUt = kDayNumberEpochJd + static_cast<double>(index) * kNodeSpacingDays;
    return nodes_.emplace(index, ComputeNode(jdUt)).first->second;
}

const EphemerisPositionSource::Interval& EphemerisPositionSource::IntervalAt(long index) const {
    if (const auto found = intervals_.find(index); found != intervals_.end()) return found->second;
    if (intervals_.size() >= kMaxIntervals) intervals_.clear();

    // Nodes index - 2 .. index + 3 around the interval [index, index + 1].
    constexpr int kBefore = kStencilNodes / 2 - 1;
    Interval interval{};
    double value[kQuantities][kStencilNodes];
    double slope[kQuantities][kStencilNodes];
    for (int j = 0; j < kStencilNodes; ++j) {
        const Node& node = NodeAt(index - kBefore + j);
        for (int q = 0; q < kQuantities; ++q) {
            value[q][j] = node.value[q];
            slope[q][j] = node.rate[q] * kNodeSpacingDays;
        }
        interval.at[2 * j] = interval.at[2 * j + 1] = j - kBefore;
    }
    // The elongation runs on without wrapping over the stencil.
    for (int j = 1; j < kStencilNodes; ++j) value[0][j] -= 360 * std::round((value[0][j] - value[0][j - 1]) / 360);

    // Divided differences over the doubled nodes; a repeated node takes the slope.
    for (int q = 0; q < kQuantities; ++q) {
        double table[kTerms];
        for (int i = 0; i < kTerms; ++i) table[i] = value[q][i / 2];
        interval.coefficient[q][0] = table[0];
        for (int order = 1; order < kTerms; ++order) {
            for (int i = kTerms - 1; i >= order; --i) {
                const double span = interval.at[i] - interval.at[i - order];
                table[i] = span == 0 ? slope[q][i / 2] : (table[i] - table[i - 1]) / span;
            }
            interval.coefficient[q][order] = table[order];
        }
    }
    return intervals_.emplace(index, interval).first->second;
}

MoonValues EphemerisPositionSource::InterpolatedAtDay(double dayNumber) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const double position = dayNumber / kNodeSpacingDays;
    const long index = static_cast<long>(std::floor(position));
    const double t = position - static_cast<double>(index);
    const Interval& interval = IntervalAt(index);
    double result[kQuantities];
    for (int q = 0; q < kQuantities; ++q) {
        double sum = interval.coefficient[q][kTerms - 1];
        for (int i = kTerms - 2; i >= 0; --i) sum = sum * (t - interval.at[i]) + interval.coefficient[q][i];
        result[q] = sum;
    }
    return {Reduce360(result[0]), result[1], result[2], result[3]};
}

MoonValues EphemerisPositionSource::Interpolated(double jdUt) const {
    return InterpolatedAtDay(jdUt - kDayNumberEpochJd);
}

void EphemerisPositionSource::Compute(ChartState& state) const {
    const double dayNumber = DayNumber(state);
    const MoonValues values = InterpolatedAtDay(dayNumber);
    state.dayNumber = dayNumber;
    state.moonLatitude = values.latitude;
    state.moonDistance = values.distanceAu;
    state.moonDeclination = values.declination;
    state.phaseAngle = values.phaseAngle;
}

void EphemerisPositionSource::ClearCache() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    nodes_.clear();
    intervals_.clear();
}

}  // namespace ephemeris
