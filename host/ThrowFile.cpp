#include "host/ThrowFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/RandomId.h"
#include "host/JavaPart.h"

namespace host {

ThrowRun NewThrowRun(const JavaPart& javaPart) {
    return {eng::randomHexId(), TP_VERSION, javaPart.platform()};
}

namespace {

// The first line of a regular file (without its line end), at most a little past the header's length.
std::string firstLine(std::FILE* file) {
    std::string line;
    std::rewind(file);
    for (int c; line.size() < 256 && (c = std::fgetc(file)) != EOF && c != '\n';) {
        line += char(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

} // namespace

ThrowFile::~ThrowFile() {
    close();
}

bool ThrowFile::open(const std::string& path, const ThrowRun& run, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "a+b");
    if (!file) {
        error = "--throws: cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Only a regular file can be read back; a pipe or a terminal just gets the header.
    struct stat info {};
    const bool  regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    std::string start;
    if (regular && info.st_size > 0) {
        const std::string header = firstLine(file);
        const bool        beforeRun = header == ThrowRecordCsvHeaderBeforeRun();
        if (header != ThrowRecordCsvHeader() && !beforeRun) {
            std::fclose(file);
            error = "--throws: '" + path +
                    "' holds something other than throw records (its first line is not their header); "
                    "give a new file";
            return false;
        }
        // A run killed mid-line left a torn last row: the next one starts on a line of its own.
        if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') start = THROW_CSV_LINE_END;
        if (beforeRun) start += ThrowRecordCsvHeader() + THROW_CSV_LINE_END;
    } else {
        start = ThrowRecordCsvHeader() + THROW_CSV_LINE_END;
    }
    std::fseek(file, 0, SEEK_END);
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
