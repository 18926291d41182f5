// Event data: the window reads of the event files, as the lists, markers and
// circles of a redraw make them: every row of a table whose moment lies in a
// window, copied into the redraw's four-slot row buffer.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "events/EventDatabase.h"
#include "events/FieldValue.h"
#include "state/ChartState.h"

// The four-slot row buffer of one redraw.
using EventFields = std::array<FieldValue, 4>;

// Writes the window query for table and the inclusive bounds (Julian dates, UT) to
// state.queryText: the prefix "SELECT * FROM <table> WHERE datetime >=", the
// from-date, " AND datetime <=", the to-date, each date with one blank before it
// when not negative and at most 15 significant digits (DecimalText):
// "SELECT * FROM fullnew WHERE datetime >= 2455294.5 AND datetime <= 2455295.5".
void BuildEventQuery(ChartState& state, std::string_view table, double fromDate, double toDate);

// The rows that ReadEventRow and ForEachEventRow take from a result: a row whose
// fourth value is missing, null, not a number or not finite carries no usable moment and
// counts as absent, as if the query had not returned it. It is left out of the
// result they hand back, so its Count() does not include it, and the result's
// problem() names the table and the number of such rows ("moon.db in /opt/selwick:
// table fullnew: 1 row without a numeric moment in the fourth column").

// The single-row read of a moon.db table: builds the query for table and window,
// runs it on db and copies the values of the rows it kept into fields, slot 0 on,
// without starting again at slot 0 for a second row; values that would need a
// fifth slot (a fifth column, a second row) are dropped. No row leaves the four
// slots exactly as they were. A null db or a failed query gives no row. Returns the
// result: Rows().Count() tells whether a row came, failed() whether the
// query could not run; a row left out for want of a moment, or else a second row,
// which breaks the one-row-a-day rule of moon.db, is named in its problem().
EventQueryResult ReadEventRow(ChartState& state, EventDatabase* db, std::string_view table, double fromDate,
                              double toDate, EventFields& fields);

// The per-row read of a planets.db table: for each row kept (see above), in the
// database's order, copies it into fields from slot 0 on (dropping values past the
// fourth) and runs action once. No row: the action never runs and the slots keep
// their values. Returns the result, as ReadEventRow does.
EventQueryResult ForEachEventRow(ChartState& state, EventDatabase* db, std::string_view table, double fromDate,
                                 double toDate, EventFields& fields, const std::function<void()>& action);
