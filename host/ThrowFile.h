#pragma once
// --throws FILE: the game's throw records (play/ThrowRecord.h) appended to a CSV file, one line a
// throw, flushed as it is written so a killed run keeps every finished throw. A new or empty file
// gets the header first; a file that already holds records is continued (one written before the
// run's columns gets the whole header on a line of its own first); a file that holds anything
// else is refused, so its data is never mixed with records.
//
// A row that cannot be written (a full disk, a removed device) ends the writing: the failure is
// said once on standard error, with the path and the reason, and the run ends with status 1.

#include <cstdio>
#include <string>

#include "host/OutputFailure.h"
#include "play/ThrowRecord.h"

namespace host {

class JavaPart;

// This run of the game as its records name it: a new random id, the game's version, the host.
ThrowRun NewThrowRun(const JavaPart& javaPart);

class ThrowFile {
public:
    ThrowFile() = default;
    ~ThrowFile();
    ThrowFile(const ThrowFile&) = delete;
    ThrowFile& operator=(const ThrowFile&) = delete;

    // Opens `path` for appending and installs the game's sink. False with a one-line reason
    // (no program name) when it cannot be used; nothing is installed then.
    bool open(const std::string& path, const ThrowRun& run, std::string& error);
    // Removes the sink and closes the file. False when a row or the close failed.
    bool close();
    bool failed() const { return m_failure.failed(); }

private:
    void write(const ThrowRecord& record);

    std::string   m_sPath;
    ThrowRun      m_run;
    std::FILE*    m_pFile = nullptr; // owned
    OutputFailure m_failure{"--throws"};
};

} // namespace host
