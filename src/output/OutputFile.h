// Output files: the one way the programs write a file they make (the window's
// Save and Export Events, selwick-cli render --out and events --out).
//
// What a name stands for decides how it is written:
// - a regular file, new or existing, also through a symbolic link to one (the
//   link's target is written and the link kept): written whole under a hidden
//   temporary name in the same folder and renamed over it, so that the file
//   appears complete or not at all; on failure the old file is as it was and no
//   temporary file is left;
// - anything else that is there (a character device, a FIFO, a socket, a link to
//   one of these): opened and written into as it is, never replaced, unlinked or
//   truncated;
// - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N: the process's own
//   descriptor N, written at its place (a pipe, a terminal, or a file the shell
//   opened for appending all keep what they are).
//
// A failure keeps the system's error number (errno), from which the reason
// (strerror, "No space left on device") and any advice are made; nothing here
// reads the English text back. Short writes are continued, interrupted calls
// repeated, and SIGXFSZ is ignored from the first write on, so that a file-size
// limit fails the write with EFBIG ("File too large") instead of ending the process.
#pragma once

#include <QByteArray>

#include <string>

// Why a write failed.
struct OutputFailure {
    std::string path;     // the name as given
    int errorNumber = 0;  // the errno of the call that failed: ENOSPC, EFBIG, EACCES, EISDIR, ...

    // The system's text for errorNumber: "File too large".
    std::string reason() const;
    // One line for the user: "cannot write big.ics: File too large".
    std::string message() const;
};

// Writes bytes to the file named path as described above. True when every byte
// is written (and, for a regular file, the file is in place); false with the
// reason in *failure (when given) otherwise.
bool WriteOutputFile(const std::string& path, const QByteArray& bytes, OutputFailure* failure = nullptr);

// Writes bytes to path as WriteOutputFile writes a regular file, but only there:
// when path names (also through links) a folder, the write fails with EISDIR, and
// when it names a device, a FIFO or a socket, with EINVAL, leaving it untouched.
// For a file the program keeps for itself, such as its settings.
bool WriteRegularOutputFile(const std::string& path, const QByteArray& bytes, OutputFailure* failure = nullptr);

// What usually helps after a failed write with this error number, as one sentence
// for a message box ("Free some space on that disk or choose another."), or an
// empty text when there is nothing better to say than the reason.
std::string OutputAdvice(int errorNumber);
