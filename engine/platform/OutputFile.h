#pragma once
// The files a run writes for whoever asked (a journal, throw records, a recording, screenshots),
// opened alike: for writing only, never for reading too, so that when the reader of a pipe
// leaves, the next write fails (EPIPE, with SIGPIPE ignored) instead of blocking on the game's own
// read end. The path is looked at before anything is opened, and opened without waiting:
//   a folder or a socket       refused;
//   a FIFO                     taken only while a process reads it (else refused at once, never
//                              waited on); an appended output only;
//   a terminal or a device     of characters (/dev/null, /dev/tty): an appended output only;
//   a device of blocks         refused;
//   a regular file or nothing  taken: appended to, or emptied (only once it is known to be a
//                              regular file) and written from the start.
// Links are followed (/dev/stdout is one). The descriptor is closed on exec and blocks on writes
// again once opened, so a slow reader is waited for as it would be by any program.

#include <string>

namespace eng {

enum class OutputMode {
    Append,  // journals and records: a stream may take them (a pipe, a terminal, /dev/null)
    Replace, // a recording, a picture: a regular file only, written whole
};

// The descriptor, or -1 with `reason` in a few words, without the path: the system's ("Permission
// denied", "Is a directory") or one of "a FIFO that no process reads", "a FIFO, not a regular
// file", "a device, not a regular file", "a socket, not a file", "not a regular file".
int openOutput(const std::string& path, OutputMode mode, std::string& reason);

} // namespace eng
