#include "host/ThrowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/OutputFile.h"
#include "engine/platform/RandomId.h"
#include "host/JavaPart.h"
#include "play/ThrowRecord.h"

namespace host {

ThrowRun NewThrowRun(const JavaPart& javaPart) {
    return {eng::randomHexId(), TP_VERSION, javaPart.platform()};
}

namespace {

// The first line of the regular file `fd` (without its line end), at most a little past the
// header's length, and whether its last byte ends a line. Read through a descriptor of its own:
// the records' one is for writing only.
bool readStart(const std::string& path, const struct stat& file, std::string& line, bool& endsLine) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat   info {};
    char          start[256];
    char          last = '\n';
    const bool    same = fstat(fd, &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino;
    const ssize_t got = same ? pread(fd, start, sizeof start, 0) : -1;
    const bool    read = got > 0 && pread(fd, &last, 1, file.st_size - 1) == 1;
    ::close(fd);
    if (!read) return false;
    line.assign(start, size_t(got));
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    endsLine = last == '\n';
    return true;
}

} // namespace

ThrowFile::~ThrowFile() {
    close();
}

bool ThrowFile::open(const std::string& path, const ThrowRun& run, std::string& error) {
    std::string reason;
    const int   fd = eng::openOutput(path, eng::OutputMode::Append, reason);
    if (fd < 0) {
        error = "--throws: cannot open '" + path + "': " + reason;
        return false;
    }
    std::FILE* file = fdopen(fd, "ab");
    if (!file) {
        error = "--throws: cannot open '" + path + "': " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Only a regular file can be read back; a pipe or a terminal just gets the header.
    struct stat info {};
    const bool  regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string start;
    if (regular && info.st_size > 0) {
        std::string first;
        bool        endsLine = true;
        if (!readStart(path, info, first, endsLine)) {
            std::fclose(file);
            error = "--throws: cannot read back '" + path + "' to continue it: " + std::strerror(errno);
            return false;
        }
        const bool beforeRun = first == ThrowRecordCsvHeaderBeforeRun();
        if (first != ThrowRecordCsvHeader() && !beforeRun) {
            std::fclose(file);
            error = "--throws: '" + path +
                    "' holds something other than throw records (its first line is not their header); "
                    "give a new file";
            return false;
        }
        // A run killed mid-line left a torn last row: the next one starts on a line of its own.
        if (!endsLine) start = THROW_CSV_LINE_END;
        if (beforeRun) start += ThrowRecordCsvHeader() + THROW_CSV_LINE_END;
    } else {
        start = ThrowRecordCsvHeader() + THROW_CSV_LINE_END;
    }
    if (std::fputs(start.c_str(), file) == EOF || std::fflush(file) != 0) {
        const int errorNumber = errno;
        std::fclose(file);
        error = "--throws: cannot write '" + path + "': " + std::strerror(errorNumber);
        return false;
    }
    m_sPath = path;
    m_run = run;
    m_pFile = file;
    m_failure.reset();
    SetThrowRecordSink([this](const ThrowRecord& record) { write(record); });
    return true;
}

bool ThrowFile::close() {
    if (!m_pFile) return !failed();
    SetThrowRecordSink(nullptr);
    if (std::fclose(m_pFile) != 0) m_failure.report(m_sPath, std::strerror(errno));
    m_pFile = nullptr;
    return !failed();
}

void ThrowFile::write(const ThrowRecord& record) {
    if (failed()) return; // said once; a gap in the middle would be worse than an end
    const std::string line = ThrowRecordCsvRow(record, m_run) + THROW_CSV_LINE_END;
    if (std::fputs(line.c_str(), m_pFile) == EOF || std::fflush(m_pFile) != 0) {
        m_failure.report(m_sPath, std::string(std::strerror(errno)) + "; the throws from frame " +
                                      std::to_string(record.frame) + " on are not in it");
    }
}

} // namespace host
