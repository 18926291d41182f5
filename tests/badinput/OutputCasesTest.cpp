// Output files that are not plain new files: character devices (one always full),
// a FIFO and a link to one, a regular file replaced or kept, a folder that may not
// be written, a folder in the file's place, a file-size limit and the program's
// own standard output. Each row runs selwick-cli render --out and events --out in a temporary
// folder of its own and checks the exit status, the one line on standard error,
// what the output became and that nothing else in the folder changed or appeared.
// The window's Save and Export Events write through the same writer: a FIFO gets
// their bytes and stays a FIFO.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BadInputSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A run may take this long before it counts as hung.
constexpr auto kRunLimit = 30s;
// Below the size of every output of the rows: a PNG chart (about 12 kB) and a
// year's events as CSV.
constexpr rlim_t kFileSizeLimitBytes = 4096;

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    int signal = 0;
    std::string out;
    std::string err;
};

struct RunSetting {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool asNobody = false;
};

// Runs selwick-cli with its standard output and error as pipes of this process
// (so that --out /dev/stdout names a pipe), after setting the file-size limit
// and, when asked and running as root, switching to user nobody.
Outcome RunCli(const std::vector<std::string>& args, const RunSetting& setting = {}) {
    std::vector<std::string> strings{SELWICK_CLI};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const bool dropRights = setting.asNobody && geteuid() == 0;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        const rlimit limit{setting.fileSizeLimit, setting.fileSizeLimit};
        if (setting.fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        if (dropRights && (setgroups(0, nullptr) != 0 || setgid(badinput::kNogroup) != 0 ||
                           setuid(badinput::kNobody) != 0))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Outcome run;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (poll(streams, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (open > 0) kill(pid, SIGKILL);  // hung: the row fails on its status
    waitpid(pid, &status, 0);
    for (const pollfd& s : streams)
        if (s.fd >= 0) close(s.fd);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Reads a FIFO to its end on a thread of its own. The FIFO is opened at once
// without waiting for a writer, so the writer's open finds its reader; and the
// reader never blocks, so a writer that never comes (or a FIFO replaced by a
// file) ends the reading instead of hanging the test.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { read(); }) {}
    ~FifoReader() {
        finish();
        if (fd_ >= 0) close(fd_);
    }

    // The bytes read, once the writer has closed the FIFO (or has not come within
    // kHangupWait of being asked).
    std::string finish() {
        const auto deadline = std::chrono::steady_clock::now() + kHangupWait;
        while (!done_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    // The writer has finished when it is asked; its last bytes and its close are
    // then at most a pipe's buffer away.
    static constexpr auto kHangupWait = 5s;

    void read() {
        while (!stop_ && fd_ >= 0) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                bytes_.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 && (ready.revents & POLLHUP) != 0) {
                break;  // a writer came and closed it
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            }
        }
        done_ = true;
    }

    int fd_;
    std::string bytes_;
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a name is, without following a link: "file", "link", "fifo", "chardev", "folder".
std::string KindOf(const fs::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return "missing";
    if (S_ISREG(info.st_mode)) return "file";
    if (S_ISLNK(info.st_mode)) return "link";
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISCHR(info.st_mode)) return "chardev";
    if (S_ISDIR(info.st_mode)) return "folder";
    return "other";
}

ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The entries of a folder other than those named, as name and kind: what a row
// must leave as it found it (no temporary file left, nothing else made).
std::map<std::string, std::string> OtherEntries(const fs::path& folder, const std::vector<std::string>& skip) {
    std::map<std::string, std::string> entries;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        if (std::find(skip.begin(), skip.end(), name) == skip.end()) entries[name] = KindOf(item.path());
    }
    return entries;
}

// The two verbs that write --out, with the arguments before --out and the file's
// extension.
struct Verb {
    const char* name;
    std::vector<std::string> args;
    const char* extension;
};

const Verb kVerbs[] = {
    {"render", {"render", "--date", "2010-03-30", "--data", SELWICK_EVENT_DIR}, ".png"},
    {"events",
     {"events", "--from", "2010-01-01", "--to", "2010-12-31", "--data", SELWICK_EVENT_DIR, "--format", "csv"},
     ".csv"},
};

// The bytes each verb writes, from a run into a regular file of a folder of its own.
const std::string& ExpectedBytes(const Verb& verb) {
    static std::map<std::string, std::string> bytes;
    auto found = bytes.find(verb.name);
    if (found != bytes.end()) return found->second;
    QTemporaryDir folder;
    const std::string out = (fs::path(folder.path().toStdString()) / "reference").string() + verb.extension;
    std::vector<std::string> args = verb.args;
    args.insert(args.end(), {"--out", out});
    const Outcome run = RunCli(args);
    EXPECT_EQ(run.status, 0) << verb.name << ": " << run.err;
    return bytes[verb.name] = badinput::WholeFile(out);
}

// One row: how the folder is laid out before the run, how the program runs, and
// what must hold after it.
struct Row {
    const char* id;
    // Lays out the case in folder; the name to give --out (empty: the output's
    // own path, out.EXT). May skip the row.
    std::function<std::string(const fs::path& folder, const std::string& output)> prepare;
    RunSetting setting;
    int status;
    const char* reason;             // the system's reason on standard error, or "" for no line
    const char* outputKind;         // what out.EXT must be afterwards ("file", "missing", ...)
    const char* outputBytes;        // "expected": the verb's bytes; "old": the bytes before; "": not checked
    const char* fifo = "";          // the FIFO (in the folder; "*": out.EXT) whose reader must get the verb's bytes
    bool toStandardOutput = false;  // the verb's bytes must arrive on standard output (events
                                    // only: render takes its format from the name's extension)
};

const std::string kOld = "the old file, kept whole\n";

void WriteOld(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << kOld;
}

const Row kRows[] = {
    {"1_char_device",
     [](const fs::path&, const std::string& output) {
         // The device numbers of the null device, on a node in the test's own folder.
         if (mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             return std::string("skip: mknod is not permitted here: ") + std::strerror(errno);
         return output;
     },
     {},
     0,
     "",
     "chardev",
     ""},
    {"2_fifo", [](const fs::path&, const std::string& output) {
         mkfifo(output.c_str(), 0644);
         return output;
     },
     {},
     0,
     "",
     "fifo",
     "",
     "*"},
    {"3_link_to_fifo", [](const fs::path& folder, const std::string& output) {
         mkfifo((folder / "pipe").c_str(), 0644);
         fs::create_symlink("pipe", output);
         return output;
     },
     {},
     0,
     "",
     "link",
     "",
     "pipe"},
    {"4_regular_file_replaced", [](const fs::path&, const std::string& output) {
         WriteOld(output);
         return output;
     },
     {},
     0,
     "",
     "file",
     "expected"},
    {"5_link_to_regular_file", [](const fs::path& folder, const std::string& output) {
         WriteOld(folder / "target");
         fs::create_symlink("target", output);
         return output;
     },
     {},
     0,
     "",
     "link",
     "expected"},
    {"6_size_limit_keeps_old_file", [](const fs::path&, const std::string& output) {
         WriteOld(output);
         return output;
     },
     {kFileSizeLimitBytes, false},
     1,
     "File too large",
     "file",
     "old"},
    {"7_size_limit_new_file", [](const fs::path&, const std::string& output) { return output; }, {kFileSizeLimitBytes, false}, 1, "File too large", "missing", ""},
    {"8_folder_in_its_place", [](const fs::path&, const std::string& output) {
         fs::create_directory(output);
         return output;
     },
     {},
     1,
     "Is a directory",
     "folder",
     ""},
    {"9_read_only_folder", [](const fs::path& folder, const std::string& output) {
         if (!badinput::RootRightsCanBeDropped())
             return std::string("skip: running as root and unable to act as user nobody here (no right to switch, or nobody cannot reach the build)");
         // User nobody may enter the folder but not write in it.
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return output;
     },
     {RLIM_INFINITY, true},
     1,
     "Permission denied",
     "missing",
     ""},
    {"10_full_device", [](const fs::path&, const std::string& output) {
         // The device numbers of the full device: every write fails with ENOSPC.
         if (mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
             return std::string("skip: mknod is not permitted here: ") + std::strerror(errno);
         return output;
     },
     {},
     1,
     "No space left on device",
     "chardev",
     ""},
    {"11_own_standard_output", [](const fs::path&, const std::string&) { return std::string("/dev/stdout"); }, {}, 0, "", "missing", "", "", true},
};

class OutputCases : public ::testing::TestWithParam<std::tuple<const Verb*, const Row*>> {};

TEST_P(OutputCases, WritesWhatTheNameStandsFor) {
    const Verb& verb = *std::get<0>(GetParam());
    const Row& row = *std::get<1>(GetParam());
    const std::string id = std::string(verb.name) + " " + row.id;
    const std::string& expected = ExpectedBytes(verb);
    ASSERT_GT(expected.size(), kFileSizeLimitBytes) << id;

    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    const std::string outputName = std::string("out") + verb.extension;
    const std::string output = (folder / outputName).string();
    const std::string target = row.prepare(folder, output);
    if (target.rfind("skip: ", 0) == 0) GTEST_SKIP() << target.substr(6);
    const std::string fifo = std::string(row.fifo) == "*" ? outputName : row.fifo;
    const std::vector<std::string> watched{outputName, fifo};
    const auto before = OtherEntries(folder, watched);
    const ino_t inodeBefore = InodeOf(output);

    std::unique_ptr<FifoReader> reader;
    if (!fifo.empty()) reader = std::make_unique<FifoReader>((folder / fifo).string());
    std::vector<std::string> args = verb.args;
    args.insert(args.end(), {"--out", target});
    const Outcome run = RunCli(args, row.setting);
    const std::string received = reader ? reader->finish() : std::string();
    fs::permissions(folder, fs::perms::owner_all);

    EXPECT_EQ(run.signal, 0) << id;
    EXPECT_EQ(run.status, row.status) << id << ": " << run.err;
    const std::string line =
        *row.reason ? "selwick-cli " + std::string(verb.name) + ": cannot write " + target + ": " + row.reason + "\n"
                    : std::string();
    EXPECT_EQ(run.err, line) << id;
    EXPECT_EQ(KindOf(output), row.outputKind) << id;
    if (std::string(row.outputBytes) == "expected") {
        EXPECT_TRUE(badinput::WholeFile(output) == expected) << id << ": the file does not hold the verb's bytes";
        // Replaced by a rename, not written over: the old file's readers keep the old bytes.
        if (KindOf(output) == "file") {
            EXPECT_NE(InodeOf(output), inodeBefore) << id;
        }
    }
    if (std::string(row.outputBytes) == "old") {
        EXPECT_EQ(badinput::WholeFile(output), kOld) << id;
    }
    if (!fifo.empty()) {
        EXPECT_TRUE(received == expected) << id << ": the reader got " << received.size() << " of "
                                          << expected.size() << " bytes";
        EXPECT_EQ(KindOf(folder / fifo), "fifo") << id;
    }
    if (row.toStandardOutput) {
        EXPECT_TRUE(run.out == expected) << id << ": " << run.out.size() << " of " << expected.size()
                                         << " bytes on standard output";
    } else {
        EXPECT_EQ(run.out, "") << id;
    }
    EXPECT_EQ(OtherEntries(folder, watched), before) << id << ": something else in the folder changed";
}

std::vector<std::tuple<const Verb*, const Row*>> AllCases() {
    std::vector<std::tuple<const Verb*, const Row*>> cases;
    for (const Verb& verb : kVerbs)
        for (const Row& row : kRows)
            if (!row.toStandardOutput || std::string(verb.name) == "events") cases.emplace_back(&verb, &row);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, OutputCases, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<OutputCases::ParamType>& param) {
                             return std::string(std::get<0>(param.param)->name) + "_" + std::get<1>(param.param)->id;
                         });

// The window writes through the same writer: its Save and its Export Events put
// their bytes into a FIFO and leave it a FIFO (a temporary file renamed over it
// would leave the reader without a byte).
TEST(WindowOutput, SaveAndExportWriteIntoAFifo) {
    UiHarness ui;
    EventFiles files;
    files.add("moon.db", "fullnew", {"F", "364688 km", 2455285.6009838});
    for (const char* name : {"moon.db", "planets.db"})
        QFile::copy(QString::fromStdString(files.folder()) + '/' + name,
                    QDir(ui.programFolder()).filePath(QString::fromLatin1(name)));
    Form1& form = ui.startAt({2010, 3, 30}, true);
    const struct {
        const char* id;
        const char* name;
        std::function<void(const QString&)> write;
        const char* start;
    } cases[] = {
        {"1 save as bitmap", "chart.bmp",
         [&](const QString& path) {
             ui.dialog->answer = path;
             form.onSaveChosen();
         },
         "BM"},
        {"2 save as SVG", "chart.svg",
         [&](const QString& path) {
             ui.dialog->answer = path;
             form.onSaveChosen();
         },
         "<?xml"},
        {"3 export events", "events.ics",
         [&](const QString& path) {
             ui.exportPrompts->fileName = path;
             form.onExportEventsChosen();
         },
         "BEGIN:VCALENDAR\r\n"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const std::string path = (fs::path(folder.path().toStdString()) / c.name).string();
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << c.id;
        FifoReader reader(path);
        c.write(QString::fromStdString(path));
        const std::string received = reader.finish();
        EXPECT_TRUE(ui.messages->warnings.empty())
            << c.id << ": " << (ui.messages->warnings.empty() ? "" : ui.messages->warnings[0].toStdString());
        EXPECT_EQ(received.rfind(c.start, 0), 0U) << c.id << ": " << received.size() << " bytes";
        EXPECT_EQ(KindOf(path), "fifo") << c.id;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{QString::fromLatin1(c.name)})
            << c.id;
    }
}

}  // namespace

// A FIFO whose reader takes a few bytes and goes: the write fails with the
// system's reason and exit status 1, instead of the process dying of SIGPIPE.
TEST(OutputFifo, ReaderThatGoesAwayIsAFailureNotADeath) {
    QTemporaryDir temporary;
    const fs::path fifo = fs::path(temporary.path().toStdString()) / "events.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);  // waits for the writer
        if (fd < 0) return;
        char some[16];
        (void)read(fd, some, sizeof some);
        close(fd);
    });
    // Eleven years of events: far more than a pipe holds, so the writer meets
    // the closed end.
    const Outcome run = RunCli({"events", "--from", "2000-01-01", "--to", "2010-12-31", "--data", SELWICK_EVENT_DIR,
                                "--format", "csv", "--out", fifo.string()});
    reader.join();
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "selwick-cli events: cannot write " + fifo.string() + ": Broken pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}
