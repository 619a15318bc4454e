#include <sys/stat.h>

#include "engine/platform/Audio.h"

namespace eng {

namespace {
// For machines without a sound device: every call is accepted and nothing plays.
class SilentAudio final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void        playMusic(const std::string&, bool) override {}
    void        stopMusic() override {}
    void        pauseMusic() override {}
    void        resumeMusic() override {}
    void        setMusicVolume(float) override {}
    void        playEffect(const std::string&, bool, float, float, float) override {}
    void        setEffectsVolume(float) override {}
    bool        opensFiles() const override { return false; }
    // Without a device nothing decodes; a readable file is the best answer available.
    bool canLoad(const std::string& absolutePath) override {
        struct stat info {};
        return !absolutePath.empty() && stat(absolutePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
};
} // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend() {
    return std::make_unique<SilentAudio>();
}

} // namespace eng
