#pragma once
// Plays a parsed script into the main loop: touches, keys and time steps at the start of their
// frame (before timers and actions advance), screenshots and quit after the frame is drawn.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/OutputFailure.h"
#include "host/Script.h"

namespace host {

class ScriptPlayer {
public:
    // Delivers a `java` line the way the host reaches the game's natives.
    using JavaDelivery = std::function<void(const Step& step)>;

    ScriptPlayer(const Script& script, std::string shotsDir, JavaDelivery java = {})
        : m_script(script), m_sShotsDir(std::move(shotsDir)), m_java(std::move(java)) {}

    bool beforeFrame(int64_t frame); // false once the script has quit
    void afterFrame(int64_t frame);
    // A throw was booked in the frame under way, with this record row: a recording's 'expect'
    // lines are compared with it after the frame.
    void thrown(const std::string& row);
    // The game did not book what the script's 'expect' lines say (a replay that went its own way):
    // said once, at the first frame that differs; the run goes on and ends with status 1.
    bool diverged() const { return m_bDiverged; }

    // A host whose app's Activity hears of the system's doings (the JVM host's UI thread) takes the
    // background, foreground, back-key, surface and low-memory steps here: true when it took the step.
    using ActivityDelivery = std::function<bool(const Step& step)>;
    void setActivityDelivery(ActivityDelivery deliver) { m_activity = std::move(deliver); }

    int shotsWritten() const { return m_nShots; }
    // A screenshot could not be written: said once when it happened; the run goes on.
    bool outputFailed() const { return m_shotFailure.failed(); }

private:
    void deliverTouch(const Step& step);
    void diverge(int64_t frame, const std::string& recorded, const std::string& replayed);

    const Script&            m_script;
    std::string              m_sShotsDir;
    JavaDelivery             m_java;
    ActivityDelivery         m_activity;
    size_t                   m_nNext = 0;      // first step not yet delivered before its frame
    size_t                   m_nNextAfter = 0; // first step not yet handled after its frame
    bool                     m_bQuit = false;
    bool                     m_bFolderMade = false;
    int                      m_nShots = 0;
    OutputFailure            m_shotFailure{"--shots"};
    std::vector<std::string> m_aBooked; // rows of the throws booked in the frame under way
    int64_t                  m_nThrows = 0;
    bool                     m_bDiverged = false;
    // The scripted touch (id 0), view pixels.
    eng::Point m_ptStart;
    eng::Point m_ptLast;
    bool       m_bDown = false;
};

} // namespace host
