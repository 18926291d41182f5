#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& args) {
    std::string id;
    for (const auto& a : args) id += a + " ";
    return id;
}

class CliChart : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return out_.path().toStdString() + "/" + name; }
    EventFiles files_;
    QTemporaryDir out_;
};

TEST_F(CliChart, BadInputGetsOneLineAndStatus2) {
    const std::string png = path("chart.png");
    const std::vector<std::vector<std::string>> cases = {
        {"render", "--date", "2010-04-08"},
        {"render", "--date", "2010-04-31", "--out", png},
        {"render", "--date", "2010-04-08", "--out", path("chart.jpg")},
        {"render", "--date", "2010-04-08", "--out", path("chart")},
        {"render", "--date", "2010-04-08", "--out", path(".png")},
        {"render", "--date", "2010-04-08", "--tz", "3.5", "--out", png},
        {"render", "--date", "2010-04-08", "--data"},
        {"render", "--date", "2010-04-08", "--data", "", "--out", png},
        {"render", "--date", "2010-04-08", "--intraday", "--intraday", "--out", png},
        {"day", "--date", "2010-04-08", "--no-latitude"},
        {"day", "--date", "2010-04-08", "--out", png},
        {"day", "--date", "1899-12-31"},
        {"samples", "--date", "2010-02-29"},
        {"samples", "--date", "2010-04-08", "--tz", "13"},
        {"samples", "--date", "2010-04-08", "extra"},
    };
    for (const auto& args : cases) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << Join(args);
        EXPECT_EQ(r.out, "") << Join(args);
        EXPECT_EQ(LineCount(r.err), 1) << Join(args) << ": " << r.err;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(png)));
}

TEST_F(CliChart, WritesBitmapAndPngByExtension) {
    struct {
        const char* id;
        const char* name;
        const char* magic;
    } cases[] = {
        {"1.1 bmp", "april.bmp", "BM"},
        {"1.2 upper-case BMP", "april.BMP", "BM"},
        {"1.3 png", "april.png", "\x89PNG"},
        {"1.4 mixed-case Png", "april.Png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        const std::string file = path(c.name);
        const CliResult r = RunCli({"render", "--date", "2010-04-08", "--tz", "1", "--data",
                                    files_.folder(), "--out", file});
        ASSERT_EQ(r.status, 0) << c.id << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.id;
        EXPECT_EQ(r.err, "") << c.id;
        EXPECT_EQ(ReadWhole(file).rfind(c.magic, 0), 0u) << c.id;
        const QImage image(QString::fromStdString(file));
        ASSERT_EQ(image.size(), QSize(625, 393)) << c.id;
        // Frame corner, a weekend box (3 April), the middle line, the background.
        EXPECT_EQ(PixelAt(image, 900, 600), 0u) << c.id;
        EXPECT_EQ(PixelAt(image, 1500, 1000), 14737632u) << c.id;
        EXPECT_EQ(PixelAt(image, 4140, 2820), 10526880u) << c.id;
        EXPECT_EQ(PixelAt(image, 150, 150), kWhite) << c.id;
    }
}

TEST_F(CliChart, WriteFailureIsStatus1) {
    const std::string file = path("no-such-folder/chart.png");
    const CliResult r = RunCli({"render", "--date", "2010-04-08", "--data", files_.folder(),
                                "--out", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
}

TEST_F(CliChart, MissingOrDamagedEventFilesStillRender) {
    QTemporaryDir damaged;
    {
        std::ofstream moon(damaged.path().toStdString() + "/moon.db", std::ios::binary);
        moon << std::string(4096, 'x');
    }
    struct {
        const char* id;
        std::string folder;
        int problems;
    } cases[] = {
        {"2.1 no such folder", path("missing"), 2},
        {"2.2 damaged moon.db, no planets.db", damaged.path().toStdString(), 2},
    };
    for (const auto& c : cases) {
        const std::string file = path("chart.png");
        const CliResult r =
            RunCli({"render", "--date", "2010-04-08", "--intraday", "--data", c.folder, "--out", file});
        EXPECT_EQ(r.status, 0) << c.id << ": " << r.err;
        EXPECT_EQ(LineCount(r.err), c.problems) << c.id << ": " << r.err;
        EXPECT_NE(r.err.find("moon.db"), std::string::npos) << c.id;
        EXPECT_NE(r.err.find("planets.db"), std::string::npos) << c.id;
        const QImage image(QString::fromStdString(file));
        EXPECT_EQ(image.size(), QSize(625, 393)) << c.id;
        EXPECT_EQ(PixelAt(image, 1050, 600), 0u) << c.id;

        const CliResult samples = RunCli({"samples", "--date", "2010-04-08", "--data", c.folder});
        EXPECT_EQ(samples.status, 0) << c.id;
        EXPECT_EQ(LineCount(samples.out), 481) << c.id;
        EXPECT_EQ(LineCount(samples.err), c.problems) << c.id;

        // The lists would pass for a day without events: no JSON, status 1.
        const CliResult day = RunCli({"day", "--date", "2010-04-08", "--data", c.folder});
        EXPECT_EQ(day.status, 1) << c.id;
        EXPECT_EQ(day.out, "") << c.id;
        EXPECT_EQ(LineCount(day.err), c.problems) << c.id;
    }
}

TEST_F(CliChart, MissingTableIsNamed) {
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path().toStdString() + "/moon.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE fullnew (id INTEGER, kind TEXT, label TEXT, datetime REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::copy(QString::fromStdString(files_.folder() + "/planets.db"),
                folder.path() + "/planets.db");
    const CliResult r = RunCli({"samples", "--date", "2010-04-08", "--data", folder.path().toStdString()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("moon.db"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("distance"), std::string::npos) << r.err;
}

TEST_F(CliChart, DayPrintsTheThreeTextsAsJson) {
    files_.add("moon.db", "fullnew", {"F", "Full \"big\"", 2455295.125});
    files_.add("planets.db", "distance", {"Mars", "1.2 AU", 2455295.25});
    const CliResult r = RunCli({"day", "--date", "2010-04-08", "--tz", "2", "--data", files_.folder()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(LineCount(r.out), 1);
    EXPECT_EQ(r.out.rfind("{\"caption\":\"8 April 2010\",\"lunar\":\"\\r\\nLunar Phase: ", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("Full Moon (Full \\\"big\\\") at 17:00\\r\\n\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"planetary\":\"\\r\\nDistance Extreme Mars (1.2 AU) at 20:00\\r\\n\"}"),
              std::string::npos)
        << r.out;
}

TEST_F(CliChart, SamplesMatchThePositionModel) {
    struct {
        const char* id;
        std::vector<std::string> args;
        int rows;
        const char* first;
        const char* last;
        std::vector<std::string> lastPosition;
    } cases[] = {
        {"3.1 31-day month", {"--date", "2010-01-20"}, 496, "2010-01-01 02:00", "2010-02-01 00:00", {"--date", "2010-01-01", "--hour", "744"}},
        {"3.2 February 2000", {"--date", "2000-02-01", "--tz", "5.5"}, 464, "2000-02-01 02:00", "2000-03-01 00:00", {"--date", "2000-02-01", "--hour", "696", "--tz", "5.5"}},
        {"3.3 intraday", {"--date", "2010-04-08", "--intraday", "--tz", "1"}, 480, "2010-04-08 00:03", "2010-04-09 00:00", {"--date", "2010-04-08", "--minute", "1440", "--tz", "1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"samples", "--data", files_.folder()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << c.id << ": " << r.err;
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.rows) + 1) << c.id;
        EXPECT_EQ(lines[0],
                  "localDateTime,moonDeclination,moonLatitude,moonDistance,phaseAngle,"
                  "declinationValue,latitudeValue,distanceValue,phaseValue,phaseBand")
            << c.id;
        EXPECT_EQ(lines[1].rfind(c.first, 0), 0u) << c.id << ": " << lines[1];
        EXPECT_EQ(lines.back().rfind(c.last, 0), 0u) << c.id << ": " << lines.back();

        // The last row's model values are those of the position verb at that moment.
        std::vector<std::string> position = {"position"};
        position.insert(position.end(), c.lastPosition.begin(), c.lastPosition.end());
        const std::string json = RunCli(position).out;
        std::vector<std::string> fields;
        std::istringstream row(lines.back());
        for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
        ASSERT_EQ(fields.size(), 10u) << c.id;
        EXPECT_NE(json.find("\"moonDeclination\":" + fields[1] + ","), std::string::npos) << c.id;
        EXPECT_NE(json.find("\"moonLatitude\":" + fields[2] + ","), std::string::npos) << c.id;
        EXPECT_NE(json.find("\"moonDistance\":" + fields[3] + ","), std::string::npos) << c.id;
        EXPECT_NE(json.find("\"phaseAngle\":" + fields[4] + ","), std::string::npos) << c.id;
        // Chart values follow from the model values.
        EXPECT_NEAR(std::stod(fields[5]), std::stod(fields[1]) / 0.286, 1e-9) << c.id;
        EXPECT_NEAR(std::stod(fields[8]), (std::abs(180 - std::stod(fields[4])) - 90) / 0.9, 1e-9)
            << c.id;
    }
}

}  // namespace
