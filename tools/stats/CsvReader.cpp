/*
 * Reads a CSV file one record at a time: next() takes bytes from get(), which refills a block
 * buffer, and leaves the fields in m_aFields or a reason in m_sBad. A record that breaks a limit
 * is still read to its end, so the following call starts at a fresh record. Line numbers carry on
 * across calls and also count breaks inside quoted fields.
 */
#include "CsvReader.h"

int CsvReader::get() {
    // -2 marks an empty slot, because EOF itself may be pushed back.
    if (m_nPushback != -2) {
        const int c = m_nPushback;
        m_nPushback = -2;
        return c;
    }
    if (m_nPos == m_nLen) {
        m_nLen = std::fread(m_aBuffer.data(), 1, m_aBuffer.size(), m_pFile);
        m_nPos = 0;
        if (m_nLen == 0) {
            if (std::ferror(m_pFile)) m_bReadError = true;
            return EOF;
        }
        m_nBytes += int64_t(m_nLen);
    }
    // The cast keeps a byte of 0xFF at 255, apart from EOF.
    return static_cast<unsigned char>(m_aBuffer[m_nPos++]);
}

CsvReader::Status CsvReader::next() {
    m_aFields.clear();
    m_sBad.clear();
    m_bBlank = false;
    int c = get();
    if (m_bFirst) {
        m_bFirst = false;
        if (c == 0xEF) {
            const int b = get(), d = get();
            if (b != 0xBB || d != 0xBF) {
                m_sBad = "the file starts with bytes that are not text";
                m_nRecordLine = m_nLine;
                // Skip the rest of this line.
                while (c != EOF && c != '\n')
                    c = get();
                if (c == '\n') ++m_nLine;
                return Status::Bad;
            }
            c = get();
        }
    }
    if (c == EOF) return Status::End;
    m_nRecordLine = m_nLine;

    std::string field;
    bool        quoted = false;    // inside a quoted field
    bool        wasQuoted = false; // the current field was quoted (only a comma or a line end may follow)
    for (;; c = get()) {
        if (quoted) {
            if (c == EOF) {
                m_sBad = "a quoted field is never closed";
                return Status::Bad;
            }
            if (c == '"') {
                // One byte of lookahead decides: a second quote stands for a literal one, anything
                // else closes the field and is handled below as c.
                const int d = get();
                if (d == '"') {
                    if (field.size() < MAX_FIELD_BYTES)
                        field += '"';
                    else if (m_sBad.empty())
                        m_sBad = "a field is longer than 256 bytes";
                    continue;
                }
                quoted = false;
                wasQuoted = true;
                c = d;
            } else {
                if (c == '\n') ++m_nLine;
                if (field.size() < MAX_FIELD_BYTES)
                    field += char(c);
                else if (m_sBad.empty())
                    m_sBad = "a field is longer than 256 bytes";
                continue;
            }
        }
        if (c == ',' || c == '\n' || c == '\r' || c == EOF) {
            if (c == '\r') {
                // A lone carriage return ends the record like a CR LF pair does, so the byte after
                // it goes back for the next record.
                const int d = get();
                if (d != '\n') unget(d);
                c = '\n';
            }
            if (m_aFields.size() < MAX_FIELDS)
                m_aFields.push_back(std::move(field));
            else if (m_sBad.empty())
                m_sBad = "more than 64 fields";
            field.clear();
            wasQuoted = false;
            if (c == ',') continue;
            if (c == '\n') ++m_nLine;
            break;
        }
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = true;
            continue;
        }
        if (wasQuoted || c == '"') {
            if (m_sBad.empty()) m_sBad = "a quote inside a field that is not quoted as a whole";
            wasQuoted = false;
        }
        if (field.size() < MAX_FIELD_BYTES)
            field += char(c);
        else if (m_sBad.empty())
            m_sBad = "a field is longer than 256 bytes";
    }
    if (!m_sBad.empty()) return Status::Bad;
    // An empty line gives one empty field; so does a line holding only a pair of quotes.
    m_bBlank = m_aFields.size() == 1 && m_aFields[0].empty();
    return Status::Record;
}
