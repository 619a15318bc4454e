// The plist sprite-sheet parser on any text, as a sheet in the game's Resource folder: its
// texture names resolve there, so the game's own atlases load. Nothing of one input stays for the
// next: the frames go and the release pool is drained as after a frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Object.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartPlatform();
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    const std::string      text(reinterpret_cast<const char*>(data), size);
    if (!cache.addSpriteFramesWithText(text, "Resource/fuzz.plist") && cache.size() != 0)
        fuzz::Broken("a sheet that failed added frames");
    cache.removeAll();
    eng::ReleasePool::shared().drain();
    return 0;
}
