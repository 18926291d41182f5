// Which texts are zone names: only those ZoneNames() lists, never rule text or a
// file of the posix/ and right/ copies; the names suggested for a near miss; and
// the system's own zone read from TZ, /etc/localtime or /etc/timezone, here from
// a small zone tree built in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"
#include "zones/NamedZone.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

bool Listed(const std::string& name) {
    const std::vector<std::string> names = ZoneNames();
    return std::binary_search(names.begin(), names.end(), name);
}

// TZ for the life of the guard (unset for nullopt), put back after.
class TzGuard : public ScopedEnv {
public:
    explicit TzGuard(const std::optional<std::string>& value) : ScopedEnv("TZ", value) {}
};

TEST(ZoneNames, RuleTextAndOtherFilesAreNoZones) {
    const struct {
        const char* id;
        std::string text;
    } kCases[] = {
        {"1.1 garbage", "garbage"},
        {"1.2 city alone", "Berlin"},
        {"1.3 rule text UTC+2", "UTC+2"},
        {"1.4 rule text ABC-99", "ABC-99"},
        {"1.5 rule with changes", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"1.6 right/ copy", "right/Europe/Berlin"},
        {"1.7 posix/ copy", "posix/Europe/Berlin"},
        {"1.8 NUL after the name", "Europe/Berlin\0"s},
        {"1.9 NUL inside the name", "Europe/Berlin\0x"s},
        {"1.10 empty", ""},
        {"1.11 other case", "europe/berlin"},
        {"1.12 blank after", "Europe/Berlin "},
        {"1.13 path into the tree", "/usr/share/zoneinfo/Europe/Berlin"},
        {"1.14 colon form", ":Europe/Berlin"},
        {"1.15 dot dot", "Europe/../Europe/Berlin"},
        {"1.16 tree's own files", "posixrules"},
        {"1.17 tree's tables", "zone.tab"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(NamedZoneClock::Open(c.text), nullptr) << c.id;
        EXPECT_FALSE(Listed(c.text)) << c.id;
    }
}

// Qt reads right/ files as if their leap seconds were changes of offset (Berlin
// at +02:00 all winter): a listed copy would be a wrong zone.
TEST(ZoneNames, ListHoldsNoCopiesOfTheTree) {
    for (const std::string& name : ZoneNames()) {
        EXPECT_NE(name.rfind("right/", 0), 0U) << name;
        EXPECT_NE(name.rfind("posix/", 0), 0U) << name;
    }
}

TEST(ZoneNames, NearMissesSuggestNames) {
    const struct {
        const char* id;
        std::string text;
        std::vector<std::string> similar;
    } kCases[] = {
        {"2.1 city alone", "Berlin", {"Europe/Berlin"}},
        {"2.2 other case", "europe/berlin", {"Europe/Berlin"}},
        {"2.3 letter missing in the area", "Europ/Berlin", {"Europe/Berlin"}},
        {"2.4 letter missing in the city", "Berln", {"Europe/Berlin"}},
        {"2.5 city in lower case", "kolkata", {"Asia/Kolkata"}},
        {"2.6 right/ copy", "right/Europe/Berlin", {"Europe/Berlin"}},
        {"2.7 nothing close", "garbage", {}},
        {"2.8 empty", "", {}},
        {"2.9 very long", std::string(5000, 'x'), {}},
    };
    for (const auto& c : kCases) EXPECT_EQ(SimilarZoneNames(c.text), c.similar) << c.id;
    EXPECT_LE(SimilarZoneNames("America/Nwe_Yrok").size(), 3U);
    for (const std::string& name : SimilarZoneNames("Amerika/New_York")) EXPECT_TRUE(Listed(name)) << name;
}

// A zone tree in a temporary folder: a listed zone, its posix/ and right/ copies,
// an alias link, a zone file the zone table does not list, a table that is no zone
// file, and a loop of links; beside it the links that stand for /etc/localtime.
class SystemZone : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/selwick-zonesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        root_ = folder_ / "zoneinfo";
        for (const char* name : {"Europe/Berlin", "posix/Europe/Berlin", "right/Europe/Berlin", "Etc/Local"})
            WriteFile(root_ / name, "TZif2 and the rest of a zone file");
        WriteFile(root_ / "zone.tab", "# no zone file\n");
        WriteFile(folder_ / "elsewhere/Europe/Berlin", "TZif2 outside the tree");
        fs::create_directories(root_ / "Legacy");
        fs::create_symlink("../Europe/Berlin", root_ / "Legacy/Berlin");
        fs::create_directories(root_ / "Loop");
        fs::create_symlink("B", root_ / "Loop/A");
        fs::create_symlink("A", root_ / "Loop/B");
        fs::create_symlink(root_ / "Europe/Berlin", folder_ / "localtime-absolute");
        fs::create_symlink("zoneinfo/Europe/Berlin", folder_ / "localtime-relative");
        fs::create_symlink(root_ / "posix/Europe/Berlin", folder_ / "localtime-posix");
        fs::create_symlink(root_ / "Legacy/Berlin", folder_ / "localtime-alias");
        fs::create_symlink(folder_ / "elsewhere/Europe/Berlin", folder_ / "localtime-outside");
        fs::create_symlink(folder_ / "localtime-absolute", folder_ / "localtime-chain");
        WriteFile(folder_ / "localtime-copy", "TZif2 a copy of a zone file");
        WriteFile(folder_ / "timezone", "Europe/Berlin\n");
        WriteFile(folder_ / "timezone-rule", "CET-1CEST\n");
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    SystemZoneSources Sources(std::optional<std::string> tz, const std::string& localtime,
                              const std::string& timezone = "none") const {
        SystemZoneSources sources;
        sources.tz = std::move(tz);
        sources.localtimePath = (folder_ / localtime).string();
        sources.timezonePath = (folder_ / timezone).string();
        sources.zoneinfoFolder = root_.string();
        return sources;
    }
    fs::path folder_;
    fs::path root_;
};

TEST_F(SystemZone, EverySpellingGivesTheDatabaseName) {
    const std::optional<std::string> unset;
    const std::string root = root_.string();
    const struct {
        const char* id;
        std::optional<std::string> tz;
        const char* localtime;
        const char* timezone;
        const char* zone;  // "" when the sources name none
    } kCases[] = {
        {"3.1 TZ=Area/City", "Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.2 TZ=:Area/City", ":Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.3 TZ=:path", ":" + root + "/Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.4 /etc/localtime, absolute link", unset, "localtime-absolute", "none", "Europe/Berlin"},
        {"3.5 /etc/localtime, relative link", unset, "localtime-relative", "none", "Europe/Berlin"},
        {"3.6 TZ=path without colon", root + "/Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.7 TZ=:path with dot dot", ":" + root + "/../zoneinfo/Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.8 TZ=right/ copy", "right/Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.9 TZ=:path into the right/ copy", ":" + root + "/right/Europe/Berlin", "none", "none", "Europe/Berlin"},
        {"3.10 link into the posix/ copy", unset, "localtime-posix", "none", "Europe/Berlin"},
        {"3.11 link to an alias", unset, "localtime-alias", "none", "Europe/Berlin"},
        {"3.12 TZ=alias", "Legacy/Berlin", "none", "none", "Europe/Berlin"},
        {"3.13 TZ=:link to the link", ":" + (folder_ / "localtime-chain").string(), "none", "none", "Europe/Berlin"},
        {"3.14 zone file not in the table", "Etc/Local", "none", "none", "Etc/Local"},
        {"3.15 copied file, /etc/timezone", unset, "localtime-copy", "timezone", "Europe/Berlin"},
        {"3.16 TZ beats /etc/localtime", "Etc/Local", "localtime-absolute", "none", "Etc/Local"},
        {"4.1 TZ empty", "", "localtime-absolute", "none", ""},
        {"4.2 TZ colon alone", ":", "localtime-absolute", "none", ""},
        {"4.3 TZ garbage", "garbage", "localtime-absolute", "none", ""},
        {"4.4 TZ rule text", "CET-1CEST,M3.5.0,M10.5.0/3", "localtime-absolute", "none", ""},
        {"4.5 TZ=:path outside the tree", ":" + (folder_ / "elsewhere/Europe/Berlin").string(), "none", "none", ""},
        {"4.6 link outside the tree", unset, "localtime-outside", "none", ""},
        {"4.7 TZ with dot dot", "../zoneinfo/Europe/Berlin", "none", "none", ""},
        {"4.8 TZ names a table", "zone.tab", "none", "none", ""},
        {"4.9 TZ names a loop of links", "Loop/A", "none", "none", ""},
        {"4.10 TZ names a folder", "Europe", "none", "none", ""},
        {"4.11 TZ=:the tree itself", ":" + root, "none", "none", ""},
        {"4.12 nothing at all", unset, "none", "none", ""},
        {"4.13 copied file, rule in /etc/timezone", unset, "localtime-copy", "timezone-rule", ""},
        {"4.14 TZ other case", "europe/berlin", "none", "none", ""},
        {"4.15 TZ=Qt's offset name, rule text to the C library", "UTC+02:00", "none", "none", ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ResolveSystemZone(Sources(c.tz, c.localtime, c.timezone)), c.zone) << c.id;
    }
    // Links are read, never changed.
    EXPECT_EQ(fs::read_symlink(folder_ / "localtime-absolute"), root_ / "Europe/Berlin");
    EXPECT_EQ(fs::read_symlink(folder_ / "localtime-relative"), fs::path("zoneinfo/Europe/Berlin"));
}

// The process's own TZ, as selwick-cli --zone system and the dialog's system row
// see it: the zone is listed and opens; rule text falls back to UTC.
TEST(SystemZoneName, FollowsTheProcessTz) {
    const struct {
        const char* id;
        std::optional<std::string> tz;
        const char* zone;
    } kCases[] = {
        {"5.1 name", "Europe/Berlin", "Europe/Berlin"},
        {"5.2 colon name", ":Europe/Berlin", "Europe/Berlin"},
        {"5.3 colon path", ":/usr/share/zoneinfo/Europe/Berlin", "Europe/Berlin"},
        {"5.4 right/ copy", "right/Europe/Berlin", "Europe/Berlin"},
        {"5.5 rule text", "ABC-99", "UTC"},
        {"5.6 empty", "", "UTC"},
        {"5.7 Qt's offset name", "UTC+02:00", "UTC"},
    };
    for (const auto& c : kCases) {
        const TzGuard tz(c.tz);
        EXPECT_EQ(SystemZoneName(), c.zone) << c.id;
        EXPECT_TRUE(Listed(SystemZoneName())) << c.id;
        EXPECT_NE(NamedZoneClock::Open(SystemZoneName()), nullptr) << c.id;
    }
}

}  // namespace
