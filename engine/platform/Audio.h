#pragma once
// Sound: background music and effects behind one interface, with a real backend (SDL_mixer,
// MP3) and a silent one for machines without a sound device. The front `Audio::shared()` keeps
// a journal of calls that tests read.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual void        playMusic(const std::string& absolutePath, bool loop) = 0;
    virtual void        stopMusic() = 0; // keeps the loaded data
    virtual void        pauseMusic() = 0;
    virtual void        resumeMusic() = 0;
    virtual void        setMusicVolume(float volume) = 0; // 0..1
    virtual void        playEffect(const std::string& absolutePath, bool loop, float pitch, float pan,
                                   float gain) = 0;
    virtual void        setEffectsVolume(float volume) = 0; // 0..1
    // True when the file loads as an effect (asset checks).
    virtual bool canLoad(const std::string& absolutePath) = 0;
    // False for a backend that opens no file (silent): the front then skips finding the file's
    // path for each effect and music.
    virtual bool opensFiles() const { return true; }
    // An effect already decoded elsewhere (a browser decodes off its main thread): `frames` frames
    // of `channels` interleaved samples (-1..1) at `rate` Hz, played for the file from now on, so
    // its first play decodes nothing. False where the backend does not take them, or it already
    // has that file.
    virtual bool takeDecodedEffect(const std::string& /*absolutePath*/, const float* /*samples*/,
                                   int /*frames*/, int /*channels*/, int /*rate*/) {
        return false;
    }
};

// Opens SDL_mixer on the default device; falls back to the silent backend (with a log line)
// when no device opens. `forceSilent` skips the device entirely.
std::unique_ptr<AudioBackend> makeAudioBackend(bool forceSilent);
// The same, opened on a thread of its own while the game goes on starting: what the game asks
// before the device is open plays on it as soon as it is (a window's start is not held up by the
// search for a sound card).
std::unique_ptr<AudioBackend> makeOpeningAudioBackend();
std::unique_ptr<AudioBackend> makeSilentAudioBackend();

struct AudioCall {
    std::string_view op;      // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "setMusicVolume",
                              // "playEffect", "setEffectsVolume" (the literal's own text)
    std::string file;         // as the game passed it (relative to the asset root), or empty
    float       value = 0.0f; // volume, or 1/0 for the loop flag of playMusic/playEffect
};

class Audio {
public:
    static Audio& shared();

    void          setBackend(std::unique_ptr<AudioBackend> backend); // silent until set
    AudioBackend& backend() { return *m_pBackend; }

    // Files are relative to the asset root.
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    // Plays the music asked for last again, as it stands (paused stays paused), when it may not
    // have loaded: its file arrived after it was asked for (a page's assets come in stages).
    void  replayBackgroundMusic();
    float backgroundMusicVolume() const { return m_fMusicVolume; }
    void  playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                     float gain = 1.0f);
    void  setEffectsVolume(float volume);
    // See AudioBackend::takeDecodedEffect; not a call the journal keeps (nothing plays).
    bool takeDecodedEffect(const std::string& file, const float* samples, int frames, int channels, int rate);
    float effectsVolume() const { return m_fEffectsVolume; }

    const std::vector<AudioCall>& journal() const { return m_aJournal; }
    void                          clearJournal() { m_aJournal.clear(); }

private:
    Audio();
    void        record(const char* op, const std::string& file, float value);
    std::string pathFor(const std::string& file) const; // what the backend opens (nothing when silent)

    std::unique_ptr<AudioBackend> m_pBackend;
    std::vector<AudioCall>        m_aJournal;
    std::string                   m_sMusic; // the music asked for last, while it is on
    bool                          m_bMusicLoop = false;
    bool                          m_bMusicPaused = false;
    float                         m_fMusicVolume = 1.0f;
    float                         m_fEffectsVolume = 1.0f;
};

} // namespace eng
