// One golden constant per pure part, the same on every platform the game is built for (native,
// arm64, WebAssembly under node): every track of the grids the track tests use, the rooms'
// decisions over those tracks, the cipher of the saved values, and the settings store's reading
// and writing of its file. A compiler, CPU or C library that computes one bit differently changes
// a digest; the message says which part.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/AES.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "levels/RoomCheck.h"
#include "physics/TrackMaker.h"

namespace {

// FNV-1a, 64 bits, over the bytes of each value in turn.
class Digest {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            m_nHash = (m_nHash ^ p[i]) * 0x100000001b3ull;
    }
    void     add(int32_t v) { bytes(&v, sizeof v); }
    void     add(float v) { bytes(&v, sizeof v); } // the bits, not the value: -0.0 and NaNs count
    void     add(const std::string& s) { add(int32_t(s.size())), bytes(s.data(), s.size()); }
    uint64_t value() const { return m_nHash; }

private:
    uint64_t m_nHash = 0xcbf29ce484222325ull;
};

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Calls `each` with every throw of the track tests' grids: every level, 40 to 141.5 degrees in
// half degrees, both sides, five strengths; then every wind the fan draws times every animal's
// factor over a coarser fan.
template <class F> void EveryThrow(F each) {
    const float aStrengths[] = {0.0f, 0.01f, 1.5f, 5.99f, 11.98f};
    for (int nLevel = 0; nLevel < 3; ++nLevel)
        for (int nHalf = 80; nHalf <= 283; ++nHalf)
            for (const int nDir : {1, -1})
                for (const float fW : aStrengths)
                    each(nLevel, static_cast<float>(nHalf * 0.5 * 3.141592653589793 / 180.0), nDir, fW, 1.0f);
    const float aFactors[] = {1.0f, 0.7f, 1.5f, 2.0f};
    for (int nWhole = 0; nWhole < 6; ++nWhole)
        for (int nHundredths = 0; nHundredths < 100; ++nHundredths) {
            float fSpeed = static_cast<float>(nWhole) + static_cast<float>(nHundredths) / 100.0f;
            if (fSpeed < 0.01f) fSpeed = 0.01f;
            for (const float fFactor : aFactors)
                for (int nLevel = 0; nLevel < 3; ++nLevel)
                    for (int nDeg = 45; nDeg <= 135; nDeg += 9)
                        for (const int nDir : {1, -1})
                            each(nLevel, static_cast<float>(nDeg * 3.141592653589793 / 180.0), nDir, fSpeed,
                                 fFactor);
        }
}

TEST(Digest, TracksAndTheRoomsDecisionsAreTheSameEverywhere) {
    Digest tracks, rooms;
    int    nThrows = 0;
    EveryThrow([&](int nLevel, float fTheta, int nDir, float fSpeed, float fFactor) {
        TrackMaker maker;
        maker.init();
        maker.SetLevel(nLevel);
        maker.SetWindSpeed(nDir, fSpeed);
        maker.setWindFactor(fFactor);
        const bool bAccepted = maker.SetThrowAngle(fTheta);
        tracks.add(int32_t(bAccepted));
        if (!bAccepted) return;
        ++nThrows;
        for (int i = 0; i < 51; ++i) {
            tracks.add(int32_t(maker.m_aTrackX[i]));
            tracks.add(int32_t(maker.m_aTrackY[i]));
            tracks.add(maker.m_aTrackScale[i]);
        }
        // Each room judges every track, for the yellow cat's width and the rat's.
        for (int nRoom = 1; nRoom <= 3; ++nRoom)
            for (const float fWidth : {112.0f, 128.0f}) {
                const ThrowJudgement j = JudgeThrow(nRoom, maker.m_aTrackX, maker.m_aTrackY,
                                                    maker.m_aTrackScale, maker.GetRealFrameNum(), fWidth);
                rooms.add(int32_t(j.outcome));
                rooms.add(int32_t(j.scored));
                rooms.add(int32_t(j.endFrame));
                rooms.add(j.slideY.value_or(-1.0f));
                rooms.add(j.tilt);
                rooms.add(int32_t(j.leftAfterPass));
            }
    });
    EXPECT_EQ(nThrows, 3 * 202 * 2 * 5 + 600 * 4 * 3 * 11 * 2);
    EXPECT_EQ(Hex(tracks.value()), "0x92e1a90a7c7c35ed") << "the tracks";
    EXPECT_EQ(Hex(rooms.value()), "0xefa43ba8304dc4c2") << "the rooms' decisions";
}

// The wind is seeded with the wall clock's second and drawn with the C library's rand(): every
// platform draws glibc's sequence, or the same clock would blow other winds.
TEST(Digest, TheCLibrarysRandomNumbersAreTheSameEverywhere) {
    Digest digest;
    for (const unsigned seed :
         {0u, 1u, 2u, 1767225600u, 1767225699u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        for (int i = 0; i < 40; ++i)
            digest.add(int32_t(std::rand()));
    }
    EXPECT_EQ(Hex(digest.value()), "0xe432fd9e8ed08c20") << "rand()";
}

TEST(Digest, TheCipherOfTheSavedValuesIsTheSameEverywhere) {
    const char*       aKeys[] = {"A0F5F197F5F9A5920C62868743FF72F8", "000102030405060708090A0B0C0D0E0F",
                                 "ffffffffffffffffffffffffffffffff"};
    const std::string aTexts[] = {"",
                                  "0",
                                  "120",
                                  "-70",
                                  "1234567",
                                  "-2147483648",
                                  "black_cat|animal_rat",
                                  "yellow_cat|black_cat|christmas_cat|animal_dog|animal_rat",
                                  "0123456789abcdef",
                                  "\x01\xff\x80 tail"};
    Digest            digest;
    for (const char* key : aKeys) {
        char bytes[16];
        AES::HexStringToBytesV2(key, bytes, 32);
        for (const std::string& text : aTexts) {
            AES               cipher(bytes);
            const std::string hex = cipher.Encryption(text.data(), int(text.size()));
            digest.add(hex);
            AES               decipher(bytes);
            const std::string back = decipher.Decryption(hex.data(), int(hex.size()));
            EXPECT_EQ(back, text) << key;
            digest.add(back);
        }
    }
    EXPECT_EQ(Hex(digest.value()), "0xd3c99afa9813725f") << "the cipher";
}

TEST(Digest, TheSettingsFileReadsAndWritesTheSameEverywhere) {
    eng::setLogLevel(eng::LogLevel::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tp_digest_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Each file is one literal over several lines.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const std::string aFiles[] = {
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n"
        "    <boolean name=\"tumblepaw_sound\" value=\"TRUE\" />\n"
        "    <int name=\"tumblepaw_highscore1\" value=\"-2147483648\" />\n"
        "    <string name=\"tumblepaw_points\">3F&amp;&lt;&#10;</string>\n"
        "    <long name=\"other\" value=\"5\" />\n</map>\n",
        "<map><int name=\"a\" value=\"1\"/><int name=\"a\" value=\"2\"/><string "
        "name=\"s\"><![CDATA[x<y]]></string>"
        "<!-- kept --><set name=\"set\"><string>one</string></set></map>",
        "<map><int name=\"n\" value=\"2147483648\"/><boolean name=\"b\" value=\"yes\"/></map>",
        "not xml at all",
        "",
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    Digest digest;
    int    n = 0;
    for (const std::string& content : aFiles) {
        const std::string path = (folder / ("settings-" + std::to_string(n++) + ".xml")).string();
        {
            std::ofstream out(path, std::ios::binary);
            out << content;
        }
        eng::Settings store;
        store.open(path);
        digest.add(int32_t(store.fileState()));
        for (const char* key : {"tumblepaw_sound", "b"})
            digest.add(int32_t(store.getBool(key, false)));
        for (const char* key : {"tumblepaw_highscore1", "a", "n"})
            digest.add(int32_t(store.getInt(key, 7)));
        for (const char* key : {"tumblepaw_points", "s", "set"})
            digest.add(store.getString(key, "none"));
        store.setString("tumblepaw_points", "A\tB\n\"<&>\"\x01");
        store.setInt("tumblepaw_highscore2", 42);
        store.setBool("tumblepaw_sound", false);
        std::ifstream     in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        digest.add(text.str());
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(Hex(digest.value()), "0x3f8248ec017d4e7e") << "the settings file";
}

} // namespace
