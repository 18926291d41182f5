// Zone texts that are no names of the zone list, met by selwick-cli --zone, by the
// lookup and by the stored "Zone"; the names suggested for near misses; and the
// system's zone under the spellings of TZ, in selwick-cli and in the Time Zone
// dialog. Qt alone would make a zone of every one of these texts.
#include <QByteArray>
#include <QFile>
#include <QListWidget>

#include <cstdlib>

#include "BadInputSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ZoneDialog.h"
#include "zones/NamedZone.h"

namespace {

using badinput::ProgramRun;
using badinput::RunProgram;
using namespace std::string_literals;

const QDate kToday{2010, 4, 8};

// TZ for the life of the guard (unset for nullopt), put back after.
class TzGuard : public ScopedEnv {
public:
    explicit TzGuard(const std::optional<std::string>& value) : ScopedEnv("TZ", value) {}
};

ProgramRun Cli(const std::vector<std::string>& args) { return RunProgram(SELWICK_CLI, args); }

ProgramRun PositionIn(const std::string& zone) {
    return Cli({"position", "--date", "2010-01-15", "--hour", "12", "--zone", zone});
}

// The window on a store whose "TZ" selects the named zone and whose "Zone" is text:
// item 12 is selected, no item 26 is offered, and the text is kept as it was.
void ExpectNotOffered(UiHarness& ui, const QString& text, const std::string& id) {
    Form1& form = ui.start(kToday);
    EXPECT_EQ(form.List1->currentRow(), 12) << id;
    EXPECT_EQ(form.List1->count(), 26) << id;
    EXPECT_EQ(form.chartState().localClock, nullptr) << id;
    EXPECT_EQ(form.chartState().tzOffset, 0.0F) << id;
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), text) << id << ": the stored text is kept";
}

TEST(ZoneCases, TextsThatAreNoNamesAreRefusedEverywhere) {
    const struct {
        const char* id;
        std::string text;
        bool onCommandLine;  // an argument cannot hold a NUL
    } kCases[] = {
        {"1 garbage", "garbage", true},
        {"2 city alone", "Berlin", true},
        {"3 rule text UTC+2", "UTC+2", true},
        {"4 rule text ABC-99", "ABC-99", true},
        {"5 right/ copy", "right/Europe/Berlin", true},
        {"6 posix/ copy", "posix/Europe/Berlin", true},
        {"7 other case", "europe/berlin", true},
        {"8 NUL after the name", "Europe/Berlin\0"s, false},
        {"9 empty", "", true},
        {"10 line break", "Europe/Berlin\nx", true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(NamedZoneClock::Open(c.text), nullptr) << c.id;
        if (c.onCommandLine) {
            const ProgramRun run = PositionIn(c.text);
            EXPECT_EQ(run.status, 2) << c.id;
            EXPECT_TRUE(run.out.empty()) << c.id << ": " << run.out;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.id << ": " << run.err;
            EXPECT_EQ(run.err.rfind("selwick-cli position: unknown time zone '", 0), 0U) << c.id << ": " << run.err;
        }
        UiHarness ui;
        const QString text = QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size()));
        ui.storeSetting(QStringLiteral("TZ"), QStringLiteral("26"));
        ui.storeSetting(QStringLiteral("Zone"), text);
        ExpectNotOffered(ui, text, c.id);
    }
}

// A NUL written into the file by hand, as no program of ours writes it.
TEST(ZoneCases, RawNulInTheSettingsFile) {
    UiHarness ui;
    {
        QFile file(ui.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Opt]\nTZ=26\nZone=Europe/Berlin\0\n", 33));
    }
    ExpectNotOffered(ui, QString::fromUtf8("Europe/Berlin\0", 14), "raw NUL");
}

TEST(ZoneCases, NearMissesNameTheZone) {
    const struct {
        const char* id;
        const char* text;
        const char* line;
    } kCases[] = {
        {"1 city alone", "Berlin", "unknown time zone 'Berlin'; did you mean Europe/Berlin?"},
        {"2 other case", "europe/berlin", "unknown time zone 'europe/berlin'; did you mean Europe/Berlin?"},
        {"3 letter missing", "Europ/Berlin", "unknown time zone 'Europ/Berlin'; did you mean Europe/Berlin?"},
        {"4 right/ copy", "right/Europe/Berlin", "unknown time zone 'right/Europe/Berlin'; did you mean Europe/Berlin?"},
        {"5 nothing close", "garbage",
         "unknown time zone 'garbage' (selwick-cli zones lists the names, such as Europe/Berlin)"},
        {"6 line break shown escaped", "Europe/Berlin\nx",
         "unknown time zone 'Europe/Berlin\\x0Ax'; did you mean Europe/Berlin?"},
    };
    for (const auto& c : kCases) {
        const ProgramRun run = PositionIn(c.text);
        EXPECT_EQ(run.status, 2) << c.id;
        EXPECT_EQ(run.err, "selwick-cli position: "s + c.line + "\n") << c.id;
    }
}

// --zone system under each spelling of TZ is Berlin's time, not UT's; rule text
// in TZ is no zone, so the system's zone is UTC.
TEST(ZoneCases, SystemZoneFromEverySpellingOfTz) {
    const ProgramRun berlin = PositionIn("Europe/Berlin");
    const ProgramRun ut = PositionIn("UTC");
    ASSERT_EQ(berlin.status, 0) << berlin.err;
    ASSERT_NE(berlin.out, ut.out);
    const struct {
        const char* id;
        std::string tz;
        const std::string& expected;
    } kCases[] = {
        {"1 Area/City", "Europe/Berlin", berlin.out},
        {"2 :Area/City", ":Europe/Berlin", berlin.out},
        {"3 :path", ":/usr/share/zoneinfo/Europe/Berlin", berlin.out},
        {"4 right/ copy", "right/Europe/Berlin", berlin.out},
        {"5 rule text", "CET-1CEST", ut.out},
    };
    for (const auto& c : kCases) {
        const TzGuard tz(c.tz);
        const ProgramRun run = PositionIn("system");
        EXPECT_EQ(run.status, 0) << c.id << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.id;
    }
}

// What `zones` lists is what --zone takes, the system's own zone (here an alias
// the zone table does not list) included.
TEST(ZoneCases, ZonesListsWhatZoneTakes) {
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("Etc/GMT+5"),
          std::optional<std::string>(":/usr/share/zoneinfo/right/Europe/Berlin")}) {
        const TzGuard tz(value);
        const std::string id = "TZ=" + value.value_or("(unset)");
        const ProgramRun listed = Cli({"zones"});
        ASSERT_EQ(listed.status, 0) << id;
        std::string expected;
        for (const std::string& name : ZoneNames()) {
            expected += name + "\n";
            EXPECT_NE(NamedZoneClock::Open(name), nullptr) << id << ": " << name;
        }
        EXPECT_EQ(listed.out, expected) << id;
        const std::string system = SystemZoneName();
        EXPECT_NE(listed.out.find("\n" + system + "\n"), std::string::npos) << id << ": " << system;
        EXPECT_EQ(PositionIn(system).status, 0) << id << ": " << system;
    }
}

// The dialog's first row is the zone TZ names, and choosing it makes item 26.
TEST(ZoneCases, DialogSystemRowFollowsTz) {
    const struct {
        const char* id;
        const char* tz;
        QString zone;
    } kCases[] = {
        {"1 :path", ":/usr/share/zoneinfo/Europe/Berlin", QStringLiteral("Europe/Berlin")},
        {"2 right/ copy", "right/America/New_York", QStringLiteral("America/New_York")},
        {"3 rule text", "UTC+2", QStringLiteral("UTC")},
    };
    for (const auto& c : kCases) {
        const TzGuard tz(std::string(c.tz));
        UiHarness ui;
        Form1& form = ui.start(kToday);
        form.mnuTimeZoneItem->trigger();
        ZoneDialog* dialog = form.zoneDialog();
        ASSERT_NE(dialog, nullptr) << c.id;
        EXPECT_EQ(dialog->zoneList->item(0)->text(), QStringLiteral("System zone: ") + c.zone) << c.id;
        EXPECT_EQ(dialog->currentName(), c.zone) << c.id;
        dialog->accept();
        EXPECT_EQ(form.List1->currentRow(), 26) << c.id;
        EXPECT_EQ(form.List1->item(26)->text(), c.zone) << c.id;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), c.zone) << c.id;
    }
}

}  // namespace
