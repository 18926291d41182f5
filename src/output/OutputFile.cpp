#include "output/OutputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// Symbolic links followed before the name counts as a loop (the kernel's own bound).
constexpr int kMaxLinkHops = 40;
// Fresh temporary names tried before giving up on a folder full of them.
constexpr int kMaxTemporaryNames = 100;

// SIGXFSZ's and SIGPIPE's default actions end the process; ignored, the write
// that meets the file-size limit fails with EFBIG, and one into a FIFO or pipe
// whose reader has gone with EPIPE, and the failure is told. A handler someone
// else set is kept.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGXFSZ, SIGPIPE}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(signal, &ignore, nullptr);
        }
    });
}

// The descriptor that a name of the process's own streams stands for, or -1.
int OwnDescriptor(const std::string& path) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.size() <= prefix.size() || path.size() > prefix.size() + 6 ||
            path.compare(0, prefix.size(), prefix) != 0)
            continue;
        int fd = 0;
        for (std::size_t i = prefix.size(); i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9') return -1;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return -1;
}

// Writes all of size bytes to fd: a short write is continued, an interrupted one
// repeated, a descriptor that would block waited on. 0, or the errno of the failure.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
                continue;
            }
            return errno;
        }
        // A write of at least one byte that writes none would otherwise loop forever.
        if (written == 0) return EIO;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int Close(int fd) {
    // After EINTR the descriptor is closed all the same on Linux; trying again could
    // close one another thread has just opened.
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The name at the end of path's chain of symbolic links (path itself when it is no
// link), whether or not that last name exists. 0, or the errno of the failure.
int FollowLinks(std::string& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= target.size()) return ENAMETOOLONG;  // the link changed meanwhile
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return ELOOP;
}

// A hidden name in folder that no file has yet, created and opened for writing
// with mode (less the umask). The descriptor, or -1 with errno set.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) * 2654435761ULL ^
                                  static_cast<unsigned long long>(::getpid()) << 20 ^ counter++;
        char suffix[9];
        for (char& c : suffix) {
            c = "abcdefghijklmnopqrstuvwxyz0123456789"[seed % 36];
            seed /= 36;
        }
        suffix[8] = '\0';
        name = folder + "/.selwick-" + suffix + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR)) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes a regular file, new (existing == nullptr) or old, under a temporary name
// beside it and renames that over it. 0, or the errno of the failure, which leaves
// the old file as it was and no temporary file.
int ReplaceRegularFile(const std::string& target, const struct stat* existing, const QByteArray& bytes) {
    // A file the user may not write is not replaced, though its folder would allow it.
    if (existing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    std::string temporary;
    const int fd = CreateTemporary(FolderOf(target), existing ? (existing->st_mode & 07777) : 0666, temporary);
    if (fd < 0) return errno;
    int error = 0;
    // The old file's permissions exactly, not as the umask lets them through.
    if (existing && ::fchmod(fd, existing->st_mode & 07777) != 0) error = errno;
    if (error == 0) error = WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // On disks that allocate late, a full disk shows only here.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    const int closeError = Close(fd);
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

// Writes into what path names as it is: a device, a FIFO (waiting for its reader),
// a socket. 0, or the errno of the failure.
int WriteInPlace(const std::string& path, const QByteArray& bytes) {
    int fd = -1;
    do fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    const int error = WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int closeError = Close(fd);
    return error != 0 ? error : closeError;
}

// regularOnly: a name that stands for anything but a regular file (or nothing yet)
// is refused, not written into.
int Write(const std::string& path, const QByteArray& bytes, bool regularOnly) {
    if (path.empty()) return ENOENT;
    const int own = regularOnly ? -1 : OwnDescriptor(path);
    if (own >= 0) return WriteAll(own, bytes.constData(), static_cast<std::size_t>(bytes.size()));

    std::string target = path;
    if (const int error = FollowLinks(target)) return error;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) return errno;
        return ReplaceRegularFile(target, nullptr, bytes);
    }
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (S_ISREG(info.st_mode)) return ReplaceRegularFile(target, &info, bytes);
    if (regularOnly) return EINVAL;
    return WriteInPlace(target, bytes);
}

}  // namespace

std::string OutputFailure::reason() const { return std::strerror(errorNumber); }

std::string OutputFailure::message() const { return "cannot write " + path + ": " + reason(); }

bool WriteOutputFile(const std::string& path, const QByteArray& bytes, OutputFailure* failure) {
    IgnoreFileSizeSignal();
    const int error = Write(path, bytes, false);
    if (error != 0 && failure) *failure = OutputFailure{path, error};
    return error == 0;
}

bool WriteRegularOutputFile(const std::string& path, const QByteArray& bytes, OutputFailure* failure) {
    IgnoreFileSizeSignal();
    const int error = Write(path, bytes, true);
    if (error != 0 && failure) *failure = OutputFailure{path, error};
    return error == 0;
}

std::string OutputAdvice(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT: return "Free some space on that disk, or choose another one.";
    case EFBIG: return "The file is larger than this system lets the program write; choose another disk.";
    case EACCES:
    case EPERM:
    case EROFS: return "Choose a folder you may write to.";
    case EISDIR: return "That name is a folder's; give the file a name of its own.";
    case ENOENT:
    case ENOTDIR: return "Choose a folder that exists.";
    case ENAMETOOLONG: return "Choose a shorter name.";
    default: return {};
    }
}
