// The settings file as a launch finds it: any bytes as the file, the store's open, then Global's
// load (deciphering, the balance's digits, the owned-animal tokens). Whatever loads must come back
// the same after the game's own save and the next launch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/DeviceKey.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/platform/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct Loaded {
    int  points, highScore1, highScore2, highScore3, alertCount;
    bool sound;
    bool owned[ANIMAL_COUNT];

    bool operator==(const Loaded&) const = default;
};

Loaded Read(const Global& g) {
    Loaded loaded{g.m_nTotalPoints,
                  g.m_aHighScore[0],
                  g.m_aHighScore[1],
                  g.m_aHighScore[2],
                  g.m_nAlertCount,
                  g.m_bSound,
                  {}};
    for (int i = 0; i < ANIMAL_COUNT; ++i)
        loaded.owned[i] = g.m_bOwned[i];
    return loaded;
}

void DropGlobal() {
    delete Global::s_SharedInstance;
    Global::s_SharedInstance = nullptr;
}

Global* Launch(const std::string& path) {
    DropGlobal();
    eng::Settings::shared().open(path);
    return Global::sharedInstance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz::ScratchDir("settings");
    static const bool        keyed = setFallbackDeviceKey(fuzz::DEVICE_KEY);
    if (!keyed) fuzz::Broken("the fuzz device key is refused");
    const std::string path = dir + "/settings.xml";
    fuzz::ClearDir(dir);
    fuzz::WriteFile(path, data, size);

    Global*      global = Launch(path);
    const Loaded first = Read(*global);
    global->SaveGameInfo();
    if (!eng::Settings::shared().lastWriteSucceeded()) fuzz::Broken("the save did not reach the file");
    if (Read(*Launch(path)) != first) fuzz::Broken("a value changed through a save and a launch");
    DropGlobal();
    return 0;
}
