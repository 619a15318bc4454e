/*
 * Decides whether the report may be written where asked, then writes it. CheckOutputs has to run
 * first, because it fills in the target that WriteOutputs writes beside and renames onto. Files
 * are compared by device and inode, so links and other spellings of a path are seen through.
 * Writing puts the fallible work on temporary files and leaves the renames for last, so a failure
 * before them changes no existing file.
 */
#include "Outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/platform/RegularFile.h"

// An unknown id equals nothing, not even another unknown one, so two missing files never match
// here.
FileId IdOfPath(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino};
}

// Pipes and terminals stay unknown, so one terminal behind both standard input and standard output
// is not taken for a clash.
FileId IdOfDescriptor(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {true, info.st_dev, info.st_ino};
}

bool CheckOutputs(std::vector<Output>& outputs, const std::vector<std::pair<std::string, FileId>>& inputs,
                  std::string& error) {
    int toStdout = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        Output& out = outputs[i];
        FileId  id;
        if (out.path == "-") {
            if (++toStdout > 1) {
                error = "only one output can be standard output ('-')";
                return false;
            }
            // Catches a shell redirection of standard output into one of the inputs.
            id = IdOfDescriptor(1);
        } else {
            std::string reason;
            // Renaming onto a symbolic link would replace the link itself, so the target has to be
            // the file behind it.
            if (!eng::followLinks(out.path, out.target, reason)) {
                error = out.option + " '" + out.path + "': " + reason;
                return false;
            }
            struct stat info {};
            if (stat(out.target.c_str(), &info) == 0) {
                // A rename would put a regular file in the place of a device or FIFO.
                if (!S_ISREG(info.st_mode)) {
                    error = out.option + " '" + out.path + "' is not a regular file (" +
                            (S_ISDIR(info.st_mode)    ? "a folder"
                             : S_ISFIFO(info.st_mode) ? "a FIFO"
                                                      : "a device") +
                            "): give a file to write the report to";
                    return false;
                }
                id = {true, info.st_dev, info.st_ino};
            }
        }
        const std::string shown = out.path == "-" ? "standard output" : out.option + " '" + out.path + "'";
        for (const auto& [path, inputId] : inputs)
            if (id == inputId || (out.path != "-" && !inputId.known && out.target == path)) {
                error = shown + " is the input '" + path + "': the report would write over the records";
                return false;
            }
        for (size_t j = 0; j < i; ++j) {
            const Output& other = outputs[j];
            if (out.path == "-" || other.path == "-") continue;
            // Equal targets catch two names for a file that doesn't exist yet; equal ids catch
            // hard links to one that does.
            if (out.target == other.target || (id.known && id == IdOfPath(other.target))) {
                error = other.option + " and " + out.option + " name the same file";
                return false;
            }
        }
    }
    return true;
}

namespace {

// A write may take only part of the text, so the loop continues from done. An interrupted call is
// repeated; a result of 0 counts as failure, which rules out an endless loop.
bool WriteAllOf(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A rename is recorded in the folder, so syncing the folder helps it survive a crash. Failure is
// ignored, as the file is already in place.
void SyncFolder(const std::string& path) {
    const int fd = ::open(eng::folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

} // namespace

bool WriteOutputs(const std::vector<Output>& outputs, std::string& error) {
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    std::vector<std::string> temporaries(outputs.size());
    // Takes the error number as an argument because later calls may overwrite errno. Empty entries
    // have no temporary file to remove.
    auto                     giveUp = [&](const Output& out, int errorNumber) {
        error = "cannot write " + (out.path == "-" ? std::string("standard output") : "'" + out.path + "'") +
                ": " + std::strerror(errorNumber) + "; no report written";
        for (const std::string& temporary : temporaries)
            if (!temporary.empty()) ::unlink(temporary.c_str());
        return false;
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Output& out = outputs[i];
        if (out.path == "-") continue;
        // Being in the target's folder keeps the temporary on the same file system, which rename
        // needs. mkostemp replaces the six X in name with the actual ending.
        std::string name = out.target + eng::TEMPORARY_INFIX + "XXXXXX";
        const int   fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return giveUp(out, errno);
        temporaries[i] = name;
        // A report is an ordinary file (0666 less the umask), not one as private as the game's.
        const bool written = fchmod(fd, 0666 & ~mask) == 0 && WriteAllOf(fd, out.text) && fsync(fd) == 0;
        // Saved before close, which can set errno itself. close is checked too, since it may
        // report a delayed write error.
        const int  why = errno;
        if (::close(fd) != 0 || !written) return giveUp(out, written ? errno : why);
    }
    // Standard output can't be taken back, so it waits until all files are written, yet comes
    // before the renames so its failure leaves them untouched.
    for (const Output& out : outputs)
        if (out.path == "-" && !WriteAllOf(1, out.text)) return giveUp(out, errno);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (temporaries[i].empty()) continue;
        if (::rename(temporaries[i].c_str(), outputs[i].target.c_str()) != 0) {
            const int why = errno;
            error = "cannot put '" + outputs[i].path + "' in place: " + std::strerror(why) +
                    (i ? "; the outputs before it were written" : "; no report written");
            // Starts at i because the temporaries before it have already been renamed.
            for (size_t j = i; j < outputs.size(); ++j)
                if (!temporaries[j].empty()) ::unlink(temporaries[j].c_str());
            return false;
        }
        SyncFolder(outputs[i].target);
    }
    return true;
}
