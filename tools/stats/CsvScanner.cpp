/*
 * Splits the bytes of a file descriptor into comma-separated records, one for each call of next().
 * Unread bytes lie between m_nPos and m_nLen; fill() slides them to the front before it reads
 * more, so pointers into the buffer do not outlive a refill. next() brings a whole line into the
 * buffer and cuts it at its commas; a line with a quote is read again from its start by
 * quotedRecord(), which copies the fields because a refill may come halfway. The first reason
 * passed to bad() is the one kept, and it makes the record Bad.
 */
#include "CsvScanner.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the comma search reads words low byte first");

CsvScanner::CsvScanner(int fd) : m_nFd(fd), m_aBuffer(BUFFER_BYTES + SLACK_BYTES) {
    for (std::string& copy : m_aCopies)
        copy.reserve(MAX_FIELD_BYTES);
}

bool CsvScanner::fill() {
    if (m_bEnd) return false;
    if (m_nPos > 0) { // keep the unread bytes at the front
        std::memmove(m_aBuffer.data(), m_aBuffer.data() + m_nPos, m_nLen - m_nPos);
        m_nLen -= m_nPos;
        m_nPos = 0;
    }
    if (m_nLen == BUFFER_BYTES) return true; // full: the caller has a line too long
    for (;;) {
        // Reads stop at BUFFER_BYTES, so the slack behind it never takes input and is there for
        // the word reads in next().
        const ssize_t n = ::read(m_nFd, m_aBuffer.data() + m_nLen, BUFFER_BYTES - m_nLen);
        if (n > 0) {
            m_nLen += size_t(n);
            m_nBytes += n;
            return true;
        }
        // A signal may interrupt read() before any byte arrives; that is not the end, so try
        // again. Other failures end the input as a read of 0 does, with errno kept.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_nError = errno;
        m_bEnd = true;
        return false;
    }
}

void CsvScanner::skipLine() {
    for (;;) {
        const char* at =
            static_cast<const char*>(std::memchr(m_aBuffer.data() + m_nPos, '\n', m_nLen - m_nPos));
        if (at) {
            m_nPos = size_t(at - m_aBuffer.data()) + 1;
            ++m_nLine;
            return;
        }
        // With everything marked as read, fill() has nothing to move and the whole buffer is free
        // again, so a line of any length passes through.
        m_nPos = m_nLen;
        if (!fill()) return;
    }
}

namespace {

// A byte of 0x80 where `word` has a zero byte, 0 elsewhere: exact, no borrow between bytes.
uint64_t ZeroBytes(uint64_t word) {
    // Adding 0x7F to the low seven bits cannot carry into the next byte. 0x00 gives 0x7F and
    // inverts to 0x80; 0x01 gives 0x80, which joined with 0x7F is 0xFF and inverts to 0.
    const uint64_t low = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & low) + low) | word | low);
}

} // namespace

bool CsvScanner::cut(const char* from, const char* to) {
    if (m_nFields == MAX_FIELDS) {
        bad("more than 64 fields");
        return false;
    }
    // The field is still stored and the split goes on; the reason alone turns the record Bad.
    if (size_t(to - from) > MAX_FIELD_BYTES) bad("a field is longer than 256 bytes");
    m_aFields[m_nFields++] = std::string_view(from, size_t(to - from));
    return true;
}

CsvScanner::Status CsvScanner::next() {
    m_nFields = 0;
    m_szBad = nullptr;
    if (m_bFirst) {
        m_bFirst = false;
        // One read may return fewer than the three bytes of the mark.
        while (m_nLen < 3 && fill()) {
        }
        if (m_nLen > 0 && static_cast<unsigned char>(m_aBuffer[0]) == 0xEF) {
            if (m_nLen >= 3 && static_cast<unsigned char>(m_aBuffer[1]) == 0xBB &&
                static_cast<unsigned char>(m_aBuffer[2]) == 0xBF) {
                m_nPos = 3;
            } else {
                m_nRecordLine = m_nLine;
                bad("the file starts with bytes that are not text");
                skipLine();
                return Status::Bad;
            }
        }
    }
    // A whole line in the buffer.
    const char* start = nullptr;
    const char* end = nullptr;
    for (;;) {
        start = m_aBuffer.data() + m_nPos;
        end = static_cast<const char*>(std::memchr(start, '\n', m_nLen - m_nPos));
        if (end) break;
        if (m_bEnd || (m_nPos == 0 && m_nLen == BUFFER_BYTES)) {
            if (m_nPos == m_nLen && m_bEnd) return Status::End;
            if (!m_bEnd) { // a line over the whole buffer
                m_nRecordLine = m_nLine;
                bad("a line longer than 1 MiB");
                skipLine();
                return Status::Bad;
            }
            end = m_aBuffer.data() + m_nLen; // the last line has no line end
            break;
        }
        // When the input ends with bytes still unread, the loop goes round once more and takes
        // them as the last line.
        if (!fill() && m_nPos == m_nLen) return Status::End;
    }
    m_nRecordLine = m_nLine;
    // Set before the CR is dropped, so that it points past the LF. Without an LF it is m_nLen + 1,
    // which is cut back to m_nLen below.
    const size_t next = size_t(end - m_aBuffer.data()) + 1;
    if (end > start && end[-1] == '\r') --end;
    // The line's commas (and any quote) found eight bytes at a time; the buffer's slack lets the
    // last word read past the line's end, and what lies beyond it is masked off.
    const char* field = start;
    for (const char* p = start; p < end; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const size_t   left = size_t(end - p);
        // With 3 bytes left the mask is 0xFFFFFF. Eight or more need their own case, as a shift by
        // 64 is undefined.
        const uint64_t inside = left >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * left)) - 1;
        // m_nPos and m_nLine have not moved yet, so quotedRecord() begins at the line's first
        // byte.
        if (ZeroBytes(word ^ 0x2222222222222222ull) & inside) { // start again the slow way
            m_nFields = 0;
            m_szBad = nullptr;
            return quotedRecord();
        }
        for (uint64_t commas = ZeroBytes(word ^ 0x2C2C2C2C2C2C2C2Cull) & inside; commas;
             commas &= commas - 1) {
            // A comma in byte 2 sets bit 23, and 23 >> 3 is 2.
            const char* comma = p + (__builtin_ctzll(commas) >> 3);
            if (!cut(field, comma)) break;
            field = comma + 1;
        }
    }
    cut(field, end);
    m_nPos = next > m_nLen ? m_nLen : next;
    ++m_nLine;
    return m_szBad ? Status::Bad : Status::Record;
}

// The slow way, a byte at a time: quoted fields may hold commas, quotes and line ends.
CsvScanner::Status CsvScanner::quotedRecord() {
    auto get = [&]() -> int {
        if (m_nPos == m_nLen && !fill()) return -1;
        if (m_nPos == m_nLen) return -1;
        return static_cast<unsigned char>(m_aBuffer[m_nPos++]);
    };
    auto peek = [&]() -> int {
        if (m_nPos == m_nLen && !fill()) return -1;
        if (m_nPos == m_nLen) return -1;
        return static_cast<unsigned char>(m_aBuffer[m_nPos]);
    };
    std::string* field = &m_aCopies[0];
    field->clear();
    bool quoted = false, wasQuoted = false, full = false;
    auto keep = [&](int c) {
        if (full) return;
        if (field->size() < MAX_FIELD_BYTES)
            *field += char(c);
        else
            bad("a field is longer than 256 bytes");
    };
    for (;;) {
        int c = get();
        if (quoted) {
            if (c < 0) {
                bad("a quoted field is never closed");
                return Status::Bad;
            }
            if (c == '"') {
                // Two quotes stand for one: "a""b" is read as a"b. A single one closes the field.
                if (peek() == '"') {
                    get();
                    keep('"');
                    continue;
                }
                quoted = false;
                wasQuoted = true;
                continue;
            }
            if (c == '\n') {
                ++m_nLine;
                if (field->size() >= MAX_FIELD_BYTES) { // a stray quote: give the record up at this line
                    bad("a field is longer than 256 bytes");
                    return Status::Bad;
                }
            }
            keep(c);
            continue;
        }
        if (c == '\r' && (peek() == '\n' || peek() < 0)) continue; // CRLF: the LF ends the record
        if (c == ',' || c == '\n' || c < 0) {
            if (m_nFields == MAX_FIELDS) {
                bad("more than 64 fields");
                full = true;
            } else {
                // The view stays good because this copy is complete and the next field gets a
                // string of its own.
                m_aFields[m_nFields] = *field;
                ++m_nFields;
                if (m_nFields < MAX_FIELDS) {
                    field = &m_aCopies[m_nFields];
                    field->clear();
                }
            }
            wasQuoted = false;
            if (c == ',') continue;
            if (c == '\n') ++m_nLine;
            break;
        }
        if (c == '"' && field->empty() && !wasQuoted) {
            quoted = true;
            continue;
        }
        if (wasQuoted || c == '"') {
            bad("a quote inside a field that is not quoted as a whole");
            wasQuoted = false;
        }
        keep(c);
    }
    return m_szBad ? Status::Bad : Status::Record;
}
