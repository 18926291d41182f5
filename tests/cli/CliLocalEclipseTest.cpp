// selwick-cli at a place on an eclipse's day: the list's line of what the place
// sees, the export's localEclipse object (JSON) and line (iCalendar DESCRIPTION),
// and a damaged ephemeris, which makes day and events fail with one line naming
// the file instead of leaving the verdict out.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"

namespace {

namespace fs = std::filesystem;

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

#define REQUIRE_EPHEMERIS() \
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)"

constexpr const char* kMadrid = "40.4168,-3.7038,650";
constexpr const char* kBarcelona = "41.3874,2.1686,12";
constexpr const char* kSydney = "-33.8688,151.2093";

// The New Moon of 12 August 2026 (17:37 UT) and the Full Moon of 7 September 2025
// (18:09 UT), with their eclipses.
constexpr double kNewMoon2026Aug12 = 2461265.23403;
constexpr double kFullMoon2025Sep07 = 2460926.2563;

// The lunar list of selwick-cli day's JSON, its line breaks as written there.
std::string LunarList(const std::string& json) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    return o.value(QStringLiteral("lunar")).toString().toStdString();
}

// The lines of text split at "\r\n".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

class CliLocalEclipse : public ::testing::Test {
protected:
    void SetUp() override {
        files_.add("moon.db", "fullnew", {"N", "366954 km, supermoon, total solar eclipse", kNewMoon2026Aug12});
        files_.add("moon.db", "fullnew", {"F", "359000 km, supermoon, total lunar eclipse", kFullMoon2025Sep07});
    }
    EventFiles files_;
};

// The line after the eclipse's says what the place sees, in the list's local time.
// Madrid (Instituto Geográfico Nacional: begins 19:37, greatest 20:32 with the Sun
// low, the Sun setting still eclipsed) and Barcelona (the Moon rises totally
// eclipsed at 20:12, just after greatest eclipse).
TEST_F(CliLocalEclipse, TheListSaysWhatThePlaceSees) {
    REQUIRE_EPHEMERIS();
    const struct {
        const char* id;
        const char* date;
        const char* place;
        const char* eclipseLine;
        const char* localLine;
    } cases[] = {
        {"5.1 Madrid", "2026-08-12", kMadrid,
         "New Moon (366954 km, supermoon, total solar eclipse, partial solar eclipse here, magnitude 0.99) at 19:37",
         "Partial solar eclipse here 19:36–21:16, greatest 0.99 at 20:32 (Sun 7° high); sets eclipsed at 21:16"},
        {"5.2 Barcelona", "2025-09-07", kBarcelona,
         "Full Moon (359000 km, supermoon, total lunar eclipse, visible here) at 20:09",
         "Total lunar eclipse here, total phase visible after moonrise at 20:11"},
        {"5.3 Sydney", "2026-08-13", kSydney,
         "New Moon (366954 km, supermoon, total solar eclipse, not visible here) at 3:37", "Not visible here"},
    };
    for (const auto& c : cases) {
        const std::string zone = std::string(c.id) == "5.3 Sydney" ? "Australia/Sydney" : "Europe/Madrid";
        const CliResult day =
            RunCli({"day", "--date", c.date, "--zone", zone, "--place", c.place, "--data", files_.folder()});
        ASSERT_EQ(day.status, 0) << c.id << ": " << day.err;
        const std::vector<std::string> lines = Lines(LunarList(day.out));
        std::size_t at = 0;
        while (at < lines.size() && lines[at] != c.eclipseLine) ++at;
        ASSERT_LT(at + 1, lines.size()) << c.id << ": " << day.out;
        EXPECT_EQ(lines[at + 1], c.localLine) << c.id;
    }
}

// The JSON export's localEclipse object: the kind and visibility there, the contacts
// in UT (null where there are none), magnitude, obscuration and altitude at greatest
// eclipse, the part seen. The iCalendar DESCRIPTION carries the list's local line.
TEST_F(CliLocalEclipse, ExportCarriesTheLocalCircumstances) {
    REQUIRE_EPHEMERIS();
    auto exported = [&](const char* from, const char* place) {
        const CliResult r = RunCli({"events", "--from", from, "--place", place, "--only", "phases", "--format", "json",
                                    "--data", files_.folder()});
        EXPECT_EQ(r.status, 0) << r.err;
        const QJsonArray events = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
        EXPECT_EQ(events.size(), 1) << r.out;
        return events.first().toObject().value(QStringLiteral("localEclipse")).toObject();
    };
    auto text = [](const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString().toStdString(); };
    auto isNull = [](const QJsonObject& o, const char* key) {
        return o.contains(QLatin1String(key)) && o.value(QLatin1String(key)).isNull();
    };
    auto number = [](const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toDouble(-1); };

    const QJsonObject madrid = exported("2026-08-12", kMadrid);
    EXPECT_EQ(text(madrid, "kind"), "partial");
    EXPECT_EQ(text(madrid, "visible"), "partly");
    EXPECT_EQ(text(madrid, "begin").substr(0, 17), "2026-08-12T17:36:");
    EXPECT_TRUE(isNull(madrid, "totalBegin"));
    EXPECT_EQ(text(madrid, "maximum").substr(0, 17), "2026-08-12T18:32:");
    EXPECT_TRUE(isNull(madrid, "totalEnd"));
    EXPECT_EQ(text(madrid, "end").substr(0, 17), "2026-08-12T19:24:");
    EXPECT_EQ(text(madrid, "end").back(), 'Z');
    EXPECT_NEAR(number(madrid, "magnitude"), 0.9993, 0.0005);
    EXPECT_NEAR(number(madrid, "obscuration"), 0.9998, 0.0005);
    EXPECT_NEAR(number(madrid, "altitude"), 7.3, 0.3);
    EXPECT_EQ(text(madrid, "seenFrom"), text(madrid, "begin"));
    EXPECT_EQ(text(madrid, "seenUntil").substr(0, 17), "2026-08-12T19:16:");
    EXPECT_NEAR(number(madrid, "seenMagnitude"), number(madrid, "magnitude"), 1e-9);
    EXPECT_FALSE(madrid.contains(QStringLiteral("seenPhase")));
    EXPECT_FALSE(madrid.contains(QStringLiteral("partialBegin")));

    const QJsonObject barcelona = exported("2025-09-07", kBarcelona);
    EXPECT_EQ(text(barcelona, "kind"), "total");
    EXPECT_EQ(text(barcelona, "visible"), "partly");
    EXPECT_EQ(text(barcelona, "begin").substr(0, 17), "2025-09-07T15:28:");
    EXPECT_EQ(text(barcelona, "partialBegin").substr(0, 17), "2025-09-07T16:27:");
    EXPECT_EQ(text(barcelona, "totalBegin").substr(0, 17), "2025-09-07T17:30:");
    EXPECT_EQ(text(barcelona, "maximum").substr(0, 17), "2025-09-07T18:11:");
    EXPECT_EQ(text(barcelona, "totalEnd").substr(0, 17), "2025-09-07T18:52:");
    EXPECT_EQ(text(barcelona, "partialEnd").substr(0, 17), "2025-09-07T19:56:");
    EXPECT_EQ(text(barcelona, "end").substr(0, 17), "2025-09-07T20:55:");
    EXPECT_NEAR(number(barcelona, "magnitude"), 1.362, 0.002);
    EXPECT_EQ(text(barcelona, "seenFrom").substr(0, 17), "2025-09-07T18:11:");
    EXPECT_EQ(text(barcelona, "seenUntil"), text(barcelona, "end"));
    EXPECT_EQ(text(barcelona, "seenPhase"), "total");
    EXPECT_FALSE(barcelona.contains(QStringLiteral("obscuration")));
    EXPECT_FALSE(barcelona.contains(QStringLiteral("seenMagnitude")));

    const QJsonObject sydney = exported("2026-08-12", kSydney);
    EXPECT_EQ(text(sydney, "visible"), "no");
    for (const char* key : {"kind", "begin", "totalBegin", "maximum", "totalEnd", "end", "magnitude", "obscuration",
                            "altitude", "seenFrom", "seenUntil", "seenMagnitude"})
        EXPECT_TRUE(isNull(sydney, key)) << key;

    // Without a place, no such object.
    const CliResult plain = RunCli({"events", "--from", "2026-08-12", "--only", "phases", "--format", "json", "--data",
                                    files_.folder()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("localEclipse"), std::string::npos);

    // iCalendar: the local line in the DESCRIPTION (unfolded, its line break escaped).
    const CliResult ics = RunCli({"events", "--from", "2026-08-12", "--zone", "Europe/Madrid", "--place", kMadrid,
                                  "--only", "phases", "--format", "ics", "--data", files_.folder()});
    ASSERT_EQ(ics.status, 0) << ics.err;
    std::string unfolded;
    for (std::size_t i = 0; i < ics.out.size(); ++i) {
        if (ics.out.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += ics.out[i];
    }
    EXPECT_NE(unfolded.find("DESCRIPTION:New Moon (366954 km\\, supermoon\\, total solar eclipse\\, partial solar "
                            "eclipse here\\, magnitude 0.99) at 19:37\\nPartial solar eclipse here 19:36–21:16\\, "
                            "greatest 0.99 at 20:32 (Sun 7° high)\\; sets eclipsed at 21:16\\nLocal time "),
              std::string::npos)
        << unfolded;
}

// Sets SELWICK_EPHE_DIR for one scope; the child processes inherit it.
class EphemerisDir {
public:
    explicit EphemerisDir(const std::string& folder) {
        if (const char* old = std::getenv(ephemeris::kEphemerisDirVariable)) old_ = old;
        setenv(ephemeris::kEphemerisDirVariable, folder.c_str(), 1);
    }
    ~EphemerisDir() {
        if (old_)
            setenv(ephemeris::kEphemerisDirVariable, old_->c_str(), 1);
        else
            unsetenv(ephemeris::kEphemerisDirVariable);
    }

private:
    std::optional<std::string> old_;
};

// Copies of both files in a folder of the test's own, the Moon's with the middle
// tenth of its bytes replaced by random ones: the library then refuses the Moon
// (and the Sun, whose place needs the Moon's file for the Earth's) from about
// 2065 to 2100, and still serves the present.
bool DamagedCopy(const fs::path& folder) {
    const fs::path from = ephemeris::EphemerisFolder();
    std::error_code error;
    for (const char* name : {"sepl_18.se1", "semo_18.se1"})
        if (!fs::copy_file(from / name, folder / name, error)) return false;
    std::fstream file(folder / "semo_18.se1", std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    std::mt19937 random(22);
    file.seekp(size * 45 / 100);
    for (std::streamoff i = 0; i < size / 10; ++i) file.put(static_cast<char>(random() & 0xff));
    return static_cast<bool>(file);
}

// A damaged Moon file: day and events at a place stop with status 1 and one line
// that names the file, and write nothing; the present, which the file still
// serves, keeps its verdict.
TEST_F(CliLocalEclipse, DamagedEphemerisIsAnErrorNamingTheFile) {
    REQUIRE_EPHEMERIS();
    QTemporaryDir copy;
    ASSERT_TRUE(DamagedCopy(copy.path().toStdString()));
    // A lunar eclipse (28 August 2072) and a solar one (12 September 2072) in the damaged span.
    files_.add("moon.db", "fullnew", {"F", "370000 km, total lunar eclipse", 2478083.16968});
    files_.add("moon.db", "fullnew", {"N", "380000 km, total solar eclipse", 2478097.87360});
    const EphemerisDir dir(copy.path().toStdString());
    const std::string file = copy.path().toStdString() + "/semo_18.se1";
    const struct {
        const char* id;
        std::vector<std::string> args;
    } cases[] = {
        {"6.1 day, lunar", {"day", "--date", "2072-08-28", "--place", "52.52,13.405"}},
        {"6.2 day, solar", {"day", "--date", "2072-09-12", "--place", "52.52,13.405"}},
        {"6.3 events, lunar", {"events", "--from", "2072-08-28", "--place", "52.52,13.405", "--only", "phases"}},
        {"6.4 events, solar", {"events", "--from", "2072-09-12", "--place", "52.52,13.405", "--format", "json"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data", files_.folder()});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1) << c.id << ": " << r.out;
        EXPECT_EQ(r.out, "") << c.id;
        EXPECT_EQ(LineCount(r.err), 1) << c.id << ": " << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << c.id << ": " << r.err;
        EXPECT_EQ(r.err.rfind("selwick-cli " + c.args[0] + ": ", 0), 0U) << c.id << ": " << r.err;
    }
    // The same files still tell Madrid's eclipse of 2026.
    const CliResult present =
        RunCli({"day", "--date", "2026-08-12", "--place", kMadrid, "--data", files_.folder()});
    ASSERT_EQ(present.status, 0) << present.err;
    EXPECT_NE(present.out.find("partial solar eclipse here, magnitude 0.99"), std::string::npos) << present.out;
}

}  // namespace
