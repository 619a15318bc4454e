#pragma once
// A streaming reader of RFC 4180 CSV: records of comma-separated fields, a field in double quotes
// may hold commas, line breaks and doubled quotes; lines end in CRLF or LF. Memory stays bounded
// whatever the input: a record with too many or too long fields is reported as one and skipped.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CsvReader {
public:
    static constexpr size_t MAX_FIELDS = 64;
    static constexpr size_t MAX_FIELD_BYTES = 256;

    explicit CsvReader(std::FILE* file) : m_pFile(file), m_aBuffer(1 << 16) {}

    enum class Status { Record, Bad, End };
    // The next record. Record: fields() holds it. Bad: badReason() says why (too many or too long
    // fields, a quote never closed, a quote inside an unquoted field); the record is skipped.
    // End: no more input (a read error sets readError()).
    Status next();

    const std::vector<std::string>& fields() const { return m_aFields; }
    const std::string&              badReason() const { return m_sBad; }
    int64_t                         line() const { return m_nRecordLine; } // the record's first line, 1-based
    int64_t                         bytesRead() const { return m_nBytes; }
    bool                            readError() const { return m_bReadError; }
    // True when the record was an empty line (no fields worth reading).
    bool blankLine() const { return m_bBlank; }

private:
    int  get(); // the next byte or EOF
    void unget(int c) { m_nPushback = c; }

    std::FILE*               m_pFile;
    std::vector<char>        m_aBuffer;
    size_t                   m_nPos = 0, m_nLen = 0;
    int                      m_nPushback = -2; // -2: none
    int64_t                  m_nLine = 1;
    int64_t                  m_nRecordLine = 0;
    int64_t                  m_nBytes = 0;
    bool                     m_bReadError = false;
    bool                     m_bBlank = false;
    bool                     m_bFirst = true; // a UTF-8 byte-order mark may open the file
    std::vector<std::string> m_aFields;
    std::string              m_sBad;
};
