/*
 * Turns a live window session into a script of "at FRAME ..." lines that parseScript can read back
 * for a headless replay. open writes the header comments, the calls made during the session append
 * commands under the frame they are given, and finish ends the script with the throw total and a
 * quit. They share one FILE handle and write nothing while it is null, so a session that is not
 * recorded can make the same calls. The header has to come first, because the parser takes clock
 * and level only before the first command.
 */
#include "host/Recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "engine/platform/OutputFile.h"
#include "engine/runtime/Input.h"

namespace host {

namespace {
constexpr int64_t FLUSH_EVERY = 60; // frames: a crash loses at most about a second of the session
// Both the first words of a recording and the mark mayRecordOver looks for: changing it makes
// earlier recordings refused. It must fit the 64-byte buffer there.
const char* const HEADER = "# A window session recorded by tumblepaw.";
} // namespace

// Has to be asked before open, which empties the file.
bool mayRecordOver(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Only a missing file is free to use; a stat that fails otherwise, say on a folder that
        // may not be searched, refuses the path.
        return errno == ENOENT;
    }
    if (!S_ISREG(info.st_mode)) {
        return false; // a FIFO would hold the game before it starts; a device or folder is no recording
    }
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        // The file can vanish between stat and fopen, which again leaves the path free.
        return errno == ENOENT;
    }
    char         start[64] = {};
    const size_t got = std::fread(start, 1, std::strlen(HEADER), file);
    std::fclose(file);
    // Nothing read means an empty file. One shorter than the header is refused even if its few
    // bytes agree.
    return got == 0 || (got == std::strlen(HEADER) && std::memcmp(start, HEADER, got) == 0);
}

// Tries 6 to 9 significant digits and keeps the first text that reads back equal: 0.1f gives "0.1"
// at once, while 16777216 needs 8 digits, since 6 read back as 16777200.
std::string exactFloat(float value) {
    char text[40];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        // The script reads a number as a double, then takes the float.
        if (float(std::strtod(text, nullptr)) == value) {
            return text;
        }
    }
    std::snprintf(text, sizeof text, "%.17g", double(value)); // the float's exact value
    return text;
}

Recorder::~Recorder() {
    if (m_pFile) {
        std::fclose(m_pFile);
    }
}

bool Recorder::open(const std::string& path, int64_t clockStart, int startLevel, std::string& error) {
    std::string reason;
    const int   fd = eng::openOutput(path, eng::OutputMode::Replace, reason);
    m_pFile = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!m_pFile) {
        if (fd >= 0) {
            // Taken before close, which may overwrite errno. fdopen failed, so the descriptor is
            // still ours to close; after a success fclose does that.
            reason = std::strerror(errno);
            ::close(fd);
        }
        error = "--record: cannot write '" + path + "': " + reason;
        return false;
    }
    m_sPath = path;
    std::fprintf(m_pFile,
                 "%s Replay it with\n"
                 "#   tumblepaw --headless --script FILE\n"
                 "# starting from the settings file and device key the session started from.\n"
                 "# clock %" PRId64 "\n",
                 HEADER, clockStart);
    // Level 0 gets no line, as the parser refuses '# level 0'.
    if (startLevel > 0) {
        std::fprintf(m_pFile, "# level %d\n", startLevel);
    }
    return true;
}

void Recorder::delta(int64_t frame, double seconds) {
    if (!m_pFile) {
        return;
    }
    // Exact: the replay's clock must add up the very same steps.
    std::fprintf(m_pFile, "at %" PRId64 " dt %.17g\n", frame, seconds);
    // Flushes at frames 59, 119, 179 and so on, taking along whatever other lines are buffered by
    // then.
    if (frame % FLUSH_EVERY == FLUSH_EVERY - 1) {
        std::fflush(m_pFile);
    }
}

void Recorder::input(int64_t frame, const eng::WindowInput& input) {
    if (!m_pFile) {
        return;
    }
    switch (input.kind) {
    case eng::WindowInput::Kind::Touch: {
        const char* what = input.phase == eng::TouchPhase::Began       ? "down"
                           : input.phase == eng::TouchPhase::Moved     ? "move"
                           : input.phase == eng::TouchPhase::Cancelled ? "cancel"
                                                                       : "up";
        std::fprintf(m_pFile, "at %" PRId64 " %s %s %s\n", frame, what, exactFloat(input.design.x).c_str(),
                     exactFloat(input.design.y).c_str());
        break;
    }
    case eng::WindowInput::Kind::Key:
        // Other keys are dropped: 'back' is the only one a script accepts.
        if (input.keyCode == eng::Key::BACK()) {
            std::fprintf(m_pFile, "at %" PRId64 " key back\n", frame);
        }
        break;
    case eng::WindowInput::Kind::Background:
        std::fprintf(m_pFile, "at %" PRId64 " background\n", frame);
        break;
    case eng::WindowInput::Kind::Foreground:
        std::fprintf(m_pFile, "at %" PRId64 " foreground\n", frame);
        break;
    case eng::WindowInput::Kind::SurfaceLost:
        std::fprintf(m_pFile, "at %" PRId64 " surface-lost\n", frame);
        break;
    case eng::WindowInput::Kind::SurfaceReady:
        std::fprintf(m_pFile, "at %" PRId64 " surface-ready %d %d\n", frame, input.width, input.height);
        break;
    case eng::WindowInput::Kind::LowMemory:
        std::fprintf(m_pFile, "at %" PRId64 " low-memory\n", frame);
        break;
    }
}

void Recorder::java(int64_t frame, const Step& step) {
    if (!m_pFile) {
        return;
    }
    const int32_t* a = step.javaArgs;
    switch (step.javaCall) {
    case Step::JavaCall::Scene:
        std::fprintf(m_pFile, "at %" PRId64 " java scene %d %d %d\n", frame, a[0], a[1], a[2]);
        break;
    case Step::JavaCall::Alerts:
        std::fprintf(m_pFile, "at %" PRId64 " java alerts %d\n", frame, a[0]);
        break;
    case Step::JavaCall::ClickId:
        // The parser refuses anything but 0 or 1, so every value other than 1 is written as 0.
        std::fprintf(m_pFile, "at %" PRId64 " java clickid %d\n", frame, a[0] == 1 ? 1 : 0);
        break;
    }
}

// The row must hold no spaces and no '#': the parser wants exactly five words and cuts a line at
// '#'.
void Recorder::thrown(int64_t frame, const std::string& row) {
    if (!m_pFile) {
        return;
    }
    std::fprintf(m_pFile, "at %" PRId64 " expect throw %s\n", frame, row.c_str());
    ++m_nThrows;
}

bool Recorder::finish(int64_t frames, std::string& error) {
    if (!m_pFile) {
        return true;
    }
    // Frames count from 0, so after 600 frames both lines carry 599. With no frame run there is no
    // last frame to name.
    if (frames > 0) {
        std::fprintf(m_pFile, "at %" PRId64 " expect throws %" PRId64 "\nat %" PRId64 " quit\n", frames - 1,
                     m_nThrows, frames - 1);
    }
    const bool written = !std::ferror(m_pFile);
    // fclose writes out the last buffer, so a full disk may show only here; ferror has to be asked
    // before it, while the stream still exists. The handle is then cleared whatever the result,
    // which keeps the destructor from closing it twice.
    const bool closed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (!written || !closed) {
        error = "the recording '" + m_sPath + "' was not written whole";
        return false;
    }
    return true;
}

} // namespace host
