// selwick-cli --ephemeris: the curves from the ephemeris in render, samples and
// day, and the refusal (status 1, one line naming the package, nothing written)
// when the ephemeris files are missing.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "state/ChartPalette.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"

namespace {

// Sets SELWICK_EPHE_DIR for one scope; the child processes inherit it.
class EpheDir {
public:
    explicit EpheDir(const std::string& folder) {
        if (const char* old = std::getenv(ephemeris::kEphemerisDirVariable)) old_ = old;
        setenv(ephemeris::kEphemerisDirVariable, folder.c_str(), 1);
    }
    ~EpheDir() {
        if (old_)
            setenv(ephemeris::kEphemerisDirVariable, old_->c_str(), 1);
        else
            unsetenv(ephemeris::kEphemerisDirVariable);
    }
    EpheDir(const EpheDir&) = delete;
    EpheDir& operator=(const EpheDir&) = delete;

private:
    std::optional<std::string> old_;
};

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliEphemeris : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return out_.path().toStdString() + "/" + name; }
    EventFiles files_;
    QTemporaryDir out_;
};

TEST_F(CliEphemeris, MissingFilesAreRefusedWithThePackageNamed) {
    const EpheDir missing(path("no-ephemeris-here"));
    const std::string png = path("chart.png");
    const std::vector<std::vector<std::string>> cases = {
        {"render", "--date", "2010-04-09", "--ephemeris", "--data", files_.folder(), "--out", png},
        {"render", "--date", "2010-04-09", "--intraday", "--ephemeris", "--data", files_.folder(), "--out", png},
        {"samples", "--date", "2010-04-09", "--ephemeris", "--data", files_.folder()},
        {"day", "--date", "2010-04-09", "--intraday", "--ephemeris", "--data", files_.folder()},
    };
    for (const auto& args : cases) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(LineCount(r.err), 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("swe-basic-data"), std::string::npos) << args[0] << ": " << r.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(png))) << args[0];
    }
    // The model's curves need no ephemeris.
    EXPECT_EQ(RunCli({"samples", "--date", "2010-04-09", "--data", files_.folder()}).status, 0);
}

TEST_F(CliEphemeris, SamplesRenderAndDayTakeTheEphemeris) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    const std::string data = files_.folder();
    const CliResult model = RunCli({"samples", "--date", "2010-04-09", "--intraday", "--tz", "0", "--data", data});
    const CliResult eph =
        RunCli({"samples", "--date", "2010-04-09", "--intraday", "--tz", "0", "--ephemeris", "--data", data});
    ASSERT_EQ(eph.status, 0) << eph.err;
    const auto m = Lines(model.out), e = Lines(eph.out);
    ASSERT_EQ(e.size(), 481U);
    EXPECT_EQ(e[0], m[0]);
    // Sample 55 at 02:45 UT is the distance's highest (apogee 02:43 in the lists);
    // the model's is on the 8th, before the chart starts.
    auto distance = [](const std::string& line) {
        std::istringstream in(line);
        std::string field;
        for (int i = 0; i < 4; ++i) std::getline(in, field, ',');
        return std::stod(field);
    };
    std::size_t top = 1, modelTop = 1;
    for (std::size_t i = 1; i < e.size(); ++i) {
        if (distance(e[i]) > distance(e[top])) top = i;
        if (distance(m[i]) > distance(m[modelTop])) modelTop = i;
    }
    EXPECT_EQ(e[top].substr(0, 16), "2010-04-09 02:45");
    EXPECT_EQ(modelTop, 1U);
    // At 405002 km, as the list says, to the kilometre.
    EXPECT_NEAR(distance(e[top]) * 149597870.7, 405002, 1);

    const std::string a = path("model.png"), b = path("ephemeris.png");
    ASSERT_EQ(RunCli({"render", "--date", "2010-04-09", "--intraday", "--tz", "0", "--data", data, "--out", a}).status, 0);
    ASSERT_EQ(RunCli({"render", "--date", "2010-04-09", "--intraday", "--tz", "0", "--ephemeris", "--data", data,
                      "--out", b})
                  .status,
              0);
    const QImage ma(QString::fromStdString(a)), eb(QString::fromStdString(b));
    ASSERT_FALSE(ma.isNull());
    ASSERT_FALSE(eb.isNull());
    EXPECT_NE(ma, eb);
    // The title grows by " (ephemeris)": more black in the title row right of the date.
    EXPECT_GT(CountColour(eb, chart::kBlack, 330, 3, 400, 16), CountColour(ma, chart::kBlack, 330, 3, 400, 16) + 20);

    const CliResult day = RunCli({"day", "--date", "2010-04-09", "--intraday", "--ephemeris", "--data", data});
    EXPECT_EQ(day.status, 0) << day.err;
    EXPECT_NE(day.out.find("Lunar Phase: "), std::string::npos);
}

}  // namespace
