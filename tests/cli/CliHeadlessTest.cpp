// Every verb of selwick-cli runs without a display, whatever platform
// QT_QPA_PLATFORM names: asked for xcb with no DISPLAY, each ends with status 0
// (Qt would abort the process with status 134 on a display it cannot open).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/cli/CliRun.h"

namespace {

// Sets (or, given nothing, removes) an environment variable for one scope.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CliHeadless, EveryVerbRunsWithoutADisplayUnderXcb) {
    QTemporaryDir out;
    const std::string data = SELWICK_EVENT_DIR;
    const EnvironmentVariable platform("QT_QPA_PLATFORM", "xcb");
    const EnvironmentVariable display("DISPLAY", std::nullopt);
    const EnvironmentVariable wayland("WAYLAND_DISPLAY", std::nullopt);
    const std::vector<std::vector<std::string>> cases = {
        {"position", "--date", "2010-03-30"},
        {"day", "--date", "2010-03-30", "--data", data},
        {"day", "--date", "2010-03-30", "--intraday", "--data", data},
        {"samples", "--date", "2010-03-30", "--data", data},
        {"render", "--date", "2010-03-30", "--data", data, "--out", out.filePath("chart.png").toStdString()},
        {"render", "--date", "2010-03-30", "--data", data, "--out", out.filePath("chart.pdf").toStdString()},
        {"events", "--from", "2010-03-30", "--data", data, "--format", "csv"},
        {"zones"},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : cases) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << args[0] << " " << (args.size() > 3 ? args[3] : "") << ": " << r.err;
        EXPECT_FALSE(r.out.empty() && args[0] != "render") << args[0];
    }
}

}  // namespace
