// The input-script parser on any text, for a headless run and for a window. A script that parses
// holds its steps by frame, touches that begin inside the design space and go on within reach of
// it, and time steps in range; one that does not names its file and line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Letterbox.h"
#include "host/Script.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const std::string& text, bool headless) {
    host::Script script;
    std::string  error;
    if (!host::parseScript(text, "fuzz.script", headless, script, error)) {
        if (error.rfind("fuzz.script:", 0) != 0) fuzz::Broken("an error without its file and line");
        return;
    }
    int64_t previous = 0;
    for (const host::Step& step : script.steps) {
        if (step.frame < previous) fuzz::Broken("steps out of frame order");
        previous = step.frame;
        // A touch begins on the picture; once down it may go on beyond it, within reach.
        const float reach = step.phase == eng::TouchPhase::Began ? 0.0f : eng::TOUCH_REACH;
        if (step.kind == host::Step::Kind::Touch &&
            !(step.design.x >= -reach * 480.0f && step.design.x <= (1 + reach) * 480.0f &&
              step.design.y >= -reach * 800.0f && step.design.y <= (1 + reach) * 800.0f))
            fuzz::Broken("a touch outside the design space or its reach");
        if (step.kind == host::Step::Kind::Delta &&
            (!headless || !(step.seconds > 0.0 && step.seconds <= 10.0)))
            fuzz::Broken("a time step out of range");
        if (step.kind == host::Step::Kind::Quit && step.frame < script.quitFrame)
            fuzz::Broken("a quit before the first quit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(text, true);
    Check(text, false);
    return 0;
}
