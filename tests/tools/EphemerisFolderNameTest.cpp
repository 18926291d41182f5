// selwick-events --ephe DIR with a folder whose name holds ':' or ';': Swiss
// Ephemeris splits its path there, so the folder is refused up front with that
// reason, before any work, even when it holds the files.
#include "EventTool.h"
#include "GeneratorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

using namespace selwick::eventgen;

namespace {

TEST(EventToolEphemerisFolder, PathSeparatorInTheNameIsRefused) {
    const std::filesystem::path installed = kDefaultEphemerisDir;
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"1 colon", "ephe:files"}, {"2 semicolon", "ephe;files"}, {"3 both", ":;"}};
    for (const auto& c : cases) {
        TempFolder base;
        TempFolder out;
        const std::filesystem::path folder = std::filesystem::path(base.str()) / c.name;
        std::filesystem::create_directory(folder);
        std::error_code ignored;  // without the installed files the name is refused all the same
        for (const char* file : {"sepl_18.se1", "semo_18.se1"})
            std::filesystem::copy_file(installed / file, folder / file, ignored);

        std::ostringstream stdOut;
        std::ostringstream stdErr;
        const int status = RunEventTool({"--out", out.str(), "--from", "2000", "--to", "2000", "--ephe", folder.string()},
                                        stdOut, stdErr, false);
        EXPECT_EQ(status, kExitFailure) << c.id;
        const std::string err = stdErr.str();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.id << ": " << err;
        EXPECT_NE(err.find("the ephemeris folder '" + folder.string() +
                           "' cannot be used: Swiss Ephemeris splits its path at ':' and ';'"),
                  std::string::npos)
            << c.id << ": " << err;
        EXPECT_EQ(stdOut.str(), "") << c.id;
        EXPECT_TRUE(OtherFiles(std::filesystem::path(out.str())).empty()) << c.id;
    }
}

}  // namespace
