// The ephemeris source of a build without Swiss Ephemeris: every opening fails
// with a line that names what the build lacks.
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"

namespace ephemeris {
namespace {

const char* const kNotBuilt =
    "this build has no Swiss Ephemeris: the ephemeris mode needs the Debian packages libswe-dev "
    "(to build) and swe-basic-data (the DE431 files)";

}  // namespace

std::string EphemerisFilesProblem(const std::string&) { return kNotBuilt; }

EphemerisPositionSource::EphemerisPositionSource(std::string folder) : folder_(std::move(folder)) {
    throw EphemerisUnavailable(kNotBuilt);
}

EphemerisPositionSource::~EphemerisPositionSource() = default;

std::string EphemerisPositionSource::TitleNote() const { return " (ephemeris)"; }

void EphemerisPositionSource::Compute(ChartState&) const { throw EphemerisUnavailable(kNotBuilt); }

MoonValues EphemerisPositionSource::Interpolated(double) const { throw EphemerisUnavailable(kNotBuilt); }

MoonValues EphemerisPositionSource::Direct(double) const { throw EphemerisUnavailable(kNotBuilt); }

void EphemerisPositionSource::ClearCache() const {}

std::shared_ptr<const MoonHorizon> OpenMoonHorizon(const std::string&, const Place&) {
    throw EphemerisUnavailable(kNotBuilt);
}

}  // namespace ephemeris
