// The audio front records every call with the file as the game passed it; the SDL_mixer
// backend really mixes (checked on SDL's disk driver, which writes the mixed output to a file),
// effects decoded elsewhere included.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <SDL_mixer.h>

#include "engine/platform/Audio.h"
#include "engine/platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// SDL's disk driver writes the mixed output to `out`.
std::unique_ptr<eng::AudioBackend> MixerOnDisk(const fs::path& out) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    return eng::makeAudioBackend(false);
}

// The disk driver runs as fast as it can: read until a sample that `heard` accepts turns up, or
// give up after far more output than an effect lasts.
template <class Heard> bool HeardOnDisk(const fs::path& out, Heard heard) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ifstream      in(out, std::ios::binary);
        std::vector<short> samples(1 << 16);
        while (in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2)) ||
               in.gcount()) {
            for (size_t i = 0; i < size_t(in.gcount()) / 2; ++i)
                if (heard(samples[i])) return true;
        }
    }
    return false;
}

// Tests the shared audio object and the real mixer separately. The first test puts a silent
// backend behind the shared object, makes one call of each kind and compares the journal with a
// list. The second makes a backend of its own, points SDL's disk driver at a temporary file
// through the environment, and searches that file for sound after playing an effect. The
// environment has to be set before that backend exists, because SDL picks its driver when audio is
// opened.
TEST(AudioTest, TheJournalKeepsEveryCallInOrder) {
    eng::Audio& audio = eng::Audio::shared();
    audio.setBackend(eng::makeSilentAudioBackend());
    // The object is shared by the whole process, so entries from earlier calls must go before the
    // journal is compared by position.
    audio.clearJournal();
    audio.playBackgroundMusic("sound/menu_music.mp3", true);
    audio.setBackgroundMusicVolume(2.0f);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.playEffect("sound/btn_click.mp3");
    audio.setEffectsVolume(0.5f);
    audio.stopBackgroundMusic();
    // The volume of 2.0 is expected as 1.0, so the journal holds the clamped value and not the
    // argument.
    const std::vector<eng::AudioCall> expected = {{"playMusic", "sound/menu_music.mp3", 1.0f},
                                                  {"setMusicVolume", "", 1.0f},
                                                  {"pauseMusic", "", 0.0f},
                                                  {"resumeMusic", "", 0.0f},
                                                  {"playEffect", "sound/btn_click.mp3", 0.0f},
                                                  {"setEffectsVolume", "", 0.5f},
                                                  {"stopMusic", "", 0.0f}};
    // A fatal check, because the loop below indexes the journal by the expected size.
    ASSERT_EQ(audio.journal().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio.journal()[i].op, expected[i].op) << i;
        EXPECT_EQ(audio.journal()[i].file, expected[i].file) << i;
        EXPECT_EQ(audio.journal()[i].value, expected[i].value) << i;
    }
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f) << "volumes are clamped to 0..1";
    EXPECT_EQ(audio.effectsVolume(), 0.5f);
}

TEST(AudioTest, TheMixerBackendMixesAnEffectAndRefusesADamagedFile) {
    const fs::path                     out = fs::path(::testing::TempDir()) / "tp_audio_disk.raw";
    std::unique_ptr<eng::AudioBackend> backend = MixerOnDisk(out);
    ASSERT_STREQ(backend->name(), "sdl_mixer");

    const std::string click = std::string(TP_ASSET_ROOT) + "/sound/btn_click.mp3";
    EXPECT_TRUE(backend->canLoad(click));
    const fs::path damaged = fs::path(::testing::TempDir()) / "tp_audio_damaged.mp3";
    std::ofstream(damaged) << "ID3 not really an mp3";
    EXPECT_FALSE(backend->canLoad(damaged.string()));
    EXPECT_FALSE(backend->canLoad("/nonexistent/x.mp3"));

    backend->playEffect(click, false, 1.0f, 0.0f, 1.0f);
    const bool heard = HeardOnDisk(out, [](short sample) { return sample != 0; });
    backend.reset();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(heard) << "the click never reached the mixed output";
    fs::remove(out);
    fs::remove(damaged);
}

// A browser decodes a page's effects off its main thread: handed over as samples (here a mono
// square wave at another rate than the device's), the effect plays from them where its file does
// not even exist, and only once per file; the front takes none where nothing opens files.
TEST(AudioTest, AnEffectDecodedElsewherePlaysFromItsSamples) {
    const fs::path                     out = fs::path(::testing::TempDir()) / "tp_audio_decoded.raw";
    std::unique_ptr<eng::AudioBackend> backend = MixerOnDisk(out);
    ASSERT_STREQ(backend->name(), "sdl_mixer");
    std::vector<float> wave(22050);
    for (size_t i = 0; i < wave.size(); ++i) {
        wave[i] = (i / 50) % 2 ? 0.5f : -0.5f;
    }
    const std::string file = "/nonexistent/decoded.mp3";
    EXPECT_TRUE(backend->takeDecodedEffect(file, wave.data(), int(wave.size()), 1, 22050));
    EXPECT_FALSE(backend->takeDecodedEffect(file, wave.data(), int(wave.size()), 1, 22050)) << "once";
    EXPECT_TRUE(backend->canLoad(file)) << "loaded without its file";
    backend->playEffect(file, false, 1.0f, 0.0f, 1.0f);
    // about half the full scale, where silence is 0
    const bool heard = HeardOnDisk(out, [](short sample) { return sample > 8000; });
    backend.reset();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(heard) << "the decoded effect never reached the mixed output";
    fs::remove(out);

    eng::Audio& audio = eng::Audio::shared();
    audio.setBackend(eng::makeSilentAudioBackend());
    EXPECT_FALSE(audio.takeDecodedEffect("sound/btn_click.mp3", wave.data(), int(wave.size()), 1, 22050));
}

// A page's music comes after the screen that asked for it: played again once its file is there, it
// plays, and stays paused when it was paused; music that was stopped stays off.
TEST(AudioTest, MusicWhoseFileCameLatePlaysWhenReplayed) {
    const fs::path root = fs::path(::testing::TempDir()) / "tp_audio_late";
    fs::remove_all(root);
    fs::create_directories(root / "sound");
    eng::FileSystem&  files = eng::FileSystem::shared();
    const std::string assets = files.assetRoot();
    files.setAssetRoot(root.string());
    eng::Audio& audio = eng::Audio::shared();
    audio.setBackend(MixerOnDisk(root / "out.raw"));

    audio.playBackgroundMusic("sound/menu_music.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "no file yet";
    fs::copy_file(std::string(TP_ASSET_ROOT) + "/sound/menu_music.mp3", root / "sound/menu_music.mp3");
    audio.replayBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    audio.pauseBackgroundMusic();
    audio.replayBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1) << "paused stays paused";

    audio.stopBackgroundMusic();
    audio.replayBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "stopped stays off";

    audio.setBackend(eng::makeSilentAudioBackend());
    files.setAssetRoot(assets);
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(root);
}

} // namespace
