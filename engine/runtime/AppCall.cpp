/*
 * Chooses, from the run's stage and the calling thread, when the two parts of a call run.
 * deliver() either runs them under the game's lock or wraps them with whole() for the Director's
 * queue. The stage is read again before queued show work and after waiting for the lock, because
 * the run can end in between.
 */
#include "engine/runtime/AppCall.h"

#include <memory>

#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"

namespace eng {

namespace {
const char* const TAG = "AppCall";

void refuse(const AppCall& call) {
    logLine(call.refusal, TAG, "%s arrived after the game ended: refused", call.name);
}

// The posted form of a call: its keep part, then its show part unless the run ended meanwhile.
std::function<void()> whole(const std::shared_ptr<AppCall>& call) {
    return [call] {
        if (call->keep) {
            call->keep();
        }
        // finish() sets the stage to Over before it drains the queue, so a leftover call still
        // saves here but shows nothing.
        if (call->show && Director::shared().stage() != Director::Stage::Over) {
            call->show();
        }
    };
}
} // namespace

void deliver(AppCall call) {
    Director& director = Director::shared();
    switch (director.stage()) {
    case Director::Stage::Over:
        refuse(call);
        return;
    case Director::Stage::NotStarted:
        ENG_LOGD(TAG, "%s arrived before the game started: queued for its first frame", call.name);
        director.post(whole(std::make_shared<AppCall>(std::move(call))));
        return;
    case Director::Stage::Running:
        break;
    }
    if (director.isMainThread()) {
        // The lock is declared before the batch, so the batch is destroyed first, while the lock
        // is still held.
        const GameLock::Hold  held(director.gameLock());
        const Settings::Batch oneSave;
        if (call.keep) {
            call.keep();
        }
        if (call.show) {
            call.show();
        }
        return;
    }
    auto shared = std::make_shared<AppCall>(std::move(call));
    if (director.postWhileAnimating(whole(shared))) {
        ENG_LOGD(TAG, "%s arrived on another thread: queued for the main thread", shared->name);
        return;
    }
    // In the background: the loop may not run another frame before the app is killed.
    {
        // The run may have ended while this thread waited for the lock, so the stage read at the
        // top no longer counts.
        const GameLock::Hold held(director.gameLock());
        if (director.stage() == Director::Stage::Over) {
            refuse(*shared);
            return;
        }
        if (shared->keep) {
            const Settings::Batch oneSave;
            shared->keep();
        }
    }
    if (shared->show) {
        // Only the show part is queued: keep has already run and must not run twice.
        std::function<void()> show = shared->show;
        director.post([show] {
            if (Director::shared().stage() != Director::Stage::Over) {
                show();
            }
        });
    }
    ENG_LOGD(TAG, "%s arrived in the background: %s", shared->name,
             shared->keep ? "its progress kept now, the rest at the next frame"
                          : "queued for the next frame");
}

} // namespace eng
