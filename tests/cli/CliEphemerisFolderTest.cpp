// selwick-cli --ephemeris with SELWICK_EPHE_DIR naming a folder whose name holds
// ':' or ';': Swiss Ephemeris splits its path there, so the folder is refused with
// one line that says so (status 1, nothing written), even when it holds the files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "tests/cli/CliRun.h"

namespace {

TEST(CliEphemerisFolder, PathSeparatorInTheNameIsRefused) {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty())
        GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    const struct {
        const char* id;
        const char* name;
        const char* verb;
    } cases[] = {{"1 colon samples", "ephe:files", "samples"},
                 {"2 semicolon day", "ephe;files", "day"},
                 {"3 colon render", "a:b;c", "render"}};
    for (const auto& c : cases) {
        QTemporaryDir base;
        const std::filesystem::path folder = std::filesystem::path(base.path().toStdString()) / c.name;
        std::filesystem::create_directory(folder);
        for (const char* file : {"sepl_18.se1", "semo_18.se1"})
            std::filesystem::copy_file(std::filesystem::path(ephemeris::kDefaultEphemerisDir) / file, folder / file);
        const std::string chart = (std::filesystem::path(base.path().toStdString()) / "chart.png").string();

        std::vector<std::string> args = {c.verb, "--date", "2010-04-08", "--ephemeris"};
        if (std::string(c.verb) == "render") args.insert(args.end(), {"--out", chart});
        setenv(ephemeris::kEphemerisDirVariable, folder.c_str(), 1);
        const CliResult run = RunCli(args);
        unsetenv(ephemeris::kEphemerisDirVariable);

        EXPECT_EQ(run.status, 1) << c.id << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.id;
        EXPECT_EQ(LineCount(run.err), 1) << c.id << ": " << run.err;
        EXPECT_NE(run.err.find("the ephemeris folder '" + folder.string() +
                               "' cannot be used: Swiss Ephemeris splits its path at ':' and ';'"),
                  std::string::npos)
            << c.id << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(chart)) << c.id;
    }
}

}  // namespace
