#pragma once
// --record FILE: a window session written as a script the headless host replays exactly. Every
// touch (design units, at the precision the game got it), back key, Java-part key, hide and
// show of the window, renderer device lost (the surface lost and ready again) and the system's
// low memory at its frame; every frame's time step as a 'dt' line; what it started with as header
// comments ('# clock EPOCH', and '# level N' when it started in a room); every throw booked as an
// 'expect throw' line with its record, and their number at the end before the 'quit', so a replay
// that goes its own way says so.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/MainLoop.h"
#include "host/Script.h"

namespace host {

class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Creates (or empties) the file and writes the header. False with a one-line reason.
    // `startLevel`: the room --level started in, 0 for the main menu.
    bool open(const std::string& path, int64_t clockStart, int startLevel, std::string& error);
    bool isOpen() const { return m_pFile != nullptr; }

    void delta(int64_t frame, double seconds);
    void input(int64_t frame, const eng::WindowInput& input);
    void java(int64_t frame, const Step& step);         // a Java-part key's step
    void thrown(int64_t frame, const std::string& row); // a throw booked, its record's CSV row
    // After the last frame (`frames` were run): the quit line; false when the file was not
    // written whole.
    bool finish(int64_t frames, std::string& error);

private:
    std::FILE*  m_pFile = nullptr;
    std::string m_sPath;
    int64_t     m_nThrows = 0;
};

// The shortest text of `value` that reads back as the same float (a script's coordinate).
std::string exactFloat(float value);

// True when `path` may be written: it does not exist, is empty, or holds an earlier recording
// (so a slip of the hand cannot write a session over the settings file or anything else).
bool mayRecordOver(const std::string& path);

} // namespace host
