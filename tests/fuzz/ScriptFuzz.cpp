// The input-script parser on any text, for a headless run and for a window. A script that parses
// holds its steps by frame, touches inside the design space and time steps in range; one that does
// not names its file and line.
#include <cstddef>
#include <cstdint>
#include <string>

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
        if (step.kind == host::Step::Kind::Touch && !(step.design.x >= 0.0f && step.design.x <= 480.0f &&
                                                      step.design.y >= 0.0f && step.design.y <= 800.0f))
            fuzz::Broken("a touch outside the design space");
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
