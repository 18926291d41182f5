// Ephemeris: the Moon's four chart quantities from Swiss Ephemeris with the DE431
// files, as a position source for the chart.
//
// The definitions are those of the event files (tools/eventgen,
// docs/event-files.md, "Event definitions"), so that the curves turn where the lists say:
//  - phase angle: the Moon's apparent ecliptic longitude minus the Sun's, 0..360;
//  - distance: the Moon's geometric distance (centre to centre at the same
//    instant, no light-time) in astronomical units;
//  - declination: apparent, true equator of date;
//  - latitude: apparent ecliptic latitude, ecliptic of date.
// Times are Universal Time, taken to the library's time scale with its own ΔT
// (swe_calc_ut), as the generator does.
//
// Positions come only from sepl_18.se1 and semo_18.se1 (Debian package
// swe-basic-data, 1800 to 2400). Every library call is checked to have used them;
// the library's built-in Moshier theory is never a fallback.
//
// A call to the library costs tens of microseconds, and a chart has about 500
// samples, so the samples are interpolated: nodes every kNodeSpacingDays days on
// a fixed grid of day numbers, each with the four values and the library's rates,
// and over each interval the Hermite polynomial (degree 11) through the values and
// rates of the kStencilNodes nodes around it. Nodes and interval polynomials are
// kept for later redraws. Against direct calls, at 30,000 instants in 40 months
// spread over 1900..2100, the interpolation error stays below 3e-5 degrees in the
// phase angle, 4e-11 AU (6 m) in the distance, 4e-5 degrees in declination and
// 1e-5 degrees in latitude (tests/ephemeris checks the turning points against
// moon.db).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "state/ChartState.h"
#include "state/PositionSource.h"

namespace ephemeris {

/// Folder where Debian's swe-basic-data installs the ephemeris files.
inline constexpr const char* kDefaultEphemerisDir = "/usr/share/libswe/ephe";

/// The environment variable that names another folder of the ephemeris files
/// (for tests and for files kept elsewhere).
inline constexpr const char* kEphemerisDirVariable = "SELWICK_EPHE_DIR";

/// The folder the programs read the ephemeris files from: SELWICK_EPHE_DIR when
/// it is set and not empty, else kDefaultEphemerisDir.
std::string EphemerisFolder();

/// Empty when folder holds both DE431 files and the library can take its name,
/// else one line saying why: the name holds ':' or ';' ("the ephemeris folder
/// '...' cannot be used: Swiss Ephemeris splits its path at ':' and ';'"), or
/// which file is missing where and that the Debian package swe-basic-data
/// provides them.
std::string EphemerisFilesProblem(const std::string& folder);

/// The ephemeris cannot serve: the files are missing or unreadable, the library
/// did not use them, or the moment lies outside them. what() is one line; where
/// the files are at fault it names the package swe-basic-data.
class EphemerisUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The four quantities at one instant: degrees, and the distance in AU.
struct MoonValues {
    double phaseAngle = 0;  // 0 <= value < 360
    double distanceAu = 0;
    double declination = 0;
    double latitude = 0;
};

class EphemerisPositionSource final : public PositionSource {
public:
    static constexpr double kNodeSpacingDays = 2;
    static constexpr int kStencilNodes = 6;

    /// Opens the ephemeris files in folder and probes both. Throws
    /// EphemerisUnavailable when they are missing or the library does not take
    /// positions from them. Removes SE_EPHE_PATH from the process environment:
    /// the library would read that folder instead of the one given.
    explicit EphemerisPositionSource(std::string folder);
    ~EphemerisPositionSource() override;
    EphemerisPositionSource(const EphemerisPositionSource&) = delete;
    EphemerisPositionSource& operator=(const EphemerisPositionSource&) = delete;

    /// Writes dayNumber (DayNumber of the state's moment) and the four positions
    /// interpolated at that instant. Throws EphemerisUnavailable as Interpolated.
    void Compute(ChartState& state) const override;

    /// " (ephemeris)".
    std::string TitleNote() const override;

    /// The four quantities interpolated at Julian date jdUt (UT). Throws
    /// EphemerisUnavailable when a node cannot be had from the files.
    MoonValues Interpolated(double jdUt) const;

    /// The four quantities from direct library calls at jdUt, for comparison.
    MoonValues Direct(double jdUt) const;

    /// Forgets the nodes and polynomials kept so far (the next chart starts cold).
    void ClearCache() const;

    /// The folder the files are read from.
    const std::string& folder() const { return folder_; }

private:
    static constexpr int kQuantities = 4;  // elongation, distance, declination, latitude
    static constexpr int kTerms = 2 * kStencilNodes;

    // One node: the four values and their rates per day (the elongation unreduced).
    struct Node {
        double value[kQuantities];
        double rate[kQuantities];
    };
    // One interval's polynomials in Newton form over the doubled stencil nodes,
    // in units of the node spacing from the interval's start.
    struct Interval {
        double at[kTerms];
        double coefficient[kQuantities][kTerms];
    };

    MoonValues InterpolatedAtDay(double dayNumber) const;
    const Node& NodeAt(long index) const;
    const Interval& IntervalAt(long index) const;
    Node ComputeNode(double jdUt) const;
    void UseFolder() const;

    std::string folder_;
    mutable std::mutex mutex_;
    mutable std::map<long, Node> nodes_;
    mutable std::map<long, Interval> intervals_;
};

}  // namespace ephemeris
