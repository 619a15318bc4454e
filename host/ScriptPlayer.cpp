/*
 * Feeds a parsed script to the engine frame by frame and compares the throws of a replay with
 * those recorded. For each frame the caller runs beforeFrame, then the frame, reporting throws
 * through thrown, then afterFrame, which saves shots, checks throws and notes a quit. Two cursors
 * walk the same step list, one before and one after the frame; both only move forward, so the
 * steps must be sorted by frame.
 */
#include "host/ScriptPlayer.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"

namespace host {

// Builds the single touch, always id 0, with its history: after a down at A and a move to B, the
// move carries previous A and start A. A move or up with no touch down starts at its own point
// instead of one left from an earlier touch.
void ScriptPlayer::deliverTouch(const Step& step) {
    const eng::Point view = eng::View::shared().designToView(step.design);
    if (step.phase == eng::TouchPhase::Began || !m_bDown) {
        m_ptStart = view;
        m_ptLast = view;
    }
    eng::Touch touch;
    touch.id = 0;
    touch.location = view;
    touch.previous = m_ptLast;
    touch.start = m_ptStart;
    m_ptLast = view;
    m_bDown = step.phase == eng::TouchPhase::Began || step.phase == eng::TouchPhase::Moved;
    eng::Director::shared().queueTouches(step.phase, {touch});
}

bool ScriptPlayer::beforeFrame(int64_t frame) {
    // The quit is set in afterFrame, so a quit at frame 599 still runs that frame and stops the
    // call for 600.
    if (m_bQuit) {
        return false;
    }
    const auto& steps = m_script.steps;
    // Compares with <= so that steps of a frame number that was passed over are delivered late and
    // cannot block the cursor.
    for (; m_nNext < steps.size() && steps[m_nNext].frame <= frame; ++m_nNext) {
        const Step& step = steps[m_nNext];
        // The callback sees each step first and swallows it by returning true. afterFrame has its
        // own cursor and still handles that step's shot, quit or expectation.
        if (m_activity && m_activity(step)) {
            continue;
        }
        switch (step.kind) {
        case Step::Kind::Touch:
            deliverTouch(step);
            break;
        case Step::Kind::BackKey:
            eng::Director::shared().queueKeyReleased(eng::Key::BACK());
            break;
        case Step::Kind::Delta:
            // Without a virtual clock the time step has nothing to act on and is skipped.
            if (eng::VirtualClock* clock = eng::Platform::virtualClock()) {
                clock->setNextDelta(step.seconds);
            }
            break;
        case Step::Kind::Shot:
            eng::Platform::renderer().keepNextFrame(); // written after the frame
            eng::Director::shared().drawNextFrame();   // drawn even in a fast run
            break;
        case Step::Kind::Java:
            if (m_java) {
                m_java(step);
            }
            break;
        case Step::Kind::Background:
        case Step::Kind::Foreground:
            if (eng::Application* app = eng::Application::shared()) {
                step.kind == Step::Kind::Background ? app->applicationDidEnterBackground()
                                                    : app->applicationWillEnterForeground();
            }
            break;
        case Step::Kind::SurfaceLost:
            eng::Director::shared().surfaceLost();
            break;
        case Step::Kind::SurfaceReady:
            eng::Director::shared().surfaceReady(step.surfaceWidth, step.surfaceHeight);
            break;
        case Step::Kind::LowMemory:
            eng::Director::shared().lowMemory();
            break;
        case Step::Kind::Quit:
        case Step::Kind::ExpectThrow:
        case Step::Kind::ExpectThrows:
            break; // after the frame
        }
    }
    return true;
}

// The list holds the current frame's rows only, while the counter runs over the whole session for
// 'expect throws'.
void ScriptPlayer::thrown(const std::string& row) {
    m_aBooked.push_back(row);
    ++m_nThrows;
}

void ScriptPlayer::diverge(int64_t frame, const std::string& recorded, const std::string& replayed) {
    // Only the first difference is printed, as one throw gone astray can upset all that follow;
    // the flag stays set.
    if (m_bDiverged) return;
    m_bDiverged = true;
    eng::writeErrorLine("tumblepaw: the replay diverges from its recording at frame " +
                        std::to_string(frame) + ": the recording has " + recorded + ", the replay has " +
                        replayed + "; the game goes on, the run will exit with status 1");
}

void ScriptPlayer::afterFrame(int64_t frame) {
    const auto& steps = m_script.steps;
    // Also the index of the next booked row to compare, so order counts: with A and B booked,
    // expecting B first diverges at A and does not advance.
    size_t      matched = 0; // of the throws booked in this frame
    for (; m_nNextAfter < steps.size() && steps[m_nNextAfter].frame <= frame; ++m_nNextAfter) {
        const Step& step = steps[m_nNextAfter];
        if (step.kind == Step::Kind::ExpectThrow) {
            if (matched < m_aBooked.size() && m_aBooked[matched] == step.text) {
                ++matched;
            } else {
                diverge(frame, "the throw " + step.text,
                        matched < m_aBooked.size() ? "the throw " + m_aBooked[matched] : "no throw");
            }
        } else if (step.kind == Step::Kind::ExpectThrows) {
            if (m_nThrows != step.count) {
                diverge(frame, std::to_string(step.count) + " throws by then", std::to_string(m_nThrows));
            }
        } else if (step.kind == Step::Kind::Quit) {
            // Only sets the flag, so later steps of the same frame, such as a shot written after
            // the quit, are still carried out.
            m_bQuit = true;
        } else if (step.kind == Step::Kind::Shot) {
            // The folder is made at the first shot. The flag is set only once that worked, so
            // after a failure the next shot tries again.
            if (!m_bFolderMade && !eng::makeFolders(m_sShotsDir, 0755)) {
                m_shotFailure.report(m_sShotsDir, std::strerror(errno));
                continue;
            }
            m_bFolderMade = true;
            const std::string path = m_sShotsDir + "/" + step.text;
            std::string       reason;
            if (eng::Platform::renderer().savePng(path, &reason)) {
                ++m_nShots;
                ENG_LOGI("host", "frame %lld: wrote %s", (long long)frame, path.c_str());
            } else {
                m_shotFailure.report(path, reason);
            }
        }
    }
    // Throws left over were not in the recording: two booked and one matched reports the second.
    // Scripts without 'expect' lines may throw freely.
    if (m_script.checked && matched < m_aBooked.size()) {
        diverge(frame, "no throw", "the throw " + m_aBooked[matched]);
    }
    // Emptied every frame, so a throw cannot satisfy an expectation of a later one.
    m_aBooked.clear();
}

} // namespace host
