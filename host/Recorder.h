#pragma once
// --record FILE: a window session written as a script the headless host replays exactly. Every
// touch (design units, at the precision the game got it), back key, Java-part key, hide and
// show of the window, renderer device lost (the surface lost and ready again) and the system's
// low memory at its frame; every frame's time step as a 'dt' line; the wall clock it
// started at as the header comment '# clock EPOCH'; a 'quit' after the last frame.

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
    bool open(const std::string& path, int64_t clockStart, std::string& error);
    bool isOpen() const { return m_pFile != nullptr; }

    void delta(int64_t frame, double seconds);
    void input(int64_t frame, const eng::WindowInput& input);
    void java(int64_t frame, const Step& step); // a Java-part key's step
    // After the last frame (`frames` were run): the quit line; false when the file was not
    // written whole.
    bool finish(int64_t frames, std::string& error);

private:
    std::FILE*  m_pFile = nullptr;
    std::string m_sPath;
};

// The shortest text of `value` that reads back as the same float (a script's coordinate).
std::string exactFloat(float value);

// True when `path` may be written: it does not exist, is empty, or holds an earlier recording
// (so a slip of the hand cannot write a session over the settings file or anything else).
bool mayRecordOver(const std::string& path);

} // namespace host
