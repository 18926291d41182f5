// Support for the bad-input tests: snapshots that show a file was neither changed
// nor created, a child-process runner with a time limit (a hang fails the test
// instead of stopping it) that can drop root's rights, and a scope that does the
// same within this process.
//
// The tests run as root on the build machines, where chmod 000 denies nothing. The
// unreadable cases therefore run as the unprivileged user nobody (65534): a child
// process with setuid, or this process with its effective ids switched for one
// scope. Where even that is not possible the tests skip and say why.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace badinput {

namespace fs = std::filesystem;

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

// What a folder holds, byte for byte and with each entry's modification time: two
// snapshots compare equal when no file was changed, touched, created or removed
// (within a folder it holds: by the folder's time).
struct FolderSnapshot {
    struct Entry {
        std::string name;
        std::string bytes;
        long long mtimeNs = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    bool operator==(const FolderSnapshot&) const = default;

    // The names, for a failure message.
    std::string names() const {
        std::string text;
        for (const Entry& e : entries) text += e.name + " ";
        return text;
    }
};

inline FolderSnapshot Snapshot(const fs::path& folder) {
    FolderSnapshot snapshot;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        FolderSnapshot::Entry entry;
        entry.name = item.path().filename().string();
        struct stat info {};
        if (::stat(item.path().c_str(), &info) == 0) {
            entry.mtimeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        }
        if (item.is_regular_file(ec)) {
            std::ifstream in(item.path(), std::ios::binary);
            entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            entry.bytes = "(not a regular file)";
        }
        snapshot.entries.push_back(std::move(entry));
    }
    std::sort(snapshot.entries.begin(), snapshot.entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return snapshot;
}

struct ProgramRun {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    int signal = 0;   // the signal that ended it, if any
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct RunOptions {
    bool asNobody = false;                   // setuid(65534) in the child when running as root
    std::chrono::milliseconds limit{30000};  // then the child is killed: a hang, not a wait
};

inline std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts program with args; the caller waits with WaitFor. Standard output and
// error go to temporary files.
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
        : limit_(options.limit) {
        char outName[] = "/tmp/selwick-badinput-outXXXXXX";
        char errName[] = "/tmp/selwick-badinput-errXXXXXX";
        const int outFd = mkstemp(outName);
        const int errFd = mkstemp(errName);
        outPath_ = outName;
        errPath_ = errName;
        // Everything the child needs is made before the fork: it only execs.
        std::vector<std::string> strings;
        strings.push_back(program);
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        const bool dropRights = options.asNobody && geteuid() == 0;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(outFd, 1);
            dup2(errFd, 2);
            if (dropRights && (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0)) {
                _exit(126);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(outFd);
        close(errFd);
    }
    ~ChildProgram() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        unlink(outPath_.c_str());
        unlink(errPath_.c_str());
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the child to end, killing it once the time limit is reached.
    ProgramRun WaitFor() {
        ProgramRun run;
        const auto deadline = std::chrono::steady_clock::now() + limit_;
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                run.timedOut = true;
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        reaped_ = true;
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        run.out = WholeFile(outPath_);
        run.err = WholeFile(errPath_);
        return run;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::chrono::milliseconds limit_;
    std::string outPath_;
    std::string errPath_;
};

inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const RunOptions& options = {}) {
    ChildProgram child(program, args, options);
    return child.WaitFor();
}

// Whether this process may switch to user nobody (it runs as root) or needs not
// (it does not run as root, so permissions already bite). As nobody it must
// still reach the build's programs: a checkout inside a folder only root may
// enter (mktemp -d makes one) leaves nobody nothing to run.
inline bool RootRightsCanBeDropped() {
    if (geteuid() != 0) return true;
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return false;
    // Tried in a child so that this process keeps its ids.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(setgid(kNogroup) == 0 && setuid(kNobody) == 0 && access(self, X_OK) == 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// For the rest of a scope this process reads and writes files as user nobody when
// it runs as root (effective ids only, restored at the end); otherwise it changes
// nothing. ok() is false when the switch failed.
class WithoutRootRights {
public:
    WithoutRootRights() {
        if (geteuid() != 0) {
            ok_ = true;
            return;
        }
        if (setegid(kNogroup) != 0) return;
        if (seteuid(kNobody) != 0) {
            setegid(0);
            return;
        }
        ok_ = switched_ = true;
    }
    ~WithoutRootRights() { restore(); }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

    bool ok() const { return ok_; }
    void restore() {
        if (!switched_) return;
        switched_ = false;
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();  // the test process cannot go on
    }

private:
    bool ok_ = false;
    bool switched_ = false;
};

// Runs sql on the SQLite file (made when create is set); throws with the file's
// name and SQLite's reason on failure.
inline void RunSqlOn(const fs::path& file, const std::string& sql, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    char* message = nullptr;
    const bool ok = rc == SQLITE_OK && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    const std::string reason = message ? message : (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_free(message);
    sqlite3_close(db);
    if (!ok) throw std::runtime_error(file.string() + ": " + reason);
}

}  // namespace badinput
