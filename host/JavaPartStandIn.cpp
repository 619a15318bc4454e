/*
 * Answers the game's static Java calls without a JVM. answers() tells which calls are known,
 * callVoid() and callString() turn those they recognise into JSON lines, and record() queues each
 * line for the journal. The queue reaches the file through writePending(): at once until the first
 * endFrame(), then once a frame or when it grows large. A failed write ends the journal until
 * openJournal() succeeds again. The device key is looked up at the first ask and remembered until
 * useDeviceKey() names another source.
 */
#include "host/JavaPartStandIn.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/DeviceKey.h"
#include "core/JavaPartNames.h"
#include "engine/base/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/runtime/Director.h"
#include "host/InstallKey.h"

namespace host {

namespace {
constexpr size_t PENDING_LIMIT = 64 * 1024; // bytes of whole lines held back within one frame

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 are enough. to_chars
// writes no terminator, hence the append by length.
void AppendNumber(std::string& out, long value) {
    char       digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}

// {"frame":N,"call":"CALL"  (the line goes on with its fields and the closing brace)
void AppendFramePrefix(std::string& out, const char* call) {
    out += "{\"frame\":";
    AppendNumber(out, eng::Director::shared().frameCount());
    out += ",\"call\":\"";
    // Goes in unescaped, so a call name must hold no quote, backslash or control character.
    out += call;
    out += '"';
}
} // namespace

// Counts 0 and 1 give false, 2 gives true (3 % 3 is 0), and the next true is 5. A negative count
// gives false.
bool ShowsInterstitial(int count) {
    return count >= 0 && (count + 1) % 3 == 0;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Read as unsigned, bytes from 0x80 up pass through unchanged, so UTF-8 text survives; as
    // negative signed chars they would fall below 0x20 and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

std::string JsonString(const std::string& text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

JavaPartStandIn::~JavaPartStandIn() {
    closeJournal();
}

bool JavaPartStandIn::openJournal(const std::string& path, std::string& reason) {
    // Opened before the old journal is closed, so a failed open leaves the old one running.
    const int fd = eng::openOutput(path, eng::OutputMode::Append, reason);
    if (fd < 0) return false;
    closeJournal();
    m_nJournal = fd;
    m_sJournalPath = path;
    m_bFrames = false;
    m_journalFailure.reset();
    return true;
}

void JavaPartStandIn::closeJournal() {
    // Pending lines go first, while the descriptor is open. If that write fails, failJournal() has
    // already closed it and the test below returns; a second call ends there too.
    writePending();
    if (m_nJournal < 0) return;
    const int fd = m_nJournal;
    m_nJournal = -1;
    if (::close(fd) != 0) m_journalFailure.report(m_sJournalPath, std::strerror(errno));
}

void JavaPartStandIn::writePending() {
    if (m_nJournal < 0 || m_sPending.empty()) {
        m_sPending.clear();
        return;
    }
    // write() may take only a part: with 300 bytes pending and 200 taken, the next round sends the
    // last 100. An interrupted call is repeated, and a result of 0 counts as EIO, since repeating
    // it could loop forever.
    size_t done = 0;
    while (done < m_sPending.size()) {
        const ssize_t n = ::write(m_nJournal, m_sPending.data() + done, m_sPending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failJournal(n < 0 ? errno : EIO);
            break;
        }
        done += size_t(n);
    }
    m_sPending.clear(); // keeps its room: the next frame's lines allocate nothing
}

void JavaPartStandIn::failJournal(int error) {
    m_journalFailure.report(m_sJournalPath, std::strerror(error));
    // Given up: the lines after a hole would tell a wrong story, and each would fail again.
    ::close(m_nJournal);
    m_nJournal = -1;
}

bool JavaPartStandIn::answers(std::string_view className, std::string_view name,
                              std::string_view signature) const {
    // Java overloads share a name, so the signature has to match as well.
    if (className != JNI_WRAPPER_CLASS) return false;
    for (const JavaPartMethod& method : JNI_WRAPPER_METHODS)
        if (name == method.name && signature == method.signature) return true;
    return false;
}

void JavaPartStandIn::callVoid(std::string_view, std::string_view name,
                               const std::vector<eng::JavaArg>& args) {
    // Each line is built in one reused buffer, straight from the arguments.
    std::string& line = m_sLine;
    line.clear();
    if (name == JAVA_EVENT.name && args.size() == 4) {
        AppendFramePrefix(line, JAVA_EVENT.name);
        line += ",\"name\":";
        AppendJsonString(line, args[0].s);
        line += ",\"value\":";
        AppendNumber(line, args[1].i);
        line += ",\"data\":";
        AppendJsonString(line, args[2].s);
        line += args[3].b ? ",\"flag\":true}" : ",\"flag\":false}";
    } else if (name == JAVA_SHOW_AD.name && args.size() == 1) {
        AppendFramePrefix(line, JAVA_SHOW_AD.name);
        line += ",\"count\":";
        AppendNumber(line, args[0].i);
        line += ShowsInterstitial(args[0].i) ? ",\"interstitial\":true}" : ",\"interstitial\":false}";
    } else if (name == JAVA_SHOW_MEM_INFO.name) {
        AppendFramePrefix(line, JAVA_SHOW_MEM_INFO.name);
        line += '}';
    } else {
        // An unknown name, or an event or ad call with another number of arguments, leaves no
        // line.
        return;
    }
    record(line);
}

std::optional<std::string> JavaPartStandIn::callString(std::string_view, std::string_view name,
                                                       const std::vector<eng::JavaArg>&) {
    if (name != JAVA_GET_UUID_KEY.name) return std::nullopt;
    m_sLine.clear();
    AppendFramePrefix(m_sLine, JAVA_GET_UUID_KEY.name);
    m_sLine += '}';
    record(m_sLine);
    return deviceKey();
}

void JavaPartStandIn::useDeviceKey(std::optional<std::string> deviceKey, std::string installFolder,
                                   bool readOnly) {
    m_bKeySourceSet = true;
    m_sOverride = std::move(deviceKey);
    m_sInstallFolder = std::move(installFolder);
    m_bReadOnly = readOnly;
    // Forgets the earlier source's result, so the next ask looks in the new folder.
    m_bInstallKeyAsked = false;
    m_sInstallKey.reset();
    m_sUnreadableKey.clear();
}

std::optional<std::string> JavaPartStandIn::deviceKey() {
    if (!m_bKeySourceSet) return fallbackDeviceKey();
    if (m_sOverride) return m_sOverride;
    if (!m_bInstallKeyAsked) {
        // Set whatever the lookup brings: a failed one is remembered too, so it is not repeated or
        // logged at every ask.
        m_bInstallKeyAsked = true;
        InstallKey found = LoadOrCreateInstallKey(m_sInstallFolder, m_bReadOnly);
        m_sInstallKey = std::move(found.key);
        if (found.unreadable) {
            m_sUnreadableKey = found.problem; // the host holds the session's saves and says why
        } else if (!m_sInstallKey && !found.problem.empty()) {
            ENG_LOGW("JavaPart", "no device key for this install (%s): the fallback key is used",
                     found.problem.c_str());
        }
    }
    return m_sInstallKey;
}

std::string JavaPartStandIn::unreadableInstallKey() {
    deviceKey();
    return m_sUnreadableKey;
}

void JavaPartStandIn::record(const std::string& line) {
    if (m_nJournal >= 0) {
        // The size is tested after the whole line is in, so the queue may pass 65536 bytes but is
        // handed over ending in a newline.
        m_sPending += line;
        m_sPending += '\n';
        // Before the host ends frames, and for a frame of very many calls, the lines go at once.
        if (!m_bFrames || m_sPending.size() >= PENDING_LIMIT) writePending();
    }
    if (m_bKeepLines) m_aLines.push_back(line);
}

} // namespace host
