#include <SDL.h>
#include <SDL_mixer.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Audio.h"

namespace eng {

namespace {
const char* const TAG = "Audio";

// ALSA prints its own lines to the terminal when there is no sound card ("ALSA lib ... cannot
// find card '0'"), eight at every start. SDL loads the library at run time; loaded first, it
// takes a handler that sends them to the debug log instead. No link to ALSA is needed.
#if defined(__linux__) // ALSA is Linux's; a browser's audio has no such library
void alsaLine(const char* file, int line, const char* function, int err, const char* format, ...) {
    char    text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ENG_LOGD("Audio", "ALSA %s:%d (%s): %s (error %d)", file ? file : "?", line, function ? function : "?",
             text, err);
}
#endif

void quietAlsa() {
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
#if defined(__linux__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // kept loaded: it holds our handler
    if (!alsa) {
        return;
    }
    auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) {
        setHandler(&alsaLine);
    }
#endif
}

int toMixVolume(float volume) {
    return static_cast<int>(std::lround(volume * float(MIX_MAX_VOLUME)));
}

// SDL_mixer on the default device: one music stream, effects on the mixing channels.
class MixerAudio final : public AudioBackend {
public:
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : m_aEffects) {
            (void)path;
            Mix_FreeChunk(chunk);
        }
        if (m_pMusic) {
            Mix_FreeMusic(m_pMusic);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "sdl_mixer"; }

    void playMusic(const std::string& absolutePath, bool loop) override {
        if (!m_pMusic || absolutePath != m_sMusicPath) {
            Mix_HaltMusic();
            if (m_pMusic) {
                Mix_FreeMusic(m_pMusic);
            }
            m_sMusicPath = absolutePath;
            m_pMusic = Mix_LoadMUS(absolutePath.c_str());
            if (!m_pMusic) {
                ENG_LOGW(TAG, "music \"%s\" did not load: %s", absolutePath.c_str(), Mix_GetError());
                return;
            }
        }
        // For music the count is the number of plays: 1 is once, -1 forever.
        if (Mix_PlayMusic(m_pMusic, loop ? -1 : 1) != 0) {
            ENG_LOGW(TAG, "music \"%s\" did not play: %s", absolutePath.c_str(), Mix_GetError());
        }
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float volume) override { Mix_VolumeMusic(toMixVolume(volume)); }

    void playEffect(const std::string& absolutePath, bool loop, float /*pitch: not supported*/, float pan,
                    float gain) override {
        Mix_Chunk* chunk = effect(absolutePath);
        if (!chunk) {
            return;
        }
        // For effects the count is the number of extra plays: 0 once, -1 forever.
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            ENG_LOGD(TAG, "no free channel for \"%s\"", absolutePath.c_str());
            return;
        }
        gain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
        Mix_Volume(channel, toMixVolume(m_fEffectsVolume * gain));
        pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
        Mix_SetPanning(channel, Uint8(std::lround(127.0f * (1.0f - pan))),
                       Uint8(std::lround(127.0f * (1.0f + pan))));
    }
    void setEffectsVolume(float volume) override {
        m_fEffectsVolume = volume;
        Mix_Volume(-1, toMixVolume(volume));
    }
    bool canLoad(const std::string& absolutePath) override { return effect(absolutePath) != nullptr; }
    bool takeDecodedEffect(const std::string& absolutePath, const float* samples, int frames, int channels,
                           int rate) override {
        int    deviceRate = 0, deviceChannels = 0;
        Uint16 deviceFormat = 0;
        if (absolutePath.empty() || m_aEffects.count(absolutePath) ||
            Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0 || channels > 8) {
            return false;
        }
        // In the device's own format, so the mixer converts nothing as it plays.
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(channels), rate, deviceFormat,
                                                     Uint8(deviceChannels), deviceRate);
        if (!stream) {
            return false;
        }
        std::vector<Uint8> pcm;
        const bool put = SDL_AudioStreamPut(stream, samples, frames * channels * int(sizeof(float))) == 0 &&
                         SDL_AudioStreamFlush(stream) == 0;
        if (put) {
            pcm.resize(size_t(SDL_AudioStreamAvailable(stream)));
            pcm.resize(size_t(std::max(0, SDL_AudioStreamGet(stream, pcm.data(), int(pcm.size())))));
        }
        SDL_FreeAudioStream(stream);
        Mix_Chunk* chunk = pcm.empty() ? nullptr : Mix_QuickLoad_RAW(pcm.data(), Uint32(pcm.size()));
        if (!chunk) {
            return false;
        }
        m_aEffects.emplace(absolutePath, chunk);
        m_aDecoded.emplace(absolutePath, std::move(pcm)); // the chunk plays from it; it moves, the bytes stay
        return true;
    }

private:
    Mix_Chunk* effect(const std::string& absolutePath) {
        auto it = m_aEffects.find(absolutePath);
        if (it != m_aEffects.end()) {
            return it->second;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(absolutePath.c_str());
        if (!chunk) {
            ENG_LOGW(TAG, "effect \"%s\" did not load: %s", absolutePath.c_str(), Mix_GetError());
            return nullptr; // not cached: a file that appears later still loads
        }
        m_aEffects.emplace(absolutePath, chunk);
        return chunk;
    }

    Mix_Music*                                  m_pMusic = nullptr;
    std::string                                 m_sMusicPath;
    std::unordered_map<std::string, Mix_Chunk*> m_aEffects;
    // The samples of the effects decoded elsewhere: their chunks do not own them.
    std::unordered_map<std::string, std::vector<Uint8>> m_aDecoded;
    float                                               m_fEffectsVolume = 1.0f;
};
// The sound device, found while the game starts: finding it can take a tenth of a second or more
// (where there is no sound card, SDL waits for ALSA's own thread to look for one), so it opens on a
// thread of its own, and what the game asks meanwhile plays on it, in order, once it is open. Every
// call holds the lock, so the device's backend is used by one thread at a time.
class OpeningAudio final : public AudioBackend {
public:
    OpeningAudio() : m_opener([this] { open(); }) {}
    ~OpeningAudio() override {
        m_opener.join();
        const std::lock_guard<std::mutex> lock(m_lock);
        m_pDevice.reset(); // closes the device on the thread that ends the platform
    }
    const char* name() const override {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_pDevice ? m_pDevice->name() : "opening";
    }
    void playMusic(const std::string& absolutePath, bool loop) override {
        call([=](AudioBackend& device) { device.playMusic(absolutePath, loop); });
    }
    void stopMusic() override {
        call([](AudioBackend& device) { device.stopMusic(); });
    }
    void pauseMusic() override {
        call([](AudioBackend& device) { device.pauseMusic(); });
    }
    void resumeMusic() override {
        call([](AudioBackend& device) { device.resumeMusic(); });
    }
    void setMusicVolume(float volume) override {
        call([=](AudioBackend& device) { device.setMusicVolume(volume); });
    }
    void playEffect(const std::string& absolutePath, bool loop, float pitch, float pan, float gain) override {
        call([=](AudioBackend& device) { device.playEffect(absolutePath, loop, pitch, pan, gain); });
    }
    void setEffectsVolume(float volume) override {
        call([=](AudioBackend& device) { device.setEffectsVolume(volume); });
    }
    bool takeDecodedEffect(const std::string& absolutePath, const float* samples, int frames, int channels,
                           int rate) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_pDevice && m_pDevice->takeDecodedEffect(absolutePath, samples, frames, channels, rate);
    }
    bool canLoad(const std::string& absolutePath) override {
        std::unique_lock<std::mutex> lock(m_lock);
        m_opened.wait(lock, [this] { return m_pDevice != nullptr; });
        return m_pDevice->canLoad(absolutePath);
    }

private:
    static constexpr size_t MAX_WAITING = 256; // calls kept while opening; a start takes a few

    void call(std::function<void(AudioBackend&)> work) {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_pDevice) {
            work(*m_pDevice);
        } else if (m_aWaiting.size() < MAX_WAITING) {
            m_aWaiting.push_back(std::move(work));
        }
    }
    void open() {
        std::unique_ptr<AudioBackend>     device = makeAudioBackend(false);
        const std::lock_guard<std::mutex> lock(m_lock);
        for (std::function<void(AudioBackend&)>& work : m_aWaiting) {
            work(*device);
        }
        m_aWaiting.clear();
        m_pDevice = std::move(device);
        m_opened.notify_all();
        SDL_TLSCleanup(); // SDL's error text of this thread: SDL frees it only for threads of its own
    }

    mutable std::mutex                              m_lock;     // guards the two below
    std::unique_ptr<AudioBackend>                   m_pDevice;  // null until open: then sdl_mixer or silent
    std::vector<std::function<void(AudioBackend&)>> m_aWaiting; // the game's calls before that, in order
    std::condition_variable                         m_opened;
    std::thread                                     m_opener; // last: starts once the rest is there
};

} // namespace

std::unique_ptr<AudioBackend> makeOpeningAudioBackend() {
#if defined(__EMSCRIPTEN__)
    return makeAudioBackend(false); // a page has no threads to open it on
#else
    return std::make_unique<OpeningAudio>();
#endif
}

std::unique_ptr<AudioBackend> makeAudioBackend(bool forceSilent) {
    if (forceSilent) {
        return makeSilentAudioBackend();
    }
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGI(TAG, "no sound device (%s): the game plays silent", SDL_GetError());
        return makeSilentAudioBackend();
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENG_LOGI(TAG, "no sound device (%s): the game plays silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return makeSilentAudioBackend();
    }
    return std::make_unique<MixerAudio>();
}

} // namespace eng
