#pragma once
// Runs the scenes and the frame: one `runFrame` is one frame of the game.
//
// Frame order: (0) work posted from other threads runs; (1) a scene replaced during the last
// frame takes over (old scene's exit, then the new scene's enter); (2) queued input is delivered;
// (3) timers advance; (4) actions advance; (5) the running scene is drawn; (6) where pictures are
// decoded ahead, a slice of their textures is made (ScreenPictures); (7) the release pool is
// drained.
//
// Everything here belongs to the main thread: the thread that runs the frames (the first to call
// runFrame, or the one MainLoop::run is called on). post() and isMainThread() are the only calls
// other threads may make.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "engine/runtime/Input.h"

namespace eng {

class Scene;
class Scheduler;
class ActionRunner;
class TouchDispatcher;
class Renderer;
class View;

class Director {
public:
    // Never destroyed: node destructors that run at process exit still reach the scheduler.
    // Inline: every timer and action asks for it, every frame.
    static Director& shared() {
        static Director* s_pDirector = new Director();
        return *s_pDirector;
    }

    // Scenes. The first scene starts at the next frame; a replacement takes effect between
    // frames. The director retains the running scene and the pending one.
    void   runWithScene(Scene* scene);
    void   replaceScene(Scene* scene);
    Scene* runningScene() const { return m_pRunning; }
    Scene* pendingScene() const { return m_pPending; }

    // The animation loop: while stopped, frames are neither updated nor drawn.
    void stopAnimation() { m_bAnimating = false; }
    void startAnimation() { m_bAnimating = true; }
    bool isAnimating() const { return m_bAnimating; }

    // Ends the app: the main loop stops after the current frame; at the end of that frame the
    // running scene exits and is released.
    void end() { m_bEnded = true; }
    bool hasEnded() const { return m_bEnded; }

    void   setAnimationInterval(double seconds) { m_fAnimationInterval = seconds; }
    double animationInterval() const { return m_fAnimationInterval; }

    void  setView(View* view) { m_pView = view; } // the platform's render view; not owned
    View* view() const { return m_pView; }
    void  setContentScaleFactor(float factor) { m_fContentScale = factor; }
    float contentScaleFactor() const { return m_fContentScale; }
    void  setDisplayStats(bool on) { m_bDisplayStats = on; }
    bool  displayStats() const { return m_bDisplayStats; }

    // View pixels (y down) -> design units (y up), through the view's exact fit.
    Point convertToDesign(Point viewPixels) const;

    Scheduler&       scheduler() { return *m_pScheduler; }
    ActionRunner&    actions() { return *m_pActions; }
    TouchDispatcher& touches() { return *m_pTouches; }

    // Fast runs (headless): frames are updated but drawn only when drawNextFrame() asks, e.g.
    // for a screenshot. Everything else about a frame stays the same.
    void setDrawOnlyWhenAsked(bool on) { m_bDrawOnlyWhenAsked = on; }
    bool drawsOnlyWhenAsked() const { return m_bDrawOnlyWhenAsked; }
    void drawNextFrame() { m_bDrawNext = true; }

    void      setRenderer(Renderer* renderer) { m_pRenderer = renderer; } // not owned
    Renderer* renderer() const { return m_pRenderer; }

    // The surface drawn on, and memory, as a phone hands them over: when its surface goes, every
    // texture goes with the GL context; a new surface may come in another size; the system may
    // ask for memory back. Frames run on meanwhile (timers, actions, input), undrawn while there
    // is no surface. Main thread only: other threads post() them.
    //   surfaceLost:  every texture's pixels go; no frame is drawn until surfaceReady.
    //   surfaceReady: a surface of width x height pixels. Every texture that went is made again
    //                 from the assets before the next frame is drawn, so it shows the same
    //                 picture; the view is letterboxed in the new size (bars beside or above).
    //                 A size out of range (not 1 to 16384) keeps the size there was.
    //   lowMemory:    the pixels of every texture the last frame drawn did not show go, but for
    //                 the pictures of the showing screen (ScreenPictures), and what was decoded
    //                 ahead; each is made again when it is drawn next.
    void surfaceLost();
    void surfaceReady(int width, int height);
    void lowMemory();
    bool hasSurface() const { return m_bHasSurface; }

    // Input is queued by the platform or a script and delivered at the start of the next frame.
    void queueTouches(TouchPhase phase, const TouchList& touches);
    void queueKeyReleased(int keyCode);

    // Runs `work` on the main thread at the start of the next frame (any thread may call this).
    void post(std::function<void()> work);
    // True on the main thread, and before any thread has become it.
    bool isMainThread() const;
    void becomeMainThread(); // the thread that runs the frames from now on

    // One frame with the given delta (seconds). Does nothing while the animation is stopped
    // (queued input is then dropped) or after end().
    void runFrame(double dt);
    long frameCount() const { return m_nFrames; }

    // Drops the scenes (they exit first), everything queued, every timer and action, drains the
    // release pool and starts the animation again (tests; the end of a run).
    void reset();

private:
    Director();
    void applyPendingScene();
    void deliverInput();
    void draw();
    void purgeScenes();        // running scene exits; both scenes released
    void retireRunningScene(); // exit, clean-up and release of the running scene

    struct QueuedTouches {
        TouchPhase phase;
        TouchList  touches;
    };
    struct QueuedKey {
        int code;
    };

    Scene*           m_pRunning = nullptr;
    Scene*           m_pPending = nullptr;
    bool             m_bAnimating = true;
    bool             m_bEnded = false;
    bool             m_bDisplayStats = false;
    bool             m_bDrawOnlyWhenAsked = false;
    bool             m_bDrawNext = false;
    bool             m_bHasSurface = true; // false between surfaceLost and surfaceReady
    double           m_fAnimationInterval = 1.0 / 60.0;
    float            m_fContentScale = 1.0f;
    long             m_nFrames = 0;
    View*            m_pView = nullptr;
    Renderer*        m_pRenderer = nullptr;
    Scheduler*       m_pScheduler;
    ActionRunner*    m_pActions;
    TouchDispatcher* m_pTouches;
    using QueuedInput = std::variant<QueuedTouches, QueuedKey>;
    std::vector<QueuedInput> m_aInput;
    std::vector<QueuedInput> m_aDelivering; // swapped with m_aInput while delivering

    void                               runPosted();
    mutable std::mutex                 m_postLock; // guards m_aPosted and m_mainThread
    std::vector<std::function<void()>> m_aPosted;
    std::atomic<bool>                  m_bAnyPosted{false}; // m_aPosted is not empty: a frame without
                                                            // posted work takes no lock
    std::vector<std::function<void()>> m_aRunning;          // swapped with m_aPosted while running
    std::thread::id                    m_mainThread;
    bool                               m_bHasMainThread = false;
};

} // namespace eng
