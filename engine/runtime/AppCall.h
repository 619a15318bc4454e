#pragma once
// A call from the app's own side into the game: what its Java part's screens send (points, an
// animal, the alert count) and what its Activity says (pause, resume, the surface, low memory,
// back). It may come on any thread at any moment of the run; the game's state belongs to its main
// thread, so each call says what it changes in two parts:
//   keep  what it changes in the saved progress, saving it (the game's lock is held);
//   show  what it changes on screen or in the run (nodes, sprites, timers, the lifecycle).
// Where it lands:
//   before the loop has claimed a main thread  both wait in the queue and run, in call order, at
//                                              the start of the first frame (nothing built early);
//   on the main thread                         both run now;
//   another thread, game in the foreground     both run at the start of the next frame;
//   another thread, game in the background     keep runs now on the calling thread, under the
//                                              game's lock, so nothing waits for a frame that may
//                                              never come; show at the next frame;
//   after the run is over                      refused, said once in the log at `refusal` level.
// A call queued and never run when the run ends has its keep part run then, not its show part.

#include <functional>

#include "engine/base/Log.h"

namespace eng {

struct AppCall {
    const char*           name;                     // the native's name, for the log
    std::function<void()> keep;                     // may be empty
    std::function<void()> show;                     // may be empty
    LogLevel              refusal = LogLevel::Warn; // how a call after the end is said
};

void deliver(AppCall call);

} // namespace eng
