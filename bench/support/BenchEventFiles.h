// Event files of the generated size for the benchmarks, built with the tests'
// fixtures (tests/support/EventFileFixtures.h) in a temporary folder, so that
// no benchmark needs selwick-events to have run: every table of kEventTables,
// its rows spread evenly over 1900..2100 about as far apart as the real ones
// (some 26,000 rows in moon.db and 10,000 in planets.db), the kinds of each
// table taking turns, and one row of every table on 8 April 2010, a Full Moon
// in fullnew's place.
#pragma once

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "events/EventKinds.h"
#include "tests/support/EventFileFixtures.h"

namespace benchdata {

inline constexpr double kFirstJd = 2415020.5;  // 1900-01-01 0h UT
inline constexpr double kLastJd = 2488069.5;   // 2100-01-01 0h UT
inline constexpr double kApril8 = 2455294.5;   // 2010-04-08 0h UT

// Days between two rows of table: the Moon's tables about a fortnight, a body's
// extremes some 18 days (nine bodies' together), the seasons a quarter year.
inline double RowSpacingDays(const events::EventTable& table, std::size_t index) {
    if (table.file == events::EventFile::Moon) return 14.0 + 0.2 * static_cast<double>(index);
    return table.body.empty() ? 18.0 : 91.3;
}

// The rows of one table: around the one on 8 April 2010, which is of the
// table's last kind, each row of the next kind in turn.
inline std::string BenchTableRows(const events::EventTable& table, std::size_t index) {
    static const char* const kBodies[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn"};
    std::vector<const events::EventKind*> kinds;
    events::ForEachKindOf(table.file, table.table, [&](const events::EventKind& kind) { kinds.push_back(&kind); });
    const double spacing = RowSpacingDays(table, index);
    const double anchor = kApril8 + 0.3 + 0.05 * static_cast<double>(index);
    const long before = static_cast<long>(std::floor((anchor - kFirstJd) / spacing));
    const std::string name(table.table);
    std::string sql;
    for (long k = -before; anchor + static_cast<double>(k) * spacing < kLastJd; ++k) {
        const double jd = anchor + static_cast<double>(k) * spacing;
        const long turn = k + static_cast<long>(kinds.size()) * (before + 1) - 1;
        const events::EventKind& kind = *kinds[static_cast<std::size_t>(turn) % kinds.size()];
        std::string letter = "'" + std::string(kind.letter) + "'";
        std::string info = "'384400 km'";
        switch (kind.match) {
        case events::KindMatch::Letter:
            break;
        case events::KindMatch::AboveValue:
            info = SqlNumber(kind.threshold + 20000);
            break;
        case events::KindMatch::BelowValue:
            info = SqlNumber(kind.threshold - 20000);
            break;
        case events::KindMatch::AnyBody:
            letter = SqlText(kBodies[static_cast<std::size_t>(turn) % std::size(kBodies)]);
            info = turn % 2 ? "'max 1.3800 AU'" : "'min 0.3727 AU'";
            break;
        }
        sql += EventRowSql(name, jd, letter, info);
    }
    return sql;
}

// moon.db and planets.db in a temporary folder, removed with it.
class BenchEventFiles {
public:
    BenchEventFiles() {
        for (const events::EventFile file : {events::EventFile::Moon, events::EventFile::Planets}) {
            std::string sql = EventSchema(file);
            std::size_t index = 0;
            for (const events::EventTable& table : events::kEventTables)
                if (table.file == file) sql += BenchTableRows(table, index++);
            WriteDatabase(folder_ / std::string(events::FileNameOf(file)), sql);
        }
    }

    std::string folder() const { return folder_.str(); }

private:
    TempFolder folder_;
};

// The table of kind id's rows.
inline std::string TableOf(events::EventKindId id) { return std::string(events::EventKindOf(id).table); }

// The files, built at the first call and removed at exit.
inline const BenchEventFiles& EventFiles() {
    static const BenchEventFiles files;
    return files;
}

}  // namespace benchdata
