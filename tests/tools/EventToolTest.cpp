// The command line of selwick-events: arguments, exit statuses, messages, and
// what it leaves in the output folder.
#include "EventFiles.h"
#include "EventTool.h"
#include "GeneratorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace selwick::eventgen;

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun RunTool(const std::vector<std::string>& args, bool showProgress = false) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunEventTool(args, out, err, showProgress);
    return {status, out.str(), err.str()};
}

long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

TEST(EventTool, BadArgumentsGiveOneLineAndStatus2) {
    TempFolder dir;
    const std::string d = dir.str();
    struct Case {
        const char* id;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"1.1 nothing to do", {}, "--out DIR or --verify DIR is required"},
        {"1.2 unknown option", {"--out", d, "--bogus"}, "unknown option '--bogus'"},
        {"1.3 option without its value", {"--out"}, "--out needs a value"},
        {"1.4 year not a number", {"--out", d, "--from", "19x0"}, "--from: '19x0' is not a whole year"},
        {"1.5 year with a fraction", {"--out", d, "--to", "2000.5"}, "--to: '2000.5' is not a whole year"},
        {"1.6 year outside the files", {"--out", d, "--to", "2500"}, "--to: 2500 is outside 1803..2396"},
        {"1.7 years reversed", {"--out", d, "--from", "2001", "--to", "2000"}, "--from 2001 is after --to 2000"},
        {"1.8 verify with another option", {"--verify", d, "--from", "2000"}, "--verify takes no other option"},
        {"1.9 option twice", {"--out", d, "--out=" + d}, "--out given twice"},
        {"1.10 stray argument", {"out"}, "unexpected argument 'out'"},
        {"1.11 empty folder name", {"--out="}, "--out needs a non-empty value"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, kExitUsage) << c.id;
        EXPECT_EQ(run.out, "") << c.id;
        EXPECT_EQ(Lines(run.err), 1) << c.id << ": " << run.err;
        EXPECT_EQ(run.err.rfind("selwick-events: ", 0), 0u) << c.id << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.id << ": " << run.err;
        EXPECT_TRUE(fs::is_empty(fs::path(d))) << c.id;
    }
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("--out DIR"), std::string::npos);
    // Every option is in the help, which the manual page is made from.
    for (const char* option : {"--from YEAR", "--to YEAR", "--ephe DIR", "--verify DIR", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const ToolRun version = RunTool({"--version"});
    EXPECT_EQ(version.status, kExitOk);
    EXPECT_EQ(version.out, "selwick-events " SELWICK_EXPECTED_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(EventTool, GeneratesVerifiesAndReportsOneLine) {
    TempFolder dir;
    const ToolRun generated = RunTool({"--out", dir.str(), "--from", "2001", "--to=2001"});
    ASSERT_EQ(generated.status, kExitOk) << generated.err;
    EXPECT_EQ(generated.err, "");
    EXPECT_EQ(Lines(generated.out), 1) << generated.out;
    EXPECT_EQ(generated.out.rfind("selwick-events: moon.db ", 0), 0u) << generated.out;
    EXPECT_NE(generated.out.find(" events, planets.db "), std::string::npos) << generated.out;
    EXPECT_NE(generated.out.find("(2001-2001) in "), std::string::npos) << generated.out;
    EXPECT_TRUE(OtherFiles(fs::path(dir.str())).empty());

    const ToolRun verified = RunTool({"--verify", dir.str()});
    EXPECT_EQ(verified.status, kExitOk) << verified.err;
    EXPECT_EQ(verified.err, "");
    EXPECT_EQ(Lines(verified.out), 1);
    EXPECT_NE(verified.out.find("OK"), std::string::npos) << verified.out;

    RunSql(dir / "moon.db", "DROP TABLE latitude");
    RunSql(dir / "planets.db",
           "CREATE TABLE d2 AS SELECT * FROM distance; DROP TABLE distance;"
           "CREATE TABLE distance (utc, body, info, extra, datetime)");
    const ToolRun broken = RunTool({"--verify", dir.str()});
    EXPECT_EQ(broken.status, kExitFailure);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(Lines(broken.err), 2) << broken.err;
    EXPECT_NE(broken.err.find("table latitude is missing"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("planets.db table distance: has 5 columns, not 4"), std::string::npos) << broken.err;
}

TEST(EventTool, ProgressOnlyWhereAsked) {
    TempFolder dir;
    const ToolRun run = RunTool({"--out", dir.str(), "--from", "2002", "--to", "2002"}, true);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("\r\033[Kselwick-events: computing 2002-2002: "), std::string::npos) << run.err;
    // The line is cleared at the end, so that the summary stands alone.
    EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\033[K");
    EXPECT_EQ(Lines(run.out), 1);
}

TEST(EventTool, MissingEphemerisStopsAndNamesThePackage) {
    TempFolder dir;
    TempFolder noEphemeris;
    WriteBytes(dir / "moon.db", "old moon");
    WriteBytes(dir / "planets.db", "old planets");
    const ToolRun run = RunTool({"--out", dir.str(), "--from", "2000", "--to", "2000", "--ephe", noEphemeris.str()});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("swe-basic-data"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(noEphemeris.str()), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileBytes(dir / "moon.db"), "old moon");
    EXPECT_EQ(FileBytes(dir / "planets.db"), "old planets");
    EXPECT_TRUE(OtherFiles(fs::path(dir.str())).empty());
}

// The planets' file is present but the Moon's is damaged: the failure comes
// after work has started, and still nothing in the output folder changes.
TEST(EventTool, FailureDuringGenerationKeepsTheOldFiles) {
    TempFolder dir;
    TempFolder damaged;
    fs::copy_file(fs::path(kDefaultEphemerisDir) / "sepl_18.se1", damaged / "sepl_18.se1");
    WriteBytes(damaged / "semo_18.se1", std::string(1000, '\0'));
    WriteBytes(dir / "moon.db", "old moon");
    const ToolRun run = RunTool({"--out", dir.str(), "--from", "2000", "--to", "2000", "--ephe", damaged.str()});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("swe-basic-data"), std::string::npos) << run.err;
    EXPECT_EQ(FileBytes(dir / "moon.db"), "old moon");
    EXPECT_FALSE(fs::exists(dir / "planets.db"));
    EXPECT_TRUE(OtherFiles(fs::path(dir.str())).empty());
}

TEST(EventTool, UnusableOutputFolderGivesStatus1) {
    TempFolder dir;
    WriteBytes(dir / "file", "x");
    struct Case {
        const char* id;
        std::string out;
        const char* message;
    };
    const Case cases[] = {
        {"2.1 a file, not a folder", (dir / "file").string(), "is not a folder"},
        {"2.2 below a file", (dir / "file" / "sub").string(), "cannot create the output folder"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool({"--out", c.out, "--from", "2000", "--to", "2000"});
        EXPECT_EQ(run.status, kExitFailure) << c.id;
        EXPECT_EQ(Lines(run.err), 1) << c.id << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.id << ": " << run.err;
        EXPECT_EQ(FileBytes(dir / "file"), "x") << c.id;
    }
    const ToolRun missing = RunTool({"--verify", (dir / "nothing").string()});
    EXPECT_EQ(missing.status, kExitFailure);
    EXPECT_FALSE(fs::exists(dir / "nothing"));
}

}  // namespace
