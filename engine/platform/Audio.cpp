/*
 * Passes the game's sound calls on to one exchangeable backend. A play, stop, pause, resume or
 * volume call first goes into the journal, then updates any remembered music or volume, and only
 * then reaches the backend. From that state setBackend() and replayBackgroundMusic() bring a
 * backend up to date without a journal entry.
 */
#include "engine/platform/Audio.h"

#include "engine/platform/FileSystem.h"

namespace eng {

Audio& Audio::shared() {
    static Audio* s_pShared = new Audio();
    return *s_pShared;
}

Audio::Audio() : m_pBackend(makeSilentAudioBackend()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null means the silent backend, so the other methods use m_pBackend without a check. Only the
    // volumes carry over here; the music needs replayBackgroundMusic().
    m_pBackend = backend ? std::move(backend) : makeSilentAudioBackend();
    m_pBackend->setMusicVolume(m_fMusicVolume);
    m_pBackend->setEffectsVolume(m_fEffectsVolume);
}

void Audio::record(const char* op, const std::string& file, float value) {
    // Bounded for long interactive runs: tests clear the journal long before this.
    if (m_aJournal.size() >= 8192) {
        // Drops the older half: 8192 entries become 4096, then 4097 with the new one, so an index
        // taken earlier no longer fits.
        m_aJournal.erase(m_aJournal.begin(), m_aJournal.begin() + 4096);
    }
    m_aJournal.push_back({op, file, value});
}

std::string Audio::pathFor(const std::string& file) const {
    return m_pBackend->opensFiles() ? FileSystem::shared().fullPath(file) : std::string();
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    record("playMusic", file, loop ? 1.0f : 0.0f);
    m_sMusic = file;
    m_bMusicLoop = loop;
    m_bMusicPaused = false;
    m_pBackend->playMusic(pathFor(file), loop);
}

void Audio::stopBackgroundMusic() {
    record("stopMusic", {}, 0.0f);
    m_sMusic.clear();
    m_pBackend->stopMusic();
}

bool Audio::takeDecodedEffect(const std::string& file, const float* samples, int frames, int channels,
                              int rate) {
    if (!m_pBackend->opensFiles() || !samples || frames <= 0 || channels <= 0 || rate <= 0) {
        return false;
    }
    // The path comes from pathFor(), as in playEffect(), so both name the file alike to the
    // backend.
    return m_pBackend->takeDecodedEffect(pathFor(file), samples, frames, channels, rate);
}

void Audio::replayBackgroundMusic() {
    if (m_sMusic.empty()) {
        return;
    }
    m_pBackend->playMusic(pathFor(m_sMusic), m_bMusicLoop);
    // Repeated after the play, so music the game had paused does not start sounding.
    if (m_bMusicPaused) {
        m_pBackend->pauseMusic();
    }
}

void Audio::pauseBackgroundMusic() {
    record("pauseMusic", {}, 0.0f);
    m_bMusicPaused = true;
    m_pBackend->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    record("resumeMusic", {}, 0.0f);
    m_bMusicPaused = false;
    m_pBackend->resumeMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    // Clamped before it is recorded: 1.5 is journalled, remembered and passed on as 1.0.
    volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    record("setMusicVolume", {}, volume);
    m_fMusicVolume = volume;
    m_pBackend->setMusicVolume(volume);
}

void Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    record("playEffect", file, loop ? 1.0f : 0.0f);
    m_pBackend->playEffect(pathFor(file), loop, pitch, pan, gain);
}

void Audio::setEffectsVolume(float volume) {
    volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    record("setEffectsVolume", {}, volume);
    m_fEffectsVolume = volume;
    m_pBackend->setEffectsVolume(volume);
}

} // namespace eng
