#include "events/EventRowChecks.h"

#include <string>
#include <utility>
#include <vector>

#include "events/EventKinds.h"

std::string_view EventKindLetters(std::string_view table, bool moon) {
    // The letters of each table's kinds, gathered once from the table of kinds.
    static const auto kLetters = [] {
        std::vector<std::pair<const events::EventTable*, std::string>> all;
        for (const events::EventTable& t : events::kEventTables) {
            std::string letters;
            events::ForEachKindOf(t.file, t.table, [&](const events::EventKind& kind) {
                if (kind.match == events::KindMatch::Letter) letters += kind.letter;
            });
            all.emplace_back(&t, std::move(letters));
        }
        return all;
    }();
    const events::EventFile file = moon ? events::EventFile::Moon : events::EventFile::Planets;
    for (const auto& [t, letters] : kLetters)
        if (t->file == file && t->table == table) return letters;
    return {};
}

EventRowFault CheckEventRow(std::string_view table, bool moon, const EventFields& fields) {
    const events::EventFile file = moon ? events::EventFile::Moon : events::EventFile::Planets;
    bool bodies = false;
    bool values = false;
    events::ForEachKindOf(file, table, [&](const events::EventKind& kind) {
        bodies = bodies || kind.match == events::KindMatch::AnyBody;
        values = values || kind.match == events::KindMatch::AboveValue || kind.match == events::KindMatch::BelowValue;
    });
    if (bodies) {
        return fields[1].isText() && !fields[1].text().empty() ? EventRowFault::kNone : EventRowFault::kNoBody;
    }
    if (values) {
        bool valid = false;
        fields[2].number(&valid);
        return valid ? EventRowFault::kNone : EventRowFault::kNoDistance;
    }
    const std::string_view letters = EventKindLetters(table, moon);
    if (letters.empty()) return EventRowFault::kNone;
    for (const char letter : letters) {
        if (fields[1].is(std::string_view(&letter, 1))) return EventRowFault::kNone;
    }
    return EventRowFault::kUnknownKind;
}

std::string EventRowProblem(const EventDatabase& db, std::string_view table, bool moon, const EventFields& fields) {
    std::string what;
    switch (CheckEventRow(table, moon, fields)) {
    case EventRowFault::kNone: return {};
    case EventRowFault::kUnknownKind: {
        const std::string_view letters = EventKindLetters(table, moon);
        what = "a row whose kind is not ";
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (i > 0) what += i + 1 == letters.size() ? " or " : ", ";
            what += letters[i];
        }
        break;
    }
    case EventRowFault::kNoDistance: what = "a row whose distance does not start with a number"; break;
    case EventRowFault::kNoBody: what = "a row without a body name"; break;
    }
    return db.fileName() + " in " + db.folder() + ": table " + std::string(table) + ": " + what;
}

std::string OneRowADayProblem(const EventDatabase& db, std::string_view table, long rows) {
    if (rows <= 1) return {};
    return db.fileName() + " in " + db.folder() + ": table " + std::string(table) + ": " + std::to_string(rows) +
           " rows within one day, where one is read";
}

std::string EventFileNote(const EventDatabase& db, const std::string& reason) {
    const std::string& why = reason.empty() ? db.error() : reason;
    if (why.empty()) return {};
    // A file that another program holds, or that this user may not read, is not
    // mended by making it again: say what does help instead.
    switch (db.failureKind(why)) {
    case EventFailureKind::kLocked: return why + ": close the program that holds it";
    case EventFailureKind::kUnreadable: return why + ": make the file and its folder readable";
    case EventFailureKind::kOther: break;
    }
    std::string folder = db.folder();
    if (folder.find_first_of(" \t'\"") != std::string::npos) folder = '"' + folder + '"';
    return why + ": run selwick-events --out " + folder;
}

std::string EventFileProblemNote(const EventDatabase& db, const std::string& failure) {
    const std::string& reason = failure.empty() ? db.contractProblem() : failure;
    if (reason.empty()) return {};
    return EventFileNote(db, reason);
}
