#pragma once
// The report's outputs: checked before anything is read, and written whole, all of them or none.
// An output may not be one of the inputs (the same file, after links), nor anything but a regular
// file (a device, a folder, a FIFO); '-' is standard output, for one of them at most.

#include <sys/types.h>

#include <string>
#include <vector>

// Which file a path is, to find the same file under two names.
struct FileId {
    bool  known = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool  operator==(const FileId& other) const {
         return known && other.known && device == other.device && inode == other.inode;
    }
};
FileId IdOfPath(const std::string& path); // follows links; unknown when nothing is there
FileId IdOfDescriptor(int fd);            // known for a regular file only

struct Output {
    std::string option; // "--csv", for the messages
    std::string path;   // as given; "-" is standard output
    std::string target; // where it is written, links followed
    std::string text;
};

// False with `error` (one line, no program name) when an output may not be written; `inputs` are
// the identities of the input files (and of standard input when it is one of them).
bool CheckOutputs(std::vector<Output>& outputs, const std::vector<std::pair<std::string, FileId>>& inputs,
                  std::string& error);

// Each output's text to a new file beside it, synced; then standard output; then every new file
// renamed over its old one. Where any step before the renames fails, no output has changed.
bool WriteOutputs(const std::vector<Output>& outputs, std::string& error);
