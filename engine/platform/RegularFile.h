#pragma once
// The files the game keeps (settings, keys, locks, screenshots' folders, reports), handled alike:
//   read    a whole file that someone else may have put in place: a FIFO, a device or a folder
//           where a file was expected must not hang or flood the reader. The path is looked at
//           before it is opened (a device is never opened), opened without waiting (O_NONBLOCK),
//           checked with fstat before a byte is read, and read up to a size limit.
//   folders made with their missing parents.
//   replace a new file is written beside the old one, its data synced to the disk, renamed over the
//           old one (or linked in only where nothing is yet), and the folder synced, so that a crash
//           or a power cut leaves the old file or the new one, never a torn or a lost one.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

enum class ReadFile {
    Read,     // `out` holds the whole file
    Missing,  // there is nothing at the path (ENOENT)
    Refused,  // something is there but was not read: `reason` says why
    TooLarge, // a regular file (or pipe) over the limit: `reason` says "larger than ..."
};

// What a reader accepts besides a regular file.
enum class AlsoAccept {
    Nothing, // settings, keys: only a regular file
    Pipes,   // input a person may pipe in (scripts): a FIFO or pipe too, read until its end
};

// Reads `path` if it is a regular file (or a pipe, when accepted) of at most `limit` bytes.
// `reason` is a short text without the path: the system's words ("Permission denied"), "not a
// regular file", "a folder, not a regular file" or "larger than 16 MiB". `noFollow`: a symbolic
// link is refused too ("a symbolic link, not a regular file"). `permissions`, when given, gets the
// mode bits of the file read (0777 and the like).
ReadFile readWholeFile(const std::string& path, size_t limit, std::string& out, std::string& reason,
                       AlsoAccept also = AlsoAccept::Nothing, bool noFollow = false,
                       mode_t* permissions = nullptr);

// "16 MiB", "4 KiB", "100 bytes": a limit as the messages above name it.
std::string sizeText(size_t bytes);

// The folder of a path ("." when it has none, "/" for a file at the root) and its last part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Makes `folder` and every missing folder above it, each with `mode` (less the umask). True when
// the folder is there at the end; false with errno set (ENOTDIR when a part is not a folder).
bool makeFolders(const std::string& folder, mode_t mode = 0700);

// Where a file really is: `path` with the symbolic links of its last part followed (the target
// need not exist yet). False with `reason` (and the path) when a link cannot be read.
bool followLinks(const std::string& path, std::string& target, std::string& reason);

// The temporary files of a replace are the file's name, this, and six letters or digits.
inline constexpr const char* TEMPORARY_INFIX = ".tmp-";
// Is `candidate` (a name, no folder) one of the temporary files of the file called `name`?
bool isTemporaryOf(const std::string& candidate, const std::string& name);

// Removes the temporary files a writer killed mid-replace left beside `name` in `folder` (only
// regular files of that exact pattern). Only the folder's one owner may call it: no replace may be
// under way. Tells each file removed (`removed`) and each that could not be (`failed`: path, then
// the system's words).
struct StrayRemoval {
    std::vector<std::string>                         removed;
    std::vector<std::pair<std::string, std::string>> failed;
};
StrayRemoval removeStrayTemporaries(const std::string& folder, const std::string& name);

// How a replace writes and places the new file.
struct ReplaceRules {
    enum class Place {
        Replace, // renamed over whatever file has the name
        Create,  // linked to the name only while nothing has it (else it fails with EEXIST)
    };
    Place  place = Place::Replace;
    mode_t mode = 0600;         // of the new file, less the umask
    bool   makeFolders = true;  // a missing folder is made (with its parents) ...
    mode_t folderMode = 0700;   // ... with this mode, less the umask
    bool   followLinks = false; // a symbolic link at the path is written through to its target
};

// Replaces files whole and durably, one at a time. It keeps the folder of its last replace open,
// so that a save every few frames makes, renames and checks its files relative to it and syncs the
// folder without opening it again; one stat of the folder's path per replace tells that it is still
// the folder there. A folder removed or moved meanwhile is opened (or made) again. Not for several
// threads at once.
class FileReplacer {
public:
    FileReplacer() = default;
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Puts `text` at `path` by `rules`. On failure nothing at `path` has changed, no temporary
    // file is left, `reason` says what and why (without the path), and errno holds the failing
    // step's error (EEXIST when Create finds a file there).
    bool replace(const std::string& path, const std::string& text, const ReplaceRules& rules,
                 std::string& reason);
    // Lets the folder go (the next replace opens it again).
    void close();

private:
    bool openFolder(const std::string& folder, const ReplaceRules& rules, std::string& reason);
    bool isPlainName(const std::string& path) const;
    int  createTemporary(const std::string& name, mode_t mode, std::string& temporary);

    int         m_nFolderFd = -1;
    bool        m_bCanSync = false; // the folder's descriptor can be fsynced (opened for reading)
    std::string m_sFolder;
    dev_t       m_nDevice = 0; // the folder's identity when it was opened
    ino_t       m_nInode = 0;
};

// One replace with a folder opened for it alone: for files written once (a key, a report).
bool replaceFile(const std::string& path, const std::string& text, const ReplaceRules& rules,
                 std::string& reason);

} // namespace eng
