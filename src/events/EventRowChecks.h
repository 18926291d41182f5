// Event data: the one check of a row of an event file that every reader makes
// (the lists, selwick-cli, the export, selwick-events --verify), and the notes
// that name a file's fault and its fix for the user.
#pragma once

#include <string>
#include <string_view>

#include "events/EventDatabase.h"
#include "events/EventReads.h"

// What the lists need of one row of an event file, the one check of every
// reader (the lists, selwick-cli, the export, selwick-events --verify).
enum class EventRowFault {
    kNone,
    kUnknownKind,  // a kind letter other than EventKindLetters
    kNoDistance,   // a table whose kinds go by value (KindMatch::AboveValue, BelowValue): an
                   // information text that does not start with a number
    kNoBody,       // a table of any body (KindMatch::AnyBody): no body name (null, empty or not a text)
};

// The letters the lists read in the second column of table of moon.db (moon) or
// planets.db: the letters of the table's kinds in kEventKinds, in table order;
// empty for a table without kinds told by letter.
std::string_view EventKindLetters(std::string_view table, bool moon);

// The fault of the row in fields (its four values) of table in moon.db (moon) or
// planets.db; kNone when the lists show it as it is.
EventRowFault CheckEventRow(std::string_view table, bool moon, const EventFields& fields);

// CheckEventRow as a line naming db's file and the table ("moon.db in /opt/selwick:
// table fullnew: a row whose kind is not N or F"); empty for a sound row.
std::string EventRowProblem(const EventDatabase& db, std::string_view table, bool moon, const EventFields& fields);

// The fault of rows rows of a moon.db table within one local day, where one is
// read ("moon.db in /opt/selwick: table fullnew: 2 rows within one day, where one
// is read"); empty for one row or none.
std::string OneRowADayProblem(const EventDatabase& db, std::string_view table, long rows);

// One line for the user when db cannot serve its queries, naming the file and
// the fix: "moon.db not found in /opt/selwick: run selwick-events --out /opt/selwick".
// reason is the failure to report (a result's error()); when empty, db's own
// error() is used. Empty when there is nothing to report.
std::string EventFileNote(const EventDatabase& db, const std::string& reason = {});

// The note for a file whose reads met failure (a result's error() or problem(),
// a row's fault), else for the fault its reads cannot see (contractProblem(),
// rows that never come back): EventFileNote of it. Empty when there is neither.
std::string EventFileProblemNote(const EventDatabase& db, const std::string& failure);
