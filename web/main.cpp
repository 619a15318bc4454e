// tumblepaw in a page: the desktop host's run (options, input scripts, the game's main loop) with
// the page's Java part and the settings file kept in the browser's storage. The page's script
// (site/page.js) turns the address's query into the command line and puts the saved file and a
// script's text in place before this runs.

#include <SDL.h>
#include <emscripten.h>

#include "engine/platform/Settings.h"
#include "engine/platform/browser/PageStorage.h"
#include "host/Host.h"
#include "web/PageJavaPart.h"

// clang-format off
EM_JS(void, tp_page_start_failed, (int status), {
    if (Module["onStartFailed"]) Module["onStartFailed"](status);
});
// clang-format on

int main(int argc, char** argv) {
    // The test page draws with SDL's software renderer, the same pixels as the offscreen one; so
    // does a browser without WebGL.
    if (EM_ASM_INT({ return Module["softwareRenderer"] ? 1 : 0; })) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    eng::Settings::shared().setKeeper(&eng::page::settingsKeeper());
    static web::PageJavaPart s_javaPart; // answers for as long as the page runs
    // Run returns only when the game did not start (a bad option, a file it needs): the page says
    // why. Once the loop runs, the page's frames drive it and Run does not come back.
    const int status = host::Run(argc, argv, s_javaPart);
    if (status != 0) {
        tp_page_start_failed(status);
    }
    return status;
}
