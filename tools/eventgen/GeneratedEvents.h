// What one run of the event generator computes: the tables of moon.db and
// planets.db as rows in memory, before EventFiles writes them. The tables and
// their order are those of the table of event tables (events/EventKinds.h).
#pragma once

#include <string>
#include <vector>

namespace selwick::eventgen {

/// One row of a generated table: the moment, the kind or body name, the information text.
struct GeneratedRow {
    double jdUt = 0;   ///< Julian date (UT), rounded to the whole second
    std::string name;  ///< second column: kind letter or body name
    std::string info;  ///< third column
    double value = 0;  ///< the event's value (km, AU or degrees); not written
};

/// One table: its name, the name of its second column and its rows in time order.
struct GeneratedTable {
    std::string name;
    std::string nameColumn;
    std::vector<GeneratedRow> rows;
};

/// One database file: its file name and tables.
struct GeneratedFile {
    std::string fileName;
    std::vector<GeneratedTable> tables;
};

/// Everything one run computes: the tables of moon.db and of planets.db.
struct GeneratedEvents {
    GeneratedFile moon;
    GeneratedFile planets;
};

}  // namespace selwick::eventgen
