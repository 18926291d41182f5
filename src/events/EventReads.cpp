#include "events/EventReads.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "events/EventRowChecks.h"

// Gives the two reads below access to a result's rows.
struct EventResultAccess {
    static void SetProblem(EventQueryResult& result, std::string problem) { result.problem_ = std::move(problem); }

    // Leaves out every row whose fourth value does not read as a finite number;
    // returns how many.
    static std::size_t DropRowsWithoutMoment(EventQueryResult& result) {
        auto& rows = result.rows_.rows;
        const auto kept = std::remove_if(rows.begin(), rows.end(), [](const EventRow& row) {
            if (row.values.size() < 4) return true;
            bool valid = false;
            const double moment = row.values[3].number(&valid);
            return !valid || !std::isfinite(moment);
        });
        const auto dropped = static_cast<std::size_t>(rows.end() - kept);
        rows.erase(kept, rows.end());
        return dropped;
    }
};

namespace {

// A query bound: one blank before a value that is not negative, "-" otherwise.
void AppendQueryNumber(std::string& out, double value) {
    if (!(value < 0)) out += ' ';
    out += DecimalText(value);
}

}  // namespace

void BuildEventQuery(ChartState& state, std::string_view table, double fromDate, double toDate) {
    std::string& q = state.queryText;
    q.clear();
    q += "SELECT * FROM ";
    q += table;
    q += " WHERE datetime >=";
    AppendQueryNumber(q, fromDate);
    q += " AND datetime <=";
    AppendQueryNumber(q, toDate);
}

namespace {

EventQueryResult RunWindowQuery(ChartState& state, EventDatabase* db, std::string_view table, double fromDate,
                                double toDate) {
    BuildEventQuery(state, table, fromDate, toDate);
    EventQueryResult result;
    if (db) {
        result = db->Query(state.queryText);
        // The window found these rows by their datetime, so the event was meant to
        // show: name the fault rather than let it vanish.
        if (const std::size_t dropped = EventResultAccess::DropRowsWithoutMoment(result); dropped > 0) {
            EventResultAccess::SetProblem(result, db->fileName() + " in " + db->folder() + ": table " +
                                                      std::string(table) + ": " + std::to_string(dropped) +
                                                      (dropped == 1 ? " row" : " rows") +
                                                      " without a numeric moment in the fourth column");
        }
    }
    return result;
}

}  // namespace

EventQueryResult ReadEventRow(ChartState& state, EventDatabase* db, std::string_view table, double fromDate,
                              double toDate, EventFields& fields) {
    EventQueryResult result = RunWindowQuery(state, db, table, fromDate, toDate);
    if (const long rows = result.Rows().Count(); rows > 1 && result.problem().empty()) {
        EventResultAccess::SetProblem(result, OneRowADayProblem(*db, table, rows));
    }
    // One index for the whole result: a second row would go on at slot 4 and is dropped.
    std::size_t index = 0;
    for (const EventRow& row : result.Rows()) {
        for (const FieldValue& value : row) {
            if (index < fields.size()) fields[index] = value;
            ++index;
        }
    }
    return result;
}

EventQueryResult ForEachEventRow(ChartState& state, EventDatabase* db, std::string_view table, double fromDate,
                                 double toDate, EventFields& fields, const std::function<void()>& action) {
    EventQueryResult result = RunWindowQuery(state, db, table, fromDate, toDate);
    for (const EventRow& row : result.Rows()) {
        std::size_t index = 0;
        for (const FieldValue& value : row) {
            if (index < fields.size()) fields[index] = value;
            ++index;
        }
        if (action) action();
    }
    return result;
}
