#include "ephemeris/SwissEphemeris.h"

#include <swephexp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ephemeris/AnalyticalTheory.h"

namespace ephemeris {
namespace {

// The folder the calling thread's library state points at; empty when none.
thread_local std::string currentFolder;

constexpr double kRadian = 3.14159265358979323846 / 180;

// The checks of an answer for the Moon and the Sun, the bodies the program reads
// (the planets of the event generator have the library's own verdict only).
// Every bound below holds for the intact files at every instant sampled over
// their span, 1800 to 2400 (the Moon every 0.25 days, the Sun daily), with a
// margin; tests/ephemeris walks 1900 to 2100 again.
struct BodyChecks {
    int body;
    const char* name;
    const char* file;
    // The place against the analytical theory (AnalyticalTheory.h): at most
    // 0.0053 degrees and 1.35e-4 of the distance apart for the Moon, 0.0106 and
    // 8.4e-5 for the Sun (whose theory is the low-accuracy one).
    double theoryDegrees;
    double theoryDistanceFraction;
    // The speed across the sky, sqrt((lon' cos lat)^2 + lat'^2), the same in any
    // of the frames (degrees a day): Moon 11.795..15.343, Sun 0.9528..1.0199.
    double lowSpeed, highSpeed;
    // Kepler's second law: distance^2 times that speed stays nearly constant,
    // Moon 8.634e-5..8.739e-5, Sun 0.98499..0.98606 (AU^2 degrees a day).
    double lowArealSpeed, highArealSpeed;
    // The rate of the distance (AU a day): Moon +-4.302e-5, Sun +-2.958e-4.
    double radialSpeed;
};
constexpr BodyChecks kBodyChecks[] = {
    {SE_MOON, "the Moon", kMoonFile, 0.012, 3e-4, 11.6, 15.55, 8.58e-5, 8.80e-5, 4.6e-5},
    {SE_SUN, "the Sun", kPlanetFile, 0.025, 2e-4, 0.94, 1.03, 0.983, 0.988, 3.1e-4},
};

const BodyChecks* ChecksOf(int body) {
    for (const BodyChecks& checks : kBodyChecks)
        if (checks.body == body) return &checks;
    return nullptr;
}

// The last theory place of each checked body: a source asks for the same
// instant in several frames.
struct TheoryMemo {
    double jdTt = 0;
    EclipticPlace place;
};
thread_local TheoryMemo theoryMemo[2];

EclipticPlace TheoryPlace(int body, double jdTt) {
    TheoryMemo& memo = theoryMemo[body == SE_MOON ? 0 : 1];
    if (memo.jdTt != jdTt) memo = {jdTt, body == SE_MOON ? MoonByTheory(jdTt) : SunByTheory(jdTt)};
    return memo.place;
}

std::string FolderFile(const char* name) {
    return currentFolder.empty() ? std::string(name) : (std::filesystem::path(currentFolder) / name).string();
}

std::string Number(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Empty when the answer out (asked with flags at jdUt) passes the body's checks,
// or when none apply (another body, or a frame the checks do not cover), else
// what fails.
std::string CheckProblem(double jdUt, int body, int flags, const double (&out)[6]) {
    constexpr int kOtherFrames = SEFLG_XYZ | SEFLG_RADIANS | SEFLG_HELCTR | SEFLG_BARYCTR | SEFLG_TOPOCTR |
                                 SEFLG_SIDEREAL | SEFLG_J2000 | SEFLG_ICRS;
    const BodyChecks* checks = ChecksOf(body);
    if (checks == nullptr || (flags & kOtherFrames) != 0) return {};
    const std::string name = checks->name;

    // The theory's ecliptic of date, with the answer's nutation and (the Sun's)
    // aberration added to it, and an equatorial answer taken there.
    const double jdTt = jdUt + swe_deltat(jdUt);
    const Nutation nutation = (flags & SEFLG_NONUT) != 0 ? Nutation{} : NutationAt(jdTt);
    EclipticPlace theory = TheoryPlace(body, jdTt);
    theory.longitude += nutation.longitude;
    // The annual aberration, 20.4898" over the distance (Meeus, 25.10).
    if (body == SE_SUN && (flags & (SEFLG_TRUEPOS | SEFLG_NOABERR)) == 0)
        theory.longitude -= 20.4898 / 3600 / theory.distanceAu;
    double longitude = out[0];
    double latitude = out[1];
    if ((flags & SEFLG_EQUATORIAL) != 0) {
        double equatorial[3] = {out[0], out[1], 1};
        double ecliptic[3];
        swe_cotrans(equatorial, ecliptic, MeanObliquity(jdTt) + nutation.obliquity);
        longitude = ecliptic[0];
        latitude = ecliptic[1];
    }
    const double along = std::remainder(longitude - theory.longitude, 360.0) * std::cos(latitude * kRadian);
    const double apart = std::hypot(along, latitude - theory.latitude);
    if (!(apart <= checks->theoryDegrees))
        return name + " it gives is " + Number("%.3g", apart) + " degrees from where the analytical theory puts it";
    if (!(std::fabs(out[2] - theory.distanceAu) <= checks->theoryDistanceFraction * theory.distanceAu))
        return name + " it gives is " + Number("%.7g", out[2]) + " AU away, the analytical theory says " +
               Number("%.7g", theory.distanceAu);

    if ((flags & SEFLG_SPEED) == 0) return {};
    const double across = out[3] * std::cos(out[1] * kRadian);
    const double speed = std::hypot(across, out[4]);
    if (!(speed >= checks->lowSpeed && speed <= checks->highSpeed))
        return name + " it gives moves " + Number("%.4g", speed) + " degrees a day, outside " +
               Number("%g", checks->lowSpeed) + " to " + Number("%g", checks->highSpeed);
    const double areal = speed * out[2] * out[2];
    if (!(areal >= checks->lowArealSpeed && areal <= checks->highArealSpeed))
        return name + " it gives breaks Kepler's second law: distance^2 times speed " + Number("%.4g", areal) +
               ", outside " + Number("%g", checks->lowArealSpeed) + " to " + Number("%g", checks->highArealSpeed);
    if (!(std::fabs(out[5]) <= checks->radialSpeed))
        return name + " it gives nears or recedes by " + Number("%.3g", out[5]) + " AU a day, beyond " +
               Number("%g", checks->radialSpeed);
    return {};
}

// Empty when the file at path is as long as its header records (or the header
// cannot be read: the library then says so itself), else one line naming it.
// The header, as the library reads it: three text lines, each ending in "\r\n"
// (version, file name, copyright), a byte-order mark (the integer 0x616263 in
// four bytes) and the file's length in four bytes of that order.
std::string LengthProblem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char line[512];
    for (int i = 0; i < 3; ++i)
        if (!in.getline(line, sizeof line)) return {};
    unsigned char mark[4];
    unsigned char length[4];
    if (!in.read(reinterpret_cast<char*>(mark), 4) || !in.read(reinterpret_cast<char*>(length), 4)) return {};
    std::uint32_t recorded = 0;
    if (mark[0] == 'c' && mark[1] == 'b' && mark[2] == 'a' && mark[3] == 0) {
        for (int i = 3; i >= 0; --i) recorded = recorded << 8 | length[i];
    } else if (mark[0] == 0 && mark[1] == 'a' && mark[2] == 'b' && mark[3] == 'c') {
        for (int i = 0; i < 4; ++i) recorded = recorded << 8 | length[i];
    } else {
        return {};
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == recorded) return {};
    return path + " is damaged: its header records " + std::to_string(recorded) + " bytes, the file has " +
           std::to_string(size);
}

}  // namespace

std::string EphemerisFolderProblem(const std::string& folder, const std::string& hint) {
    if (folder.find_first_of(":;") != std::string::npos)
        return "the ephemeris folder '" + folder + "' cannot be used: Swiss Ephemeris splits its path at ':' and ';'";
    // The library keeps at most AS_MAXCH - 1 characters of the path, plus the
    // separator it appends.
    if (folder.size() + 2 > AS_MAXCH)
        return "ephemeris folder name too long (over " + std::to_string(AS_MAXCH - 2) + " characters): " + folder;
    for (const char* name : {kPlanetFile, kMoonFile}) {
        const std::filesystem::path file = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return "Swiss Ephemeris file " + file.string() + " not found: " + hint;
    }
    return {};
}

void UseEphemerisFolder(const std::string& folder) {
    if (!currentFolder.empty() && currentFolder == folder) return;
    swe_set_ephe_path(folder.c_str());
    currentFolder = folder;
}

void CloseEphemerisFiles() {
    swe_close();
    currentFolder.clear();
}

bool CalcFromFiles(double jdUt, int body, int flags, double (&out)[6], std::string& reason) {
    char error[AS_MAXCH] = "";
    const int32 returned = swe_calc_ut(jdUt, body, flags, out, error);
    if (returned < 0 || (returned & SEFLG_SWIEPH) == 0 || error[0] != '\0') {
        reason = LibraryFailureText(error);
        if (reason.empty()) reason = "the library used another ephemeris";
        return false;
    }
    const std::string problem = CheckProblem(jdUt, body, flags, out);
    if (problem.empty()) return true;
    // The Sun is the Earth's place seen back, and the library forms the Earth
    // from the Moon: when the Moon fails too, its file is at fault.
    const char* file = ChecksOf(body)->file;
    if (body != SE_MOON) {
        double moon[6] = {};
        char moonError[AS_MAXCH] = "";
        if (swe_calc_ut(jdUt, SE_MOON, flags, moon, moonError) >= 0 &&
            !CheckProblem(jdUt, SE_MOON, flags, moon).empty())
            file = kMoonFile;
    }
    reason = FolderFile(file) + " is damaged: " + problem;
    return false;
}

std::string LibraryFailureText(const char* error) {
    if (!currentFolder.empty()) {
        for (const char* name : {kMoonFile, kPlanetFile})
            if (std::string problem = LengthProblem(FolderFile(name)); !problem.empty()) return problem;
    }
    return OneLine(error);
}

std::string OneLine(const char* text) {
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) line += (*p == '\n' || *p == '\r') ? ' ' : *p;
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}

}  // namespace ephemeris
