#pragma once
// Runs the scenes and the frame: one `runFrame` is one frame of the game.
//
// Frame order: (0) work posted from other threads runs; (1) a scene replaced during the last
// frame takes over (old scene's exit, then the new scene's enter); (2) queued input is delivered;
// (3) timers advance; (4) actions advance; (5) the running scene is drawn; (6) where pictures are
// decoded ahead, a slice of their textures is made (ScreenPictures); (7) the release pool is
// drained. Posted work runs in paused frames too (a resume arrives that way), and whatever was
// posted before a pause has run by the end of the frame that paused. The saves of the work posted
// for a frame reach the settings file once, when it has all run.
//
// Everything here belongs to the main thread: the thread the main loop claims (or the first to
// call runFrame). No thread is the main thread before that. post(), postWhileAnimating(),
// isMainThread(), stage() and frameCount() are the calls other threads may make; the game's lock
// (gameLock()) is how another thread may touch the game's state at all.

#include <atomic>
#include <cstdint>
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

// The game's lock. The main thread holds it while it runs the game: the launch, every frame, a
// lifecycle call, a native called on it. Another thread takes it to change what the game keeps
// (a call from the app's Java side while the game is in the background), so the two never touch
// the game's state at once. Recursive on one thread.
class GameLock {
public:
    void lock();
    void unlock();
    // Called by the main loop between frames, with the lock released: a thread waiting for it gets
    // it now instead of losing the race to the next frame.
    void yieldToWaiters();
    bool heldByThisThread() const {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    class Hold {
    public:
        explicit Hold(GameLock& lock) : m_lock(lock) { m_lock.lock(); }
        ~Hold() { m_lock.unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        GameLock& m_lock;
    };
    // Lets go of the lock entirely while this thread waits for another that may need it (the JVM
    // host's render thread waiting for its UI thread), and takes it back as it was. Nothing if
    // this thread does not hold it.
    class Released {
    public:
        explicit Released(GameLock& lock);
        ~Released();
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        GameLock& m_lock;
        int       m_nDepth;
    };

private:
    std::mutex                   m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int                          m_nDepth = 0; // by the owner only
    std::atomic<int>             m_nWaiting{0};
};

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

    // The animation loop: while stopped (the app in the background), frames are neither updated
    // nor drawn; posted work still runs.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_bAnimating; } // main thread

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
    // The same, but only while the game runs in the foreground (atomically with the pause and the
    // end): false, and nothing posted, before the loop has started, in the background or after
    // the end. Any thread.
    bool postWhileAnimating(std::function<void()> work);

    // Where the game is in its run. No thread is the main thread before the loop claims one; the
    // run is over once the loop has finished (finish()).
    enum class Stage { NotStarted, Running, Over };
    Stage stage() const; // any thread
    // True on the main thread once it has been claimed (and never before).
    bool isMainThread() const;
    void becomeMainThread(); // the thread that runs the frames from now on; the run is on
    // The end of the run, on the main thread, the game's lock held: what was posted and never
    // ran runs now, seeing stage() Over (so it can keep what it saves and build nothing).
    void finish();
    // The main thread runs what was posted now, between frames: a host that has just handed a call
    // to another thread and waited for it (the JVM host's UI thread) keeps the script's order so.
    void runPostedNow();
    // No main thread and no run, as before the first loop (tests of what comes before it).
    void      forgetMainThread();
    GameLock& gameLock() { return m_gameLock; }

    // One frame with the given delta (seconds). While the animation is stopped only posted work
    // runs (queued input is dropped, a cancel aside); after end() nothing but the clean-up.
    void runFrame(double dt);
    long frameCount() const { return m_nFrames.load(std::memory_order_relaxed); } // any thread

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

    Scene*            m_pRunning = nullptr;
    Scene*            m_pPending = nullptr;
    bool              m_bAnimating = true;
    bool              m_bEnded = false;
    bool              m_bDisplayStats = false;
    bool              m_bDrawOnlyWhenAsked = false;
    bool              m_bDrawNext = false;
    bool              m_bHasSurface = true; // false between surfaceLost and surfaceReady
    double            m_fAnimationInterval = 1.0 / 60.0;
    float             m_fContentScale = 1.0f;
    std::atomic<long> m_nFrames{0}; // read by the Java part's journal on its own threads
    View*             m_pView = nullptr;
    Renderer*         m_pRenderer = nullptr;
    Scheduler*        m_pScheduler;
    ActionRunner*     m_pActions;
    TouchDispatcher*  m_pTouches;
    using QueuedInput = std::variant<QueuedTouches, QueuedKey>;
    std::vector<QueuedInput> m_aInput;
    std::vector<QueuedInput> m_aDelivering; // swapped with m_aInput while delivering

    void               runPosted();
    mutable std::mutex m_postLock; // guards m_aPosted, m_mainThread, m_eStage, m_bAnimating's changes
    std::vector<std::function<void()>> m_aPosted;
    std::atomic<bool>                  m_bAnyPosted{false}; // m_aPosted is not empty: a frame without
                                                            // posted work takes no lock
    std::vector<std::function<void()>> m_aRunning;          // swapped with m_aPosted while running
    std::thread::id                    m_mainThread;
    bool                               m_bHasMainThread = false;
    Stage                              m_eStage = Stage::NotStarted;
    bool                               m_bRunningHere = false; // main thread's copy: claimed, not over
    GameLock                           m_gameLock;
};

} // namespace eng
