#pragma once
// Reading a whole file that someone else may have put in place: a FIFO, a device or a folder
// where a file was expected must not hang or flood the reader. The file is opened without
// waiting (O_NONBLOCK), checked with fstat before a byte is read, and read up to a size limit.

#include <cstddef>
#include <string>

namespace eng {

enum class ReadFile {
    Read,    // `out` holds the whole file
    Missing, // there is nothing at the path (ENOENT)
    Refused, // something is there but was not read: `reason` says why
};

// What a reader accepts besides a regular file.
enum class AlsoAccept {
    Nothing, // settings, keys: only a regular file
    Pipes,   // input a person may pipe in (scripts): a FIFO or pipe too, read until its end
};

// Reads `path` if it is a regular file (or a pipe, when accepted) of at most `limit` bytes.
// `reason` is a short text without the path: the system's words ("Permission denied"), "not a
// regular file" or "larger than 16 MiB". `noFollow`: a symbolic link is refused too.
ReadFile readWholeFile(const std::string& path, size_t limit, std::string& out, std::string& reason,
                       AlsoAccept also = AlsoAccept::Nothing, bool noFollow = false);

// "16 MiB", "4 KiB", "100 bytes": a limit as the messages above name it.
std::string sizeText(size_t bytes);

} // namespace eng
