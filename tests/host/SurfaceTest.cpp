// The surface and memory as a phone hands them over, through the headless host: the demo played
// with its surface lost and made again, at its own size and at another (letterboxed, touches
// through the bars), or with the memory running low, before each of its screenshots, shows every
// screen (menu, information, level select, the three rooms, the shop and its popups) in the same
// pixels and calls the Java part alike. No frame is drawn while the surface is away.

#include <regex>
#include <set>

#include "tests/host/HostFixture.h"

namespace {

struct Variant;

class SurfaceTest : public HostRun {
protected:
    void compare(const Variant& variant);

    // The demo's shot frames, in order.
    static std::vector<std::pair<int, std::string>> shots(const std::string& demo) {
        std::vector<std::pair<int, std::string>> found;
        const std::regex                         shot(R"(^at ([0-9]+) shot ([^ ]+\.png))");
        std::istringstream                       lines(demo);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, shot)) found.emplace_back(std::stoi(m[1]), m[2]);
        }
        return found;
    }

    // Plays `script` headless on a fresh store into the folder NAME/ and the journal NAME.jsonl.
    void play(const std::string& name, const std::string& script, std::vector<std::string> more = {}) {
        const fs::path path = writeScript(name + ".script", script);
        fs::remove(m_dir / "settings.xml");
        std::vector<std::string> args = {"--headless",
                                         "--script",
                                         path.string(),
                                         "--shots",
                                         (m_dir / name).string(),
                                         "--settings",
                                         (m_dir / "settings.xml").string(),
                                         "--assets",
                                         TP_ASSET_ROOT,
                                         "--clock",
                                         "1767225600",
                                         "--device-key",
                                         "000102030405060708090A0B0C0D0E0F",
                                         "--events",
                                         (m_dir / (name + ".jsonl")).string()};
        args.insert(args.end(), more.begin(), more.end());
        const Result result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "") << "nothing failed to come back";
    }
};

// What a variant of the demo adds at its start, and before each shot at frame F (the shot before
// it was at frame P - 1); it plays until `last` (-1: to the end).
struct Variant {
    const char* name;
    const char* start;
    std::string (*before)(int p, int f);
    int last = -1;
};

std::string at(int frame, const std::string& line) {
    return "at " + std::to_string(frame) + " " + line + "\n";
}

void SurfaceTest::compare(const Variant& variant) {
    SCOPED_TRACE(variant.name);
    const std::string demo = readAll(fs::path(TP_SOURCE_ROOT) / "host/demo.script");
    const auto        frames = shots(demo);
    ASSERT_GT(frames.size(), 30u);
    if (!fs::exists(m_dir / "plain.jsonl")) {
        ASSERT_NO_FATAL_FAILURE(play("plain", demo));
    }
    std::string script = demo + "\n" + variant.start;
    int         previous = 0, compared = 0;
    for (const auto& [frame, name] : frames) {
        if (variant.last >= 0 && frame > variant.last) break;
        script += variant.before(previous, frame);
        previous = frame + 1;
    }
    if (variant.last >= 0) script += at(variant.last, "quit");
    ASSERT_NO_FATAL_FAILURE(play(variant.name, script));
    for (const auto& [frame, name] : frames) {
        if (variant.last >= 0 && frame > variant.last) break;
        const std::string plain = readAll(m_dir / "plain" / name);
        ASSERT_FALSE(plain.empty()) << name;
        EXPECT_TRUE(plain == readAll(m_dir / variant.name / name)) << name << " at frame " << frame;
        ++compared;
    }
    EXPECT_GT(compared, 8);
    // The same calls to the Java part, up to where the variant stopped.
    const std::string journal = readAll(m_dir / (std::string(variant.name) + ".jsonl"));
    EXPECT_FALSE(journal.empty());
    EXPECT_EQ(readAll(m_dir / "plain.jsonl").substr(0, journal.size()), journal);
}

TEST_F(SurfaceTest, EveryScreenLooksTheSameAfterTheSurfaceCameBack) {
    compare({"same-size", "",
             [](int p, int f) { return at((p + f) / 2, "surface-lost") + at(f, "surface-ready 480 800"); }});
    // A surface of another shape, the game's own size just for each shot: every touch between
    // went through the bars. Up to the first room's throws (a scaled software frame is slow).
    compare({"letterboxed", "at 0 surface-ready 300 700\n",
             [](int, int f) { return at(f, "surface-ready 480 800") + at(f + 1, "surface-ready 300 700"); },
             1000});
}

TEST_F(SurfaceTest, LowMemoryOnEveryScreenChangesNoPicture) {
    compare(
        {"low-memory", "", [](int p, int f) { return at((p + f) / 2, "low-memory") + at(f, "low-memory"); }});
}

TEST_F(SurfaceTest, NoFrameIsDrawnWhileTheSurfaceIsAway) {
    // The fan turns every tick: frames that differ are frames that were drawn.
    ASSERT_NO_FATAL_FAILURE(play("away",
                                 "at 20 shot before.png\n"
                                 "at 21 surface-lost\n"
                                 "at 40 shot away-a.png\n"
                                 "at 80 shot away-b.png\n"
                                 "at 100 surface-ready 480 800\n"
                                 "at 100 shot back.png\n"
                                 "at 101 quit\n",
                                 {"--level", "1"}));
    const auto shot = [&](const char* name) { return readAll(m_dir / "away" / name); };
    ASSERT_FALSE(shot("before.png").empty());
    EXPECT_EQ(shot("before.png"), shot("away-a.png")) << "the last frame drawn stays";
    EXPECT_EQ(shot("away-a.png"), shot("away-b.png"));
    EXPECT_NE(shot("away-b.png"), shot("back.png")) << "the game ran on meanwhile";
}

} // namespace
