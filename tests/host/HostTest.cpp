// The built host as a subprocess: scripted screenshots, the frame cap and quit, replays that
// repeat exactly, and bad flags or script lines that exit 2 naming the problem with nothing
// written.

#include "tests/host/HostFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the host from outside: a test writes a script into m_dir, passes an argument list to
// run(), then judges the Result's status, out and err together with the files left on disk.
// headless() builds the argument list for scripted runs; tests about the window or the bare
// command line pass their own. Launches within one test share m_dir, so a test that compares
// launches first clears what the earlier one left. The last test also changes this process's
// DISPLAY and puts it back before judging the result.
class HostTest : public HostRun {};

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& path) {
    const std::string bytes = readAll(path);
    // Width and height end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // then two 4-byte numbers. A shorter or foreign file yields 0 by 0, which fails the caller's
    // size comparison instead of reading past the end.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        return {0, 0};
    }
    // PNG stores numbers with the high byte first. The unsigned char cast stops bytes above 127
    // from turning negative: 480 is stored as 00 00 01 E0, giving 256 + 224.
    auto be32 = [&](size_t at) {
        return int((unsigned char)bytes[at]) << 24 | int((unsigned char)bytes[at + 1]) << 16 |
               int((unsigned char)bytes[at + 2]) << 8 | int((unsigned char)bytes[at + 3]);
    };
    return {be32(16), be32(20)};
}

TEST_F(HostTest, AScriptWritesExactlyTheShotsItAsksFor) {
    const fs::path script = writeScript("shots.script", "# three frames worth keeping\n"
                                                        "at 0 shot first.png\n"
                                                        "at 5 tap 240 400   # a tap\n"
                                                        "at 8 swipe 240 100 250 600 6\n"
                                                        "at 12 dt 0.1\n"
                                                        "at 12 shot slow-frame.png\n"
                                                        "at 30 key back\n"
                                                        "at 30 shot with_back.png\n"
                                                        "at 40 shot never.png\n");
    const Result   result = run(headless(script, {"--frames", "35"}));
    ASSERT_EQ(result.status, 0) << result.err;
    // Comparing whole sets catches an extra picture as well as a missing one.
    std::set<std::string> shots;
    for (const auto& entry : fs::directory_iterator(m_dir / "shots")) {
        shots.insert(entry.path().filename().string());
        EXPECT_EQ(pngSize(entry.path()), (std::pair{480, 800})) << entry.path();
    }
    EXPECT_EQ(shots, (std::set<std::string>{"first.png", "slow-frame.png", "with_back.png"}))
        << "the back key ends the game after its frame; frame 40 is past the --frames cap anyway";
}

TEST_F(HostTest, QuitEndsAfterItsFrameAndTheDefaultHeadlessRunIsTenSeconds) {
    // Frames count from 0, so quitting at frame 20 makes 21 frames. The shot listed after quit in
    // that same frame is still expected; the one at frame 21 is not.
    const fs::path quits =
        writeScript("quit.script", "at 20 quit\nat 20 shot last.png\nat 21 shot late.png\n");
    Result result = run(headless(quits, {"--log", "info"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("21 frames"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "last.png"));
    EXPECT_FALSE(fs::exists(m_dir / "shots" / "late.png"));

    // Without this, the first run's pictures would still be there and the final check for a
    // missing folder would fail.
    fs::remove_all(m_dir / "shots");
    const fs::path empty = writeScript("empty.script", "# nothing\n");
    // No frame cap and no quit, so the default length applies: 600 frames over ten seconds is 60 a
    // second.
    result = run(headless(empty, {"--log", "info"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("600 frames"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(m_dir / "shots")) << "no shot, no folder";
}

TEST_F(HostTest, TheSameClockScriptAndSettingsGiveTheSameFrames) {
    const fs::path script =
        writeScript("replay.script", "at 30 tap 240 250\nat 60 swipe 240 140 250 520 12\n"
                                     "at 90 shot a.png\nat 150 shot b.png\nat 151 quit\n");
    std::string first[2];
    for (int run_ = 0; run_ < 2; ++run_) {
        // Both passes must begin alike; settings saved by the first could otherwise change what
        // the second draws.
        fs::remove_all(m_dir / "shots");
        fs::remove(m_dir / "settings.xml");
        const Result result = run(headless(script, {"--clock", "1700000000"}));
        ASSERT_EQ(result.status, 0) << result.err;
        first[run_] = readAll(m_dir / "shots" / "a.png") + readAll(m_dir / "shots" / "b.png");
    }
    // Two empty strings would compare equal, so the match below means something only if pictures
    // were read.
    EXPECT_FALSE(first[0].empty());
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the raw bytes of
    // the pictures.
    EXPECT_TRUE(first[0] == first[1]) << "two replays drew different frames";
}

TEST_F(HostTest, BadFlagsExitTwoNamingTheFlagAndWriteNothing) {
    // The script is valid and asks for a picture, so a run that began despite the bad flag could
    // leave x.png behind.
    const fs::path good = writeScript("good.script", "at 1 shot x.png\n");
    // A plain file where the --shots case needs a folder; it is also the one name written() may
    // report below.
    std::ofstream(m_dir / "afile") << "x";
    // named is a fragment the error must contain. In the second --bogus case the bracket must
    // follow the option's name directly, so the text after the equals sign cannot stand there.
    struct Case {
        std::vector<std::string> args;
        const char*              named;
    } cases[] = {
        {{"--headless", "--bogus"}, "unknown option --bogus"},
        {{"--headless", "--bogus=0123456789ABCDEF0123456789ABCDEF"}, "unknown option --bogus ("},
        {{"--headless", "--frames"}, "--frames"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--frames", "-3"}, "--frames"},
        {{"--headless", "--log", "chatty"}, "--log"},
        {{"--headless", "--clock", "soon"}, "--clock"},
        {{"--headless", "--assets", "/nonexistent/assets"}, "--assets"},
        {{"--headless", "--shots", "afile"}, "--shots"},
        {{"--headless", "--script", "missing.script"}, "missing.script"},
        {{"--headless", "stray"}, "argument 2"},
        {{"--headless=yes"}, "--headless"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Added at the end so that stray remains argument 2. It also means the bare --frames case
        // is followed by --settings, not by the end of the command line.
        args.insert(args.end(), {"--settings", (m_dir / "settings.xml").string()});
        // A case that names its own script keeps it; a second --script would blur which one the
        // error is about.
        if (std::find(args.begin(), args.end(), "--script") == args.end()) {
            args.insert(args.end(), {"--script", good.string(), "--shots", (m_dir / "shots").string()});
        }
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result result = run(args);
        EXPECT_EQ(result.status, 2);
        // One newline means one line of error, with no usage text or second complaint after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_EQ(written(), std::set<std::string>{"afile"});
    }
}

TEST_F(HostTest, BadScriptLinesExitTwoWithFileAndLineAndWriteNothing) {
    const char* lines[] = {
        "at 1 jump 10 10",              // unknown command
        "tap 10 10",                    // no 'at'
        "at -1 tap 10 10",              // negative frame
        "at 1 tap 10",                  // a coordinate missing
        "at 1 tap 10 10 10",            // one too many
        "at 1 tap ten 10",              // not a number
        "at 1 tap 481 10",              // outside the design space
        "at 1 down 10 -1",              // a touch begins on the picture
        "at 1 up 4321 10",              // beyond the reach of a touch that left it
        "at 1 swipe 1 1 2 -6401 5",     // its end too
        "at 1 swipe 1 1 2 2 0",         // swipe over no frames
        "at 1 swipe 1 1 2 2 99999999",  // a step for each of its frames: gigabytes
        "at 1 key home",                // unknown key
        "at 1 shot ../escape.png",      // not a plain name
        "at 1 shot sub/x.png",          // not a plain name
        "at 1 shot picture.jpg",        // not a PNG
        "at 1 dt 0",                    // no time step
        "at 1 dt 11",                   // absurd time step
        "at 1 quit now",                // quit takes nothing
        "at 1 surface-ready 480",       // a side missing
        "at 1 surface-ready 0 800",     // no surface
        "at 1 surface-ready 480 99999", // absurd surface
        "at 1 surface-ready -480 800",  // not a size
        "at 1 surface-lost now",        // takes nothing
        "at 1 low-memory 5",            // takes nothing
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The bad line comes third, after a comment that still counts as a line and a valid shot
        // at frame 0. If frames played before the whole script was checked, ok.png would appear.
        const fs::path script =
            writeScript("bad.script", std::string("# fine\nat 0 shot ok.png\n") + line + "\n");
        const Result result = run(headless(script));
        EXPECT_EQ(result.status, 2);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(result.err.rfind("tumblepaw: " + script.string() + ":3: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(written().empty()) << *written().begin();
    }
    // A time step needs the virtual clock of a headless run; a name may be shot only once.
    const fs::path dt = writeScript("dt.script", "at 1 dt 0.1\n");
    // Built by hand because this run must lack --headless.
    Result         result = run({"--script", dt.string(), "--settings", (m_dir / "s.xml").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(":1: 'dt' needs --headless"), std::string::npos) << result.err;
    const fs::path twice = writeScript("twice.script", "at 1 shot a.png\nat 2 shot a.png\n");
    result = run(headless(twice));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(":2: "), std::string::npos) << result.err;
    EXPECT_TRUE(written().empty());
}

TEST_F(HostTest, HelpVersionAndAWindowWithoutADisplay) {
    Result result = run({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "tumblepaw 0.1.0\n");
    result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* flag : {"--headless", "--frames", "--script", "--shots", "--settings", "--assets",
                             "--clock", "--log", "600 frames", "at F swipe X1 Y1 X2 Y2 FRAMES"}) {
        EXPECT_NE(result.out.find(flag), std::string::npos) << flag;
    }
    EXPECT_NE(result.out.find("the run exits with status 1"), std::string::npos) << "failed outputs";
    result = run({"--frames", "3", "--settings", (m_dir / "s.xml").string()}, true);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(m_dir / "s.xml"));

    // A display that is named but cannot be opened: named, with SDL's reason, in one line.
    int number = 7391;
    // Looks for a display number with no X11 socket: if X7391 exists, 7392 is tried next.
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const char*       saved = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards saved only tells
    // whether DISPLAY was set, so an empty value is restored as empty and an absent one as absent.
    const std::string previous = saved ? saved : "";
    setenv("DISPLAY", display.c_str(), 1);
    // A driver forced here, such as SDL's dummy one, could start without opening the display.
    unsetenv("SDL_VIDEODRIVER");
    result = run({"--frames", "3", "--settings", (m_dir / "s.xml").string()});
    saved ? setenv("DISPLAY", previous.c_str(), 1) : unsetenv("DISPLAY");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("tumblepaw: cannot open the display DISPLAY=" + display + " (", 0), 0u)
        << result.err;
    // The error should concern the display that was tried, not suggest that a variable is missing.
    for (const char* misleading : {"XDG_RUNTIME_DIR", "set DISPLAY"})
        EXPECT_EQ(result.err.find(misleading), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(m_dir / "s.xml"));
}

} // namespace
