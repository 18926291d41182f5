#include "ephemeris/SwissEphemeris.h"

#include <swephexp.h>

#include <filesystem>
#include <system_error>

namespace ephemeris {
namespace {

// The folder the calling thread's library state points at; empty when none.
thread_local std::string currentFolder;

}  // namespace

std::string EphemerisFolderProblem(const std::string& folder, const std::string& hint) {
    if (folder.find_first_of(":;") != std::string::npos)
        return "the ephemeris folder '" + folder +
               "' cannot be used: Swiss Ephemeris splits its path at ':' and ';'";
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
    if (returned >= 0 && (returned & SEFLG_SWIEPH) != 0 && error[0] == '\0') return true;
    reason = OneLine(error);
    if (reason.empty()) reason = "the library used another ephemeris";
    return false;
}

std::string OneLine(const char* text) {
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) line += (*p == '\n' || *p == '\r') ? ' ' : *p;
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}

}  // namespace ephemeris
