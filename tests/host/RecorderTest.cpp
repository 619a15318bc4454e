// What a window saw, written by the recorder, reads back as the script that replays it: the
// surface lost and ready again at the window's size, and the system's low memory, at their frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/Recorder.h"
#include "host/Script.h"

namespace {

// Takes one recorder through open, three inputs, a frame delta and finish, then parses the file it
// wrote and checks the resulting steps by position, so their order is tested as well as their
// contents.
TEST(RecorderTest, TheSurfaceAndLowMemoryReadBackAsTheirScriptLines) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "tp_recorder_test.script";
    // A failed ASSERT returns before the removal at the end, so a file from an earlier run may
    // still be here.
    std::filesystem::remove(path);
    host::Recorder recorder;
    std::string    error;
    ASSERT_TRUE(recorder.open(path.string(), 1767225600, 0, error)) << error;
    eng::WindowInput input;
    input.kind = eng::WindowInput::Kind::SurfaceLost;
    recorder.input(5, input);
    input.kind = eng::WindowInput::Kind::SurfaceReady;
    input.width = 700;
    input.height = 1000;
    // Same frame as the loss: only the order of the calls tells that the surface went before it
    // came back.
    recorder.input(5, input);
    input.kind = eng::WindowInput::Kind::LowMemory;
    recorder.input(9, input);
    recorder.delta(9, 1.0 / 60.0);
    ASSERT_TRUE(recorder.finish(10, error)) << error;

    std::ifstream      in(path);
    std::ostringstream text;
    text << in.rdbuf();
    host::Script script;
    ASSERT_TRUE(host::parseScript(text.str(), "recording", true, script, error)) << error << "\n"
                                                                                 << text.str();
    using Kind = host::Step::Kind;
    // Three inputs and the delta give four steps; the expected throws and the quit follow without
    // a call of their own here. Stops on a mismatch, since the lines below index up to 5.
    ASSERT_EQ(script.steps.size(), 6u) << text.str();
    EXPECT_EQ(script.steps[0].kind, Kind::SurfaceLost);
    EXPECT_EQ(script.steps[0].frame, 5);
    EXPECT_EQ(script.steps[1].kind, Kind::SurfaceReady);
    EXPECT_EQ(script.steps[1].surfaceWidth, 700);
    EXPECT_EQ(script.steps[1].surfaceHeight, 1000);
    EXPECT_EQ(script.steps[2].kind, Kind::LowMemory);
    EXPECT_EQ(script.steps[2].frame, 9);
    EXPECT_EQ(script.steps[3].kind, Kind::Delta);
    EXPECT_EQ(script.steps[4].kind, Kind::ExpectThrows); // none booked
    EXPECT_EQ(script.steps[4].count, 0);
    EXPECT_EQ(script.steps[5].kind, Kind::Quit);
    EXPECT_EQ(script.clockStart, 1767225600);
    std::filesystem::remove(path);
}

} // namespace
