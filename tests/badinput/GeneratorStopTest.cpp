// selwick-events stopped from outside, and an output folder it may not write: the
// old event files stay byte for byte as they were, and after SIGTERM no temporary
// file stays behind. (Missing ephemeris files: EventTool.
// MissingEphemerisStopsAndNamesThePackage; an output path below a regular file:
// EventTool.UnusableOutputFolderGivesStatus1.)
#include <poll.h>
#include <sys/inotify.h>

#include <gtest/gtest.h>

#include "BadInputSupport.h"
#include "GeneratorFixtures.h"

namespace {

using badinput::ProgramRun;

// Old files that the run must leave alone.
void WriteOldFiles(const TempFolder& dir) {
    WriteBytes(dir / "moon.db", "old moon, not a database");
    WriteBytes(dir / "planets.db", "old planets, not a database");
}

// The whole default range takes seconds: a stop after a moment falls in the
// computation, before any file is written.
TEST(GeneratorStopped, WhileComputing) {
    for (const int signalNumber : {SIGTERM, SIGKILL}) {
        TempFolder dir;
        WriteOldFiles(dir);
        const badinput::FolderSnapshot before = badinput::Snapshot(dir.str());
        badinput::ChildProgram child(SELWICK_EVENTS, {"--out", dir.str()}, {});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(child.pid(), signalNumber);
        const ProgramRun run = child.WaitFor();
        EXPECT_EQ(run.signal, signalNumber) << strsignal(signalNumber) << ": status " << run.status << " " << run.err;
        EXPECT_EQ(badinput::Snapshot(dir.str()), before)
            << strsignal(signalNumber) << ": the folder holds " << badinput::Snapshot(dir.str()).names();
    }
}

// SIGTERM the moment a temporary file appears: the run ends without replacing
// anything and removes what it had created. First the file that tests whether the
// folder can be written, then the first event file being written.
TEST(GeneratorStopped, WhileATemporaryFileExists) {
    const struct {
        const char* id;
        const char* prefix;  // of the temporary file's name, before the process id
    } cases[] = {
        {"1 the output folder's check", ".write-test."},
        {"2 writing moon.db", ".moon.db."},
    };
    constexpr int kAttempts = 3;
    for (const auto& c : cases) {
        bool stopped = false;
        for (int attempt = 1; attempt <= kAttempts && !stopped; ++attempt) {
            TempFolder dir;
            WriteOldFiles(dir);
            const badinput::FolderSnapshot before = badinput::Snapshot(dir.str());
            const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            ASSERT_GE(watch, 0);
            ASSERT_GE(inotify_add_watch(watch, dir.str().c_str(), IN_CREATE), 0);

            badinput::ChildProgram child(SELWICK_EVENTS, {"--out", dir.str(), "--from", "2000", "--to", "2019"}, {});
            const std::string temporary = c.prefix + std::to_string(child.pid()) + ".tmp";
            bool signalled = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!signalled && std::chrono::steady_clock::now() < deadline) {
                pollfd ready{watch, POLLIN, 0};
                if (poll(&ready, 1, 50) <= 0) {
                    siginfo_t ended{};
                    waitid(P_PID, static_cast<id_t>(child.pid()), &ended, WEXITED | WNOHANG | WNOWAIT);
                    if (ended.si_pid != 0) break;  // the run is over; WaitFor collects it
                    continue;
                }
                alignas(inotify_event) char buffer[4096];
                const ssize_t length = read(watch, buffer, sizeof buffer);
                for (ssize_t at = 0; at < length && !signalled;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (event->len > 0 && temporary == event->name) {
                        kill(child.pid(), SIGTERM);
                        signalled = true;
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            close(watch);
            const ProgramRun run = child.WaitFor();
            ASSERT_FALSE(run.timedOut) << c.id;
            if (run.signal != SIGTERM) {
                // The run finished before the signal came: nothing was stopped.
                ASSERT_EQ(run.status, 0) << c.id << ": " << run.err;
                continue;
            }
            stopped = true;
            EXPECT_TRUE(signalled) << c.id;
            EXPECT_EQ(badinput::Snapshot(dir.str()), before)
                << c.id << ": the folder holds " << badinput::Snapshot(dir.str()).names();
        }
        if (!stopped) ADD_FAILURE() << c.id << ": in " << kAttempts << " runs the file was gone before SIGTERM arrived";
    }
}

// An output folder that exists, holds the old files and may not be written. Root
// writes anywhere, so the run is made as user nobody.
TEST(GeneratorOutput, ReadOnlyFolderKeepsTheOldFiles) {
    if (!badinput::RootRightsCanBeDropped())
        GTEST_SKIP() << "running as root and unable to act as user nobody here (no right to switch, or nobody cannot reach the build), so a read-only folder is "
                        "writable";
    TempFolder dir;
    WriteOldFiles(dir);
    fs::permissions(dir.str(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const badinput::FolderSnapshot before = badinput::Snapshot(dir.str());
    badinput::RunOptions asNobody;
    asNobody.asNobody = true;
    const ProgramRun run =
        badinput::RunProgram(SELWICK_EVENTS, {"--out", dir.str(), "--from", "2000", "--to", "2000"}, asNobody);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "selwick-events: output folder " + dir.str() + " is not writable: Permission denied\n");
    EXPECT_EQ(badinput::Snapshot(dir.str()), before) << badinput::Snapshot(dir.str()).names();
    fs::permissions(dir.str(), fs::perms::owner_all);
}

}  // namespace
