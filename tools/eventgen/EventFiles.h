// Writing and checking the event files moon.db and planets.db (SQLite).
//
// Every table has four columns: `utc` (TEXT "YYYY-MM-DD HH:MM:SS", UT), a kind or
// body name, an information text, and `datetime` (REAL, Julian date UT), rows in
// time order, with an index on `datetime`. Files are written under a temporary
// name in the output folder and renamed into place, so that a run that fails or
// is stopped leaves the old files whole.
#pragma once

#include "GeneratedEvents.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace selwick::eventgen {

/// A failure to write an event file; what() says what and where.
class EventFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Makes sure `dir` is a folder in which files can be created (creating the
/// folder when it is missing). Throws EventFileError otherwise; touches no
/// existing file.
void PrepareOutputDir(const std::string& dir);

/// Writes each file into `dir`: first under a temporary name, then renamed over
/// the old file. Throws EventFileError on any failure, after removing its
/// temporary files; files not yet renamed keep their old contents.
void WriteEventFiles(const std::string& dir, const std::vector<const GeneratedFile*>& files);

/// Lets SIGINT, SIGTERM and SIGHUP remove the temporary files of a write in
/// progress before the process ends as the signal would end it.
void RemoveTemporaryFilesOnSignal();

/// The outcome of checking the two event files in a folder.
struct VerifyReport {
    std::vector<std::string> problems;  ///< one line each, naming file and table
    long moonRows = 0;                  ///< rows in all tables of moon.db
    long planetRows = 0;                ///< rows in all tables of planets.db
};

/// Checks moon.db and planets.db in `dir` against the data contract: the tables
/// of kEventTables (events/EventKinds.h) are present, each has exactly four columns
/// with a numeric `datetime` as the fourth that is never null, rows are in time
/// order, and in moon.db no two rows of a table lie within one day of each
/// other, the kind letters are those of their table, and the Moon's distance
/// text begins with a number. The files are opened and read through the
/// program's reader (EventDatabase: only regular files, no views or virtual
/// tables, every query limited in time) and each row goes through its row check
/// (CheckEventRow): a planets.db row needs a body name, and every text must be
/// valid UTF-8. SQLite's integrity check must pass. Opens the files read-only;
/// never creates one, nor anything beside them.
VerifyReport VerifyEventFiles(const std::string& dir);

}  // namespace selwick::eventgen
