#include "zones/NamedZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <tuple>

#include "astro/DayNumbers.h"
#include "state/ChartState.h"
#include "zones/NearNames.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Seconds from 1970 UT, to the millisecond: an instant on a whole second, such as
// a change of offset, keeps its second whatever the last bits of its Julian date.
double UtSeconds(double jdUt) { return std::round((jdUt - kUnixEpochJd) * kSecondsPerDay * 1000) / 1000; }

std::int64_t LocalSeconds(int year, int month, int day, std::int64_t hour, std::int64_t minute) {
    return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60;
}

std::int64_t LocalSeconds(const ChartState& s) { return LocalSeconds(s.year, s.month, s.day, s.hour, s.minute); }

namespace fs = std::filesystem;

// Links followed from one path before giving up (a loop, or a chain of aliases).
constexpr int kMostLinks = 8;

bool ListedInZoneTable(const std::string& name) {
    return QTimeZone::availableTimeZoneIds().contains(QByteArray::fromStdString(name));
}

// A relative path of plain parts: no empty, "." or ".." part, no control character.
bool PlainRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The name of a path inside folder ("Europe/Berlin"), or empty when it lies outside.
std::string NameInside(const fs::path& path, const std::string& folder) {
    const std::string normal = path.lexically_normal().generic_string();
    const std::string root = WithoutTrailingSlashes(fs::path(folder).lexically_normal().generic_string());
    const std::string prefix = root == "/" ? root : root + "/";
    if (normal.size() <= prefix.size() || normal.compare(0, prefix.size(), prefix) != 0) return {};
    return normal.substr(prefix.size());
}

bool IsZoneFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::string(magic, 4) == "TZif";
}

// The database name of a name relative to the zone folder, or empty.
std::string ZoneOfName(std::string name, const SystemZoneSources& sources, int linksLeft) {
    for (const char* copy : {"posix/", "right/"}) {
        if (name.rfind(copy, 0) == 0) {
            name.erase(0, std::string(copy).size());
            break;
        }
    }
    // A name the C library cannot open as a file it reads as rule text: TZ=UTC+02:00
    // is two hours west there, though Qt lists UTC+02:00 as two hours east.
    const fs::path file = fs::path(sources.zoneinfoFolder) / name;
    if (!PlainRelativeName(name) || !IsZoneFile(file)) return {};
    if (ListedInZoneTable(name)) return name;
    std::error_code error;
    if (linksLeft > 0 && fs::is_symlink(file, error)) {
        const fs::path target = fs::read_symlink(file, error);
        if (!error) {
            const std::string aliased =
                NameInside(target.is_absolute() ? target : file.parent_path() / target, sources.zoneinfoFolder);
            if (!aliased.empty()) {
                const std::string zone = ZoneOfName(aliased, sources, linksLeft - 1);
                if (!zone.empty() && ListedInZoneTable(zone)) return zone;
            }
        }
    }
    return name;
}

// The database name of an absolute path: a path into the zone folder, or a link
// (such as /etc/localtime) whose target path leads there. Only link texts are read.
std::string ZoneOfPath(fs::path path, const SystemZoneSources& sources) {
    for (int links = 0; links <= kMostLinks; ++links) {
        const std::string name = NameInside(path, sources.zoneinfoFolder);
        if (!name.empty()) return ZoneOfName(name, sources, kMostLinks);
        std::error_code error;
        if (!fs::is_symlink(path, error)) return {};
        const fs::path target = fs::read_symlink(path, error);
        if (error) return {};
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {};
}

std::string LastPart(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::shared_ptr<const NamedZoneClock> NamedZoneClock::Open(const std::string& name) {
    // Qt makes a zone of any rule text ("garbage" is UT, "ABC-99" +99:00) and of
    // any file below its zone folder: only the listed names are zones here.
    const std::vector<std::string> names = ZoneNames();
    if (!std::binary_search(names.begin(), names.end(), name)) return nullptr;
    const QTimeZone zone(QByteArray::fromStdString(name));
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
    for (QTimeZone::OffsetData t = zone.nextTransition(after.addSecs(1)); t.atUtc.isValid() && t.atUtc <= to;
         t = zone.nextTransition(t.atUtc.addSecs(1))) {
        add(t.atUtc.toSecsSinceEpoch(), t.offsetFromUtc, t.abbreviation);
    }
    for (std::size_t k = 0; k < clock->start_.size(); ++k) {
        clock->localEnd_.push_back(k + 1 < clock->start_.size() ? clock->start_[k + 1] + clock->offset_[k]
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

std::int32_t NamedZoneClock::OffsetSecondsAt(double utSeconds) const { return offset_[PeriodAt(utSeconds)]; }

const std::string& NamedZoneClock::AbbreviationAt(double utSeconds) const { return abbreviation_[PeriodAt(utSeconds)]; }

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

double NamedZoneClock::IntradayDays(double jdUt, double dayStartUt, double) const { return jdUt - dayStartUt; }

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

std::string NamedZoneClock::Abbreviation(const ChartState&, double jdUt) const {
    return AbbreviationAt(UtSeconds(jdUt));
}

std::vector<std::string> ZoneNames() {
    std::vector<std::string> names;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) names.push_back(id.toStdString());
    names.push_back(SystemZoneName());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> SimilarZoneNames(const std::string& text) {
    constexpr std::size_t kMostSuggestions = 3;
    // Longer than any name by far: no name is a few edits away.
    constexpr std::size_t kLongestCompared = 64;
    const std::string lower = AsciiLower(text);
    const std::string lastPart = LastPart(lower);
    struct Candidate {
        int tier;
        std::size_t distance;
        std::string name;
        bool operator<(const Candidate& o) const {
            return std::tie(tier, distance, name) < std::tie(o.tier, o.distance, o.name);
        }
    };
    std::vector<Candidate> candidates;
    for (const std::string& name : ZoneNames()) {
        if (name == text) continue;
        const std::string lowerName = AsciiLower(name);
        if (lowerName == lower) {
            candidates.push_back({0, 0, name});
        } else if (!lastPart.empty() && LastPart(lowerName) == lastPart) {
            candidates.push_back({1, 0, name});
        } else if (lower.size() <= kLongestCompared) {
            const std::size_t whole = EditDistance(lower, lowerName);
            const std::size_t part = lastPart.empty() ? whole : EditDistance(lastPart, LastPart(lowerName));
            if (whole <= EditsAllowed(lower) || part <= EditsAllowed(lastPart))
                candidates.push_back({2, std::min(whole, part), name});
        }
    }
    std::sort(candidates.begin(), candidates.end());
    // A name that differs only in case or in its area leaves out the near spellings
    // ("europe/berlin" is not Europe/Dublin).
    const bool sameLetters = !candidates.empty() && candidates.front().tier < 2;
    std::vector<std::string> similar;
    for (std::size_t k = 0; k < candidates.size() && similar.size() < kMostSuggestions; ++k) {
        if (sameLetters && candidates[k].tier == 2) break;
        similar.push_back(candidates[k].name);
    }
    return similar;
}

SystemZoneSources ProcessZoneSources() {
    SystemZoneSources sources;
    if (const char* tz = std::getenv("TZ")) sources.tz = std::string(tz);
    return sources;
}

std::string ResolveSystemZone(const SystemZoneSources& sources) {
    if (sources.tz) {
        std::string text = *sources.tz;
        if (!text.empty() && text.front() == ':') text.erase(0, 1);
        if (text.empty()) return {};
        return text.front() == '/' ? ZoneOfPath(text, sources) : ZoneOfName(text, sources, kMostLinks);
    }
    std::error_code error;
    if (fs::is_symlink(sources.localtimePath, error)) return ZoneOfPath(sources.localtimePath, sources);
    std::ifstream in(sources.timezonePath);
    std::string line;
    if (!std::getline(in, line)) return {};
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.back())) line.pop_back();
    while (!line.empty() && blank(line.front())) line.erase(0, 1);
    return ZoneOfName(line, sources, kMostLinks);
}

std::string SystemZoneName() {
    const std::string name = ResolveSystemZone(ProcessZoneSources());
    return name.empty() ? std::string("UTC") : name;
}
