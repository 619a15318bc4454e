/*
 * Drives the game one frame at a time and lets other threads hand work to it. Two locks divide the
 * job: the recursive GameLock covers the game's state, while m_postLock covers the posted queue,
 * the stage and the main thread's identity for short moments only. Scenes, input and posted work
 * share one pattern: a request is stored, then taken out of its slot before it is acted on, so
 * whatever the callbacks request in turn lands in the emptied slot for later. runFrame() ties
 * these together and claims the main thread if nobody has.
 */
#include "engine/runtime/Director.h"

#include "engine/action/ActionRunner.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenPictures.h"

namespace eng {

// [lock] -------------------------------------------------------------------------------------

void GameLock::lock() {
    // The mutex itself is not recursive, so a second lock by its owner only raises the depth;
    // calling m_mutex.lock() again here would be undefined.
    if (heldByThisThread()) {
        ++m_nDepth;
        return;
    }
    // Only a thread that fails to get the mutex at once counts as waiting, which is what
    // yieldToWaiters() watches.
    if (!m_mutex.try_lock()) {
        m_nWaiting.fetch_add(1, std::memory_order_relaxed);
        m_mutex.lock();
        m_nWaiting.fetch_sub(1, std::memory_order_relaxed);
    }
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_nDepth = 1;
}

void GameLock::unlock() {
    if (--m_nDepth > 0) {
        return;
    }
    // The owner is cleared while the mutex is still held; done after the unlock, it could wipe out
    // the id the next owner has just stored.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
}

// Must be called without the lock: a caller still holding it would spin for ever, since the waiter
// could never uncount itself.
void GameLock::yieldToWaiters() {
    // A waiter counts itself before it blocks and uncounts itself once it holds the lock.
    while (m_nWaiting.load(std::memory_order_relaxed) > 0) {
        std::this_thread::yield();
    }
}

GameLock::Released::Released(GameLock& lock) : m_lock(lock), m_nDepth(0) {
    if (!m_lock.heldByThisThread()) {
        return;
    }
    // With the lock held three deep, 3 is remembered and the depth set to 1, so a single unlock()
    // frees the mutex. The destructor locks again, which gives depth 1, and puts the 3 back.
    m_nDepth = m_lock.m_nDepth;
    m_lock.m_nDepth = 1;
    m_lock.unlock();
}

GameLock::Released::~Released() {
    if (m_nDepth > 0) {
        m_lock.lock();
        m_lock.m_nDepth = m_nDepth;
    }
}

Director::Director()
    : m_pScheduler(new Scheduler()), m_pActions(new ActionRunner()), m_pTouches(new TouchDispatcher()) {}

// [scenes] -----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

// Takes a reference to the new scene and leaves the running one alone until applyPendingScene().
// Null and the scene already pending are ignored, so asking twice for the same scene retains it
// once.
void Director::replaceScene(Scene* scene) {
    if (!scene || scene == m_pPending) {
        return;
    }
    scene->retain();
    if (m_pPending) {
        m_pPending->release(); // replaced twice in one frame: the last one wins
    }
    m_pPending = scene;
}

void Director::applyPendingScene() {
    if (!m_pPending) {
        return;
    }
    // The reference taken by replaceScene() passes to m_pRunning without another retain. The
    // pending slot is emptied before the exit and enter callbacks, so a replaceScene() made inside
    // them is kept for the next frame.
    Scene* next = m_pPending;
    m_pPending = nullptr;
    retireRunningScene();
    m_pRunning = next;
    m_pRunning->onEnter();
    ScreenPictures::shared().sceneEntered(*m_pRunning);
}

void Director::retireRunningScene() {
    if (Scene* old = m_pRunning) {
        // Cleared first, so code called by the exit finds no running scene; the local pointer
        // keeps the reference until the release below.
        m_pRunning = nullptr;
        if (old->isRunning()) {
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
    m_pTouches->reset();
}

void Director::purgeScenes() {
    if (Scene* pending = m_pPending) {
        m_pPending = nullptr;
        pending->release();
    }
    retireRunningScene();
}

// [input] ------------------------------------------------------------------------------------

Point Director::convertToDesign(Point viewPixels) const {
    return (m_pView ? *m_pView : View::shared()).viewToDesign(viewPixels);
}

void Director::queueTouches(TouchPhase phase, const TouchList& touches) {
    if (!touches.empty()) {
        m_aInput.emplace_back(QueuedTouches{phase, touches});
    }
}

void Director::queueKeyReleased(int keyCode) {
    m_aInput.emplace_back(QueuedKey{keyCode});
}

void Director::deliverInput() {
    if (m_aInput.empty()) {
        return;
    }
    // Input queued by the handlers themselves waits for the next frame.
    m_aDelivering.swap(m_aInput);
    // The running scene is checked for each event, since a handler may leave none. A handler that
    // calls replaceScene() does not change it, so the rest of the input still goes to the old
    // scene.
    for (const QueuedInput& input : m_aDelivering) {
        if (!m_pRunning) {
            break;
        }
        if (const auto* touches = std::get_if<QueuedTouches>(&input)) {
            m_pTouches->dispatchTouches(m_pRunning, touches->phase, touches->touches);
        } else {
            m_pTouches->dispatchKeyReleased(m_pRunning, std::get<QueuedKey>(input).code);
        }
    }
    m_aDelivering.clear();
}

// [drawing] ----------------------------------------------------------------------------------

void Director::draw() {
    // The request is used up by this frame whether or not it ends up drawn.
    const bool asked = m_bDrawNext;
    m_bDrawNext = false;
    if (!m_pRenderer || !m_bHasSurface || (m_bDrawOnlyWhenAsked && !asked)) {
        return;
    }
    m_pRenderer->beginFrame({0, 0, 0, 255});
    if (m_pRunning) {
        m_pRunning->visit(*m_pRenderer, AffineTransform::identity());
    }
    m_pRenderer->endFrame();
}

// [surface] ----------------------------------------------------------------------------------

namespace {
constexpr int     MAX_SURFACE_SIDE = 16384; // pixels; past it surely not a surface
const char* const TAG = "Director";
} // namespace

void Director::surfaceLost() {
    m_bHasSurface = false;
    if (m_pRenderer) {
        m_pRenderer->dropTextures();
    }
}

void Director::surfaceReady(int width, int height) {
    m_bHasSurface = true;
    if (!m_pRenderer) {
        return;
    }
    if (width >= 1 && height >= 1 && width <= MAX_SURFACE_SIDE && height <= MAX_SURFACE_SIDE) {
        m_pRenderer->setSurfaceSize(width, height);
        View& view = m_pView ? *m_pView : View::shared();
        // The view is fitted to the size the renderer reports after the change, not to the width
        // and height passed in.
        view.setFrameSize({float(m_pRenderer->outputWidth()), float(m_pRenderer->outputHeight())});
    } else {
        ENG_LOGW(TAG, "a surface of %d x %d pixels: the size there was stays", width, height);
    }
    // Runs for a refused size as well: 1080 x 0 leaves the old size in place, yet the textures are
    // still restored.
    m_pRenderer->restoreTextures();
}

void Director::lowMemory() {
    const size_t released = ScreenPictures::shared().lowMemory();
    ENG_LOGD(TAG, "low memory: %zu textures released", released);
}

// [threads] ----------------------------------------------------------------------------------

void Director::post(std::function<void()> work) {
    const std::lock_guard<std::mutex> lock(m_postLock);
    m_aPosted.push_back(std::move(work));
    m_bAnyPosted.store(true, std::memory_order_release);
}

// The test and the push share one hold of m_postLock, which stopAnimation() and finish() also
// take, so neither a pause nor the end can slip between them. On false the work is dropped and the
// caller must deal with it another way.
bool Director::postWhileAnimating(std::function<void()> work) {
    const std::lock_guard<std::mutex> lock(m_postLock);
    if (m_eStage != Stage::Running || !m_bAnimating) {
        return false;
    }
    m_aPosted.push_back(std::move(work));
    m_bAnyPosted.store(true, std::memory_order_release);
    return true;
}

void Director::stopAnimation() {
    const std::lock_guard<std::mutex> lock(m_postLock);
    m_bAnimating = false;
}

void Director::startAnimation() {
    const std::lock_guard<std::mutex> lock(m_postLock);
    m_bAnimating = true;
}

Director::Stage Director::stage() const {
    const std::lock_guard<std::mutex> lock(m_postLock);
    return m_eStage;
}

bool Director::isMainThread() const {
    const std::lock_guard<std::mutex> lock(m_postLock);
    return m_bHasMainThread && m_mainThread == std::this_thread::get_id();
}

void Director::becomeMainThread() {
    const std::lock_guard<std::mutex> lock(m_postLock);
    m_mainThread = std::this_thread::get_id();
    m_bHasMainThread = true;
    m_eStage = Stage::Running;
    m_bRunningHere = true;
}

void Director::finish() {
    {
        // The inner block releases m_postLock before runPosted(), which takes the same
        // non-recursive mutex.
        const std::lock_guard<std::mutex> lock(m_postLock);
        m_eStage = Stage::Over;
        m_bRunningHere = false;
    }
    // Work may post more work, and no frame will follow to run it, so the queue is drained until
    // it stays empty.
    while (m_bAnyPosted.load(std::memory_order_acquire)) {
        runPosted();
    }
}

void Director::runPostedNow() {
    const GameLock::Hold held(m_gameLock);
    runPosted();
}

void Director::forgetMainThread() {
    const std::lock_guard<std::mutex> lock(m_postLock);
    m_bHasMainThread = false;
    m_mainThread = std::thread::id();
    m_eStage = Stage::NotStarted;
    m_bRunningHere = false;
}

void Director::runPosted() {
    // Read without the lock; work posted just after this check is picked up by the next call.
    if (!m_bAnyPosted.load(std::memory_order_acquire)) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_postLock);
        m_bAnyPosted.store(false, std::memory_order_relaxed);
        if (m_aPosted.empty()) {
            return;
        }
        // The work is moved out under the lock and run without it, so it can call post() or
        // stage() without deadlocking.
        m_aRunning.swap(m_aPosted);
    }
    // The calls posted for this frame (a burst of the Java part's) reach the settings file together.
    const Settings::Batch oneSave;
    // Work posted by this work waits for the next frame.
    for (std::function<void()>& work : m_aRunning) {
        work();
    }
    m_aRunning.clear();
}

// [frame] ------------------------------------------------------------------------------------

void Director::runFrame(double dt) {
    if (!m_bRunningHere) {
        becomeMainThread();
    }
    // Frames after the end only clean up: posted work is not run here but left for finish().
    if (m_bEnded) {
        m_aInput.clear();
        purgeScenes();
        ReleasePool::shared().drain();
        return;
    }
    runPosted();
    // Checked after the posted work, which may itself pause or resume: a resume posted during the
    // pause makes this same frame a full one.
    if (!m_bAnimating) {
        // What was posted before the pause took effect runs now, not at a resume that may never
        // come; from the pause on, the Java part's calls save without waiting for a frame.
        runPosted();
        // A paused app takes no input, but a cancel still arrives: the touches the system took as the
        // app went to the background must not stay down until it comes back.
        std::erase_if(m_aInput, [](const QueuedInput& input) {
            // Keys give a null pointer here and are dropped along with touches in other phases.
            const auto* touches = std::get_if<QueuedTouches>(&input);
            return !touches || touches->phase != TouchPhase::Cancelled;
        });
        deliverInput();
        return;
    }
    // A negative or NaN delta becomes 0, so time never runs backwards for timers and actions.
    const float delta = float(dt > 0.0 ? dt : 0.0);
    applyPendingScene();
    deliverInput();
    m_pScheduler->update(delta);
    m_pActions->update(delta);
    draw();
    if (ScreenPictures::shared().isPlanning() && m_bHasSurface) {
        ScreenPictures::shared().betweenFrames();
    }
    // Catches an end() called during this very frame, so the scenes go now without needing another
    // one. Paused and ended frames return earlier and are not counted below.
    if (m_bEnded) {
        purgeScenes();
    }
    ReleasePool::shared().drain();
    // Only this thread writes it: a plain increment, which other threads read whole.
    m_nFrames.store(m_nFrames.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Posted work is discarded here without being run, unlike in finish(). The stage and the main
// thread stay as they are; forgetMainThread() resets those.
void Director::reset() {
    m_aInput.clear();
    {
        const std::lock_guard<std::mutex> lock(m_postLock);
        m_aPosted.clear();
        m_bAnyPosted.store(false, std::memory_order_relaxed);
    }
    purgeScenes();
    m_pActions->removeAll();
    m_pScheduler->unscheduleEverything();
    // Draining may destroy the scenes just released, which is why the two removals are repeated
    // after it.
    ReleasePool::shared().drain();
    // Scene destructors may have left timers or actions of nodes kept alive elsewhere.
    m_pActions->removeAll();
    m_pScheduler->unscheduleEverything();
    startAnimation();
    m_bEnded = false;
    m_bDrawNext = false;
    m_bHasSurface = true; // what went is made again as it is drawn
    m_nFrames.store(0, std::memory_order_relaxed);
}

} // namespace eng
