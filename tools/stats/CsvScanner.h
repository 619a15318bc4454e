#pragma once
// A streaming reader of RFC 4180 CSV from a file descriptor: records of comma-separated fields; a
// field in double quotes may hold commas, line breaks and doubled quotes; lines end in CRLF or LF.
// Built for speed: large reads, a line found with memchr and split in place, its fields handed out
// as views into the buffer; only a record with quotes is copied. Memory stays bounded whatever the
// input: a record with too many or too long fields, or a line over the buffer, is reported as one
// bad record and skipped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CsvScanner {
public:
    static constexpr size_t MAX_FIELDS = 64;
    static constexpr size_t MAX_FIELD_BYTES = 256;
    static constexpr size_t BUFFER_BYTES = size_t(1) << 20; // also the longest line read
    static constexpr size_t SLACK_BYTES = 8;                // past the data, for reads a word at a time

    explicit CsvScanner(int fd);
    CsvScanner(const CsvScanner&) = delete;
    CsvScanner& operator=(const CsvScanner&) = delete;

    enum class Status { Record, Bad, End };
    // The next record. Record: size() fields, each valid until the next call. Bad: badReason() says
    // why (too many or too long fields, a quote never closed, a quote inside an unquoted field, a
    // line too long); the record is skipped. End: no more input (readError() tells a failed read).
    Status next();

    size_t           size() const { return m_nFields; }
    std::string_view operator[](size_t i) const { return m_aFields[i]; }
    const char*      badReason() const { return m_szBad; }
    int64_t          line() const { return m_nRecordLine; } // the record's first line, 1-based
    int64_t          bytesRead() const { return m_nBytes; }
    int              readError() const { return m_nError; } // errno of a failed read; 0 when none
    bool             blankLine() const { return m_nFields == 1 && m_aFields[0].empty(); }

private:
    bool   fill(); // more bytes after the unread ones; false at the end of the input
    Status quotedRecord();
    void   skipLine();
    bool   cut(const char* from, const char* to); // one more field; false when there are too many
    void   bad(const char* reason) {
          if (!m_szBad) m_szBad = reason;
    }

    int                                      m_nFd;
    std::vector<char>                        m_aBuffer;
    size_t                                   m_nPos = 0, m_nLen = 0;
    bool                                     m_bEnd = false;
    bool                                     m_bFirst = true; // a UTF-8 byte-order mark may open the input
    int                                      m_nError = 0;
    int64_t                                  m_nLine = 1, m_nRecordLine = 0, m_nBytes = 0;
    size_t                                   m_nFields = 0;
    std::array<std::string_view, MAX_FIELDS> m_aFields{};
    std::array<std::string, MAX_FIELDS>      m_aCopies; // the fields of a quoted record
    const char*                              m_szBad = nullptr;
};
