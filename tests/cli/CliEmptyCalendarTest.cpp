// selwick-cli events over a span without events: iCalendar has no file for it
// (RFC 5545 wants at least one component in a calendar), so the verb says so in
// one line, exits with status 1 and leaves an old file of that name as it was;
// CSV (a header line) and JSON (an empty array) are written as ever.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"

namespace {

// 2010-03-30 02:25:25 UT, a Full Moon (JD, UT).
constexpr double kFullMoonJd = 2455285.6009838;

TEST(CliEmptyCalendar, IcsOfASpanWithoutEventsIsRefused) {
    EventFiles files;
    files.add("moon.db", "fullnew", {"F", "364688 km", kFullMoonJd});
    QTemporaryDir out;
    const std::string kept = out.filePath("kept.ics").toStdString();
    std::ofstream(kept, std::ios::binary) << "an older calendar\n";
    const std::string kNoEvents = "selwick-cli events: no events from 2010-03-01 to 2010-03-02 to write as iCalendar\n";
    const struct {
        const char* id;
        std::vector<std::string> args;
        int status;
        std::string err;
        std::string out;   // standard output, or the file's bytes when file is given
        std::string file;  // the --out file
    } cases[] = {
        {"1 ics file", {"--to", "2010-03-02", "--out", out.filePath("new.ics").toStdString()}, 1, kNoEvents, "", ""},
        {"2 ics over an old file", {"--to", "2010-03-02", "--out", kept}, 1, kNoEvents, "an older calendar\n", kept},
        {"3 ics on standard output", {"--to", "2010-03-02", "--format", "ics"}, 1, kNoEvents, "", ""},
        {"4 events left out by --only", {"--to", "2010-03-31", "--format", "ics", "--only", "planets,apsides"}, 1, "selwick-cli events: no events from 2010-03-01 to 2010-03-31 to write as iCalendar\n", "", ""},
        {"5 csv keeps its header", {"--to", "2010-03-02", "--format", "csv"}, 0, "",
         "\"uid\",\"utc\",\"julianDate\",\"local\",\"zone\",\"category\",\"kind\",\"body\",\"value\",\"unit\","
         "\"moonSize\",\"eclipse\",\"summary\",\"line\"\r\n",
         ""},
        {"6 json keeps its empty array", {"--to", "2010-03-02"}, 0, "", "[\n]\n", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"events", "--from", "2010-03-01", "--data", files.folder()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << c.id;
        EXPECT_EQ(r.err, c.err) << c.id;
        EXPECT_EQ(c.file.empty() ? r.out : ReadWhole(c.file), c.out) << c.id;
    }
    // Nothing new in the folder: the refused calendars left no file behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.ics")});
    // The span with its Full Moon is written as before.
    const CliResult full = RunCli({"events", "--from", "2010-03-30", "--data", files.folder(), "--format", "ics"});
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_NE(full.out.find("BEGIN:VEVENT\r\n"), std::string::npos);
}

}  // namespace
