#include "engine/platform/browser/PageStorage.h"

#include <emscripten.h>

// clang-format off
// 0: kept; 1: the browser refused to keep it; 2: another tab of the game holds the progress.
EM_JS(int, eng_page_keep_settings, (const char* path, const char* text, int length), {
    if (!Module["keepSettings"]) return 1;
    return Module["keepSettings"](UTF8ToString(path), UTF8ToString(text, length));
});
// clang-format on

namespace eng::page {

namespace {
class PageKeeper final : public Settings::Keeper {
public:
    bool keep(const std::string& path, const std::string& text, std::string& reason) override {
        switch (eng_page_keep_settings(path.c_str(), text.c_str(), int(text.size()))) {
        case 0:
            return true;
        case 2:
            reason = "the game is open in another tab, which keeps the progress";
            return false;
        default:
            reason = "the browser does not keep the page's storage";
            return false;
        }
    }
};
} // namespace

Settings::Keeper& settingsKeeper() {
    static PageKeeper* s_pKeeper = new PageKeeper();
    return *s_pKeeper;
}

} // namespace eng::page
