// The backstop against files that make SQLite work without end: a statement that
// runs past the time limit is stopped and fails with a reason naming the file, and
// the database answers the next query as before.
#include <gtest/gtest.h>

#include "EventFixtures.h"
#include "events/EventDatabase.h"
#include "events/EventRowChecks.h"

namespace {

TEST(QueryLimit, EndlessQueryIsStoppedAndNamed) {
    TempFolder folder;
    WriteDatabase(folder / "moon.db",
                  "CREATE TABLE fullnew (utc, kind, info, datetime REAL);"
                  "INSERT INTO fullnew VALUES ('x', 'N', '1', 2455301.0);");
    EventDatabase db;
    db.Open((folder / "moon.db").string());
    ASSERT_TRUE(db.isOpen()) << db.error();

    const EventQueryResult endless =
        db.Query("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    EXPECT_TRUE(endless.failed());
    EXPECT_EQ(endless.error(), "moon.db in " + folder.str() + ": a query ran longer than " +
                                   std::to_string(kQueryLimitSeconds) +
                                   " s and was stopped (the file makes SQLite work without end)");
    EXPECT_EQ(EventFileNote(db, endless.error()),
              endless.error() + ": run selwick-events --out " + folder.str());

    const EventQueryResult next = db.Query("SELECT * FROM fullnew");
    EXPECT_FALSE(next.failed()) << next.error();
    EXPECT_EQ(next.Rows().Count(), 1);
}

}  // namespace
