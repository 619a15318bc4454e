// The level designer's tool run as a program: its lines for a known throw, its exit statuses, the
// pictures it writes, and its judgements, which must be the rooms' own.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Catalog.h"
#include "levels/RoomCheck.h"
#include "physics/TrackMaker.h"

namespace fs = std::filesystem;

namespace {

// nStatus keeps -1 when the tool did not exit by itself, for example when a signal ended it. No
// test expects -1, so a crash fails whichever status was asked for.
struct ToolRun {
    int         nStatus = -1;
    std::string strOut, strErr;
};

// Takes over the descriptor and closes it. A failed open arrives here as -1: read then fails at
// once and the text stays empty, so the caller's comparison of the output reports it.
std::string ReadAll(int nFd) {
    std::string strText;
    char        aBuffer[4096];
    // One read may give fewer bytes than asked for, so the loop goes on until 0 (end of file) or a
    // negative value (error).
    for (ssize_t n; (n = read(nFd, aBuffer, sizeof aBuffer)) > 0;)
        strText.append(aBuffer, static_cast<size_t>(n));
    close(nFd);
    return strText;
}

// A fresh folder for one test, removed again when the test ends (also after a failed assertion).
struct ScratchDir {
    // The process id in the name keeps test programs that run side by side apart. Within one
    // process two live objects must not share a name, since the second would empty the first one's
    // folder; RunTool keeps "tool_run" for itself.
    fs::path path;
    explicit ScratchDir(const char* szName)
        : path(fs::path(testing::TempDir()) / (std::string(szName) + "_" + std::to_string(getpid()))) {
        // A killed run can leave its folder behind and a later process can get the same id, so the
        // folder is emptied before use.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        // The overload with an error code is used because a filesystem_error thrown from a
        // destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(path, error);
    }
    // A copy would remove the folder in its destructor while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Runs the tool without a shell; stdout and stderr go to files so that neither pipe can fill up.
ToolRun RunTool(const std::vector<std::string>& aArgs) {
    // Lives until the function returns, so both output files are read into the result before the
    // folder goes.
    const ScratchDir   scratch("tool_run");
    const fs::path&    dir = scratch.path;
    const std::string  strOut = (dir / "out").string(), strErr = (dir / "err").string();
    std::vector<char*> aArgv;
    std::string        strTool = TP_TRACK_TOOL;
    aArgv.push_back(strTool.data());
    // execv wants writable char pointers, so the arguments are copied. The vector must not grow
    // once the pointers are taken: a short string may keep its characters inside the object, and
    // moving it would leave aArgv pointing at freed memory.
    std::vector<std::string> aCopies = aArgs;
    for (std::string& strArg : aCopies)
        aArgv.push_back(strArg.data());
    // execv finds the end of the list by this null pointer.
    aArgv.push_back(nullptr);

    // Everything that allocates is done before the fork, so the child has only to open two files,
    // redirect, and start the tool.
    const pid_t nPid = fork();
    if (nPid == 0) {
        const int nOut = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nErr = open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(nOut, 1);
        dup2(nErr, 2);
        execv(aArgv[0], aArgv.data());
        // Reached only when execv fails. _exit skips destructors and the flushing of buffers
        // copied from the parent, so the child neither removes the scratch folder nor prints test
        // output twice. 127 is none of the statuses the tests expect (0, 2 and 3).
        _exit(127);
    }
    ToolRun run;
    int     nWait = 0;
    // The files are read only after the tool has ended; earlier they could be incomplete.
    waitpid(nPid, &nWait, 0);
    // WEXITSTATUS has a meaning only for a process that exited normally, hence the test before it.
    run.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
    run.strOut = ReadAll(open(strOut.c_str(), O_RDONLY));
    run.strErr = ReadAll(open(strErr.c_str(), O_RDONLY));
    return run;
}

// Splits at newlines. "a\nb\n" gives two lines, not three, and an empty text gives none, so the
// line counts in the tests do not include the end of the last line.
std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> aLines;
    std::istringstream       stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
        aLines.push_back(strLine);
    return aLines;
}

// Width and height from the IHDR chunk, or (0, 0) when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    std::ifstream        file(path, std::ios::binary);
    // 24 bytes reach just past the size: 8 of signature, 4 of chunk length, 4 of chunk type, then
    // 4 each for width and height.
    std::vector<uint8_t> aHead(24);
    file.read(reinterpret_cast<char*>(aHead.data()), 24);
    const uint8_t aSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A missing file or one shorter than 24 bytes leaves the stream in a failed state, so it also
    // gives (0, 0).
    if (!file || !std::equal(aSignature, aSignature + 8, aHead.begin())) return {0, 0};
    // PNG numbers are stored with the high byte first. The casts come before the shifts because a
    // byte of 128 or more, promoted to int, would not fit after a shift by 24. The bytes 00 00 01
    // E0 give 256 + 224 = 480.
    auto be32 = [&](size_t n) {
        return uint32_t(aHead[n]) << 24 | uint32_t(aHead[n + 1]) << 16 | uint32_t(aHead[n + 2]) << 8 |
               aHead[n + 3];
    };
    return {be32(16), be32(20)};
}

// Checks the output twice: against fixed lines, which catch a change in the calculator itself, and
// against a calculator run in this process, which catches a tool that feeds or prints it
// differently.
TEST(TrackTool, PrintsTheLevel3ExampleThrow) {
    const ToolRun run = RunTool({"--level", "3", "--angle", "1.4", "--dir", "+1", "--strength", "1.5"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    const std::vector<std::string> aLines = Lines(run.strOut);
    // One header and the 51 frames 0 to 50. It is an ASSERT because the indexes below would
    // otherwise run past the end.
    ASSERT_EQ(aLines.size(), 52u);
    EXPECT_EQ(aLines[0], "frame,x,y,scale");
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the text. Frame n stands at index n + 1, after the header.
    EXPECT_EQ(aLines[1].rfind("0,160,415,1.0000000", 0), 0u);
    EXPECT_EQ(aLines[2].rfind("1,164,390,", 0), 0u);
    EXPECT_EQ(aLines[22].rfind("21,260,131,", 0), 0u);
    EXPECT_EQ(aLines[23], "22,264,131,0.3300005");
    EXPECT_EQ(aLines[41], "40,304,168,0.2766669");
    EXPECT_EQ(aLines[50], "49,357,218,0.2500001");
    EXPECT_EQ(aLines[51], "50,357,218,0.2500001");

    // Every line is the game's own frame.
    TrackMaker maker;
    maker.init();
    // The calculator counts levels from 0, the command line from 1.
    maker.SetLevel(2);
    // Level and wind are set before the angle, and the track arrays are read only once
    // SetThrowAngle has accepted the angle.
    maker.SetWindSpeed(1, 1.5f);
    ASSERT_TRUE(maker.SetThrowAngle(1.4f));
    for (int i = 0; i < 51; ++i) {
        char szLine[64];
        // Seven decimals, as in the tool's own lines, so that the comparison can be of whole
        // strings.
        std::snprintf(szLine, sizeof szLine, "%d,%d,%d,%.7f", i, maker.m_aTrackX[i], maker.m_aTrackY[i],
                      static_cast<double>(maker.m_aTrackScale[i]));
        EXPECT_EQ(aLines[static_cast<size_t>(i) + 1], szLine);
    }
}

TEST(TrackTool, RefusedAngleExitsThree) {
    for (const char* szAngle : {"2.461", "0.69813168"}) {
        const ToolRun run = RunTool({"--level", "1", "--angle", szAngle, "--dir", "-1", "--strength", "2"});
        EXPECT_EQ(run.nStatus, 3) << szAngle;
        EXPECT_EQ(run.strOut, "refused\n") << szAngle;
    }
    // 2.46091413 lies just below 141 degrees (about 2.46091425 rad), so the upper end is tested
    // from both sides. The call also shows that --dir and --strength may be left out.
    const ToolRun run = RunTool({"--level", "1", "--angle", "2.46091413"});
    EXPECT_EQ(run.nStatus, 0) << "the float nearest 141 degrees is thrown";
}

// Each bad call must fail as a whole: status 2, nothing on stdout, one line on stderr naming the
// flag at fault, and no picture.
TEST(TrackTool, BadArgumentsExitTwoWithOneLineAndNoOutput) {
    const ScratchDir  scratch("tool_bad");
    const fs::path&   dir = scratch.path;
    const std::string strPng = (dir / "never.png").string();
    struct Case {
        std::vector<std::string> aArgs;
        const char*              szNamed; // the stderr line must name this
    };
    // The first case is built from LEVEL_COUNT so that it stays one past the last room when rooms
    // are added.
    const Case aCases[] = {
        {{"--level", std::to_string(LEVEL_COUNT + 1), "--angle", "1.5"}, "--level"}, // a room after the last
        {{"--level", "0", "--angle", "1.5"}, "--level"},
        {{"--level", "1x", "--angle", "1.5"}, "--level"},
        {{"--angle", "1.5"}, "--level"},
        {{"--level", "1"}, "--angle"},
        {{"--level", "1", "--angle"}, "--angle"},
        {{"--level", "1", "--angle", "abc"}, "--angle"},
        {{"--level", "1", "--angle", "inf"}, "--angle"},
        {{"--level", "1", "--angle", "1.5", "--dir", "0"}, "--dir"},
        {{"--level", "1", "--angle", "1.5", "--dir", "2"}, "--dir"},
        {{"--level", "1", "--angle", "1.5", "--strength", "-1"}, "--strength"},
        {{"--level", "1", "--angle", "1.5", "--strength", "nan"}, "--strength"},
        {{"--level", "1", "--angle", "1.5", "--strength", "1e9"}, "--strength"},
        {{"--level", "1", "--angles", "1.6:1.5:0.1"}, "--angles"},
        {{"--level", "1", "--angles", "1.5:1.6:0"}, "--angles"},
        {{"--level", "1", "--angles", "1.5:1.6"}, "--angles"},
        {{"--level", "1", "--angle", "1.5", "--angles", "1.5:1.6:0.1"}, "--angles"},
        {{"--level", "1", "--level", "2", "--angle", "1.5"}, "--level"},
        {{"--level", "1", "--angle", "1.5", "--bogus", "1"}, "--bogus"},
        {{"--level", "1", "--angle", "1.5", "--assets", (dir / "missing").string()}, "--assets"},
        {{"--level", "1", "--angle", "1.5", "--png", (dir / "no" / "such" / "dir.png").string()}, "--png"},
    };
    for (const Case& c : aCases) {
        std::vector<std::string> aArgs = c.aArgs;
        // A case without its own --png gets a valid one, so that the test can see that no picture
        // is written before the arguments are refused. A case that has one is left alone, as a
        // second would be a repeated flag. In the case ending in a bare --angle, the added --png
        // lands where the value belongs, and the error must still name --angle.
        const bool               bHasPng = std::find(aArgs.begin(), aArgs.end(), "--png") != aArgs.end();
        if (!bHasPng) {
            aArgs.push_back("--png");
            aArgs.push_back(strPng);
        }
        const ToolRun run = RunTool(aArgs);
        // Adds the arguments to each failure message below, since the loop alone would not show
        // which case failed.
        SCOPED_TRACE(testing::PrintToString(aArgs));
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strOut, "");
        const std::vector<std::string> aErr = Lines(run.strErr);
        // Must hold before aErr[0] is read: with empty stderr there is no such element.
        ASSERT_EQ(aErr.size(), 1u) << run.strErr;
        EXPECT_NE(aErr[0].find(c.szNamed), std::string::npos) << aErr[0];
        EXPECT_FALSE(fs::exists(strPng));
    }
}

// Runs the same throw without and with a picture, then uses the first picture as artwork for a
// second one. The three runs depend on each other in this order.
TEST(TrackTool, PictureIsTheDesignSpaceAndLeavesTheLinesAlone) {
    const ScratchDir               scratch("tool_png");
    const fs::path&                dir = scratch.path;
    const std::vector<std::string> aRun = {"--level", "1", "--angle",    "1.547",
                                           "--dir",   "1", "--strength", "2"};
    const ToolRun                  plain = RunTool(aRun);
    ASSERT_EQ(plain.nStatus, 0);

    // No room pictures in an empty asset folder: a grid, said on stderr.
    fs::create_directories(dir / "empty");
    std::vector<std::string> aArgs = aRun;
    for (const std::string& strArg : {std::string("--png"), (dir / "grid.png").string(),
                                      std::string("--assets"), (dir / "empty").string()})
        aArgs.push_back(strArg);
    const ToolRun grid = RunTool(aArgs);
    ASSERT_EQ(grid.nStatus, 0) << grid.strErr;
    // Asking for a picture must not change a byte of the lines on stdout; the note about the grid
    // goes to stderr alone.
    EXPECT_EQ(grid.strOut, plain.strOut);
    EXPECT_NE(grid.strErr.find("grid"), std::string::npos);
    EXPECT_EQ(PngSize(dir / "grid.png"), std::make_pair(480u, 800u));

    // A level atlas whose background frame is the whole texture: the room is drawn, no grid.
    fs::create_directories(dir / "assets" / "Resource");
    // The grid picture just checked is 480 by 800, the size of the whole room, so it can serve as
    // the texture that the atlas below describes with a single full frame.
    fs::copy_file(dir / "grid.png", dir / "assets" / "Resource" / "play01.png");
    // The stream is a temporary that closes at the end of this statement, so the atlas is complete
    // on disk before the tool reads it.
    std::ofstream(dir / "assets" / "Resource" / "play01.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict><key>play_bg01.png</key><dict>"
           "<key>frame</key><string>{{0,0},{480,800}}</string><key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/><key>sourceSize</key><string>{480,800}</string></dict></dict>\n"
           "<key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>play01.png</string></dict>\n</dict></plist>\n";
    // The fan runs from about 40.1 to 137.5 degrees, inside the accepted range.
    const ToolRun room = RunTool({"--level", "1", "--angles", "0.7:2.4:0.1", "--png",
                                  (dir / "fan.png").string(), "--assets", (dir / "assets").string()});
    ASSERT_EQ(room.nStatus, 0) << room.strErr;
    // Empty stderr is the sign that the room's art was found, since the grid in its place is
    // announced there.
    EXPECT_EQ(room.strErr, "");
    EXPECT_EQ(PngSize(dir / "fan.png"), std::make_pair(480u, 800u));
}

// A refused angle inside a fan is reported in its own block and does not change the exit status,
// unlike a refused angle asked for alone.
TEST(TrackTool, FanWithoutPictureListsEveryAngle) {
    const ToolRun run = RunTool({"--level", "2", "--angles", "0.6:0.8:0.1"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const std::vector<std::string> aLines = Lines(run.strOut);
    // 0.6 rad is 34 degrees: refused; 0.7 and 0.8 are thrown.
    ASSERT_EQ(aLines.size(), 2u + 2u * 53u);
    // The angle is printed as the float in use, with nine significant digits, so 0.6 shows as
    // 0.600000024.
    EXPECT_EQ(aLines[0], "# angle 0.600000024");
    EXPECT_EQ(aLines[1], "refused");
    EXPECT_EQ(aLines[2], "# angle 0.699999988");
    EXPECT_EQ(aLines[3], "frame,x,y,scale");
    EXPECT_EQ(aLines[55], "# angle 0.800000012");
}

// [judge] ------------------------------------------------------------------------------------

// A throw as the tool is asked for it: the float angle, the wind as the calculator receives it.
struct Throw {
    // Counted from 1, as on the command line; Judge subtracts one for the calculator. The wind is
    // split into a direction of -1 or 1 and a strength that is not negative.
    int   nLevel;
    float fAngle;
    int   nDir;
    float fStrength;
};

// Nine significant digits are enough to read the same float back, so the tool and Judge work on
// equal values. The order matters: the sample grid test replaces elements 2 and 3, the angle flag
// and its value.
std::vector<std::string> JudgeArgs(const Throw& t) {
    char szAngle[32], szStrength[32];
    std::snprintf(szAngle, sizeof szAngle, "%.9g", static_cast<double>(t.fAngle));
    std::snprintf(szStrength, sizeof szStrength, "%.9g", static_cast<double>(t.fStrength));
    return {"--level", std::to_string(t.nLevel), "--angle",    szAngle,
            "--dir",   std::to_string(t.nDir),   "--strength", szStrength,
            "--judge"};
}

// The rooms' own decision on the game's own track. False when the calculator refuses the angle.
bool Judge(const Throw& t, float fWidth, ThrowJudgement& judgement) {
    // A new calculator for each throw, so nothing carries over from the one before.
    TrackMaker maker;
    maker.init();
    maker.SetLevel(t.nLevel - 1);
    maker.SetWindSpeed(t.nDir, t.fStrength);
    // On a refusal the judgement is left as the caller passed it in, so the caller must look at
    // the result first.
    if (!maker.SetThrowAngle(t.fAngle)) return false;
    judgement = JudgeThrow(t.nLevel, maker.m_aTrackX, maker.m_aTrackY, maker.m_aTrackScale,
                           maker.GetRealFrameNum(), fWidth);
    return true;
}

// Writes the line the tool is expected to print. Without a slide height the field stays empty but
// keeps its commas, as in "a,1,49,,0", so the columns do not shift.
std::string JudgementLine(const ThrowJudgement& j) {
    char szSlide[32] = "";
    if (j.slideY) std::snprintf(szSlide, sizeof szSlide, "%.7f", static_cast<double>(*j.slideY));
    char szLine[96];
    // %g drops trailing zeros, so a tilt of zero is "0", while the slide height keeps its seven
    // decimals.
    std::snprintf(szLine, sizeof szLine, "%s,%d,%d,%s,%g", ThrowOutcomeName(j.outcome), j.scored ? 1 : 0,
                  j.endFrame, szSlide, static_cast<double>(j.tilt));
    return szLine;
}

// The float nearest a whole number of degrees, as the map throws it.
float Degrees(int nDegrees) {
    // Worked out in double and rounded to float once at the end. The rounding can cross a limit:
    // 40 degrees becomes a float just below 40 and is refused.
    return static_cast<float>(static_cast<double>(nDegrees) * 3.141592653589793 / 180.0);
}

// An asset root whose yellow cat atlas has only the first flight frame: frame rectangle nFrameWidth
// wide, and an untrimmed size nSourceWidth wide unless that is 0.
void WriteCatAtlas(const fs::path& root, int nFrameWidth, int nSourceWidth) {
    // Only the plist is written; the texture it names does not exist. That is enough for these
    // tests, which need the frame's width and not its pixels.
    fs::create_directories(root / "Resource");
    std::ofstream plist(root / "Resource" / "yellowcat.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
             "<key>frames</key><dict><key>yellowcat_fly000.png</key><dict>"
          << "<key>frame</key><string>{{2,2},{" << nFrameWidth << "," << nFrameWidth << "}}</string>"
          << "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>";
    // Without this key the reader has only the frame rectangle to go by. The sample grid test uses
    // both forms: {150, 200} must count as 200 wide, and {150, 0} as 150.
    if (nSourceWidth)
        plist << "<key>sourceSize</key><string>{" << nSourceWidth << "," << nSourceWidth << "}</string>";
    plist << "</dict></dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer>"
             "<key>textureFileName</key><string>yellowcat.png</string></dict>\n</dict></plist>\n";
}

// Each throw is compared with a literal and with the judgement made in this process, so a change
// to the shared judging code still shows up against the literals.
TEST(TrackTool, JudgesAKnownThrowOfEveryLevel) {
    struct Case {
        Throw       t;
        const char* szLine; // the whole line where the digits are known, else null
        const char* szHead; // what the line starts with
    };
    const Case aCases[] = {
        // Frame 40 at (160, 200), the centre over the post.
        {{1, 1.5707964f, 1, 0.0f}, "struck,0,40,380.0000000,0", "struck,0,40,"},
        // Through the door at frame 40, then off the left edge on frame 49: still scored.
        {{2, Degrees(60), -1, 5.0f}, nullptr, "clean,1,49,208.33"},
        // Frame 40 at (304, 168): design x 456, a miss over the bath.
        {{3, 1.4f, 1, 1.5f}, "missed,0,40,436.6666565,0", "missed,0,40,"},
    };
    for (const Case& c : aCases) {
        const ToolRun run = RunTool(JudgeArgs(c.t));
        SCOPED_TRACE(testing::PrintToString(JudgeArgs(c.t)));
        ASSERT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(run.strErr, "");
        const std::vector<std::string> aLines = Lines(run.strOut);
        ASSERT_EQ(aLines.size(), 2u);
        EXPECT_EQ(aLines[0], "outcome,scored,end_frame,slide_y,tilt");
        EXPECT_EQ(aLines[1].rfind(c.szHead, 0), 0u) << aLines[1];
        if (c.szLine) {
            EXPECT_EQ(aLines[1], c.szLine);
        }
        ThrowJudgement judgement;
        // 112 is the width the tool has to arrive at from the game's own assets when no --animal
        // is given.
        ASSERT_TRUE(Judge(c.t, 112.0f, judgement));
        EXPECT_EQ(aLines[1], JudgementLine(judgement));
    }

    // The pass that leaves is booked as the pass it was.
    ThrowJudgement left;
    ASSERT_TRUE(Judge({2, Degrees(60), -1, 5.0f}, 112.0f, left));
    EXPECT_TRUE(left.leftAfterPass);
    EXPECT_TRUE(left.scored);
}

// In a fan the judgements form one table: a single header with the angle as first column, and one
// row per angle, refused ones included.
TEST(TrackTool, JudgesAFanAngleByAngle) {
    const ToolRun run =
        RunTool({"--level", "3", "--angles", "0.6:1.6:0.1", "--dir", "-1", "--strength", "0.5", "--judge"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const std::vector<std::string> aLines = Lines(run.strOut);
    // The header and the eleven angles 0.6, 0.7 and so on to 1.6.
    ASSERT_EQ(aLines.size(), 12u);
    EXPECT_EQ(aLines[0], "angle,outcome,scored,end_frame,slide_y,tilt");
    EXPECT_EQ(aLines[1], "0.600000024,refused"); // 34 degrees
    for (size_t i = 2; i < aLines.size(); ++i) {
        // Computed from the start and the index in double, then rounded once. Adding a float step
        // again and again would gather error and change the printed digits. Row 2 is 0.6 + 1 * 0.1
        // = 0.7.
        const float fAngle = static_cast<float>(0.6 + static_cast<double>(i - 1) * 0.1);
        char        szAngle[32];
        // The comma belongs to the format, so the angle and the judgement line join into the full
        // row.
        std::snprintf(szAngle, sizeof szAngle, "%.9g,", static_cast<double>(fAngle));
        ThrowJudgement judgement;
        ASSERT_TRUE(Judge({3, fAngle, -1, 0.5f}, 112.0f, judgement));
        EXPECT_EQ(aLines[i], szAngle + JudgementLine(judgement));
    }

    // One refused angle alone: as without --judge.
    const ToolRun refused = RunTool({"--level", "2", "--angle", "0.6", "--judge"});
    EXPECT_EQ(refused.nStatus, 3);
    EXPECT_EQ(refused.strOut, "refused\n");
}

// The same function as the rooms': the tool only hands over angle, wind and width.
TEST(TrackTool, JudgementIsTheRoomsOverASampleGrid) {
    const ScratchDir scratch("tool_grid");
    WriteCatAtlas(scratch.path / "wide", 150, 200);
    WriteCatAtlas(scratch.path / "trimless", 150, 0);
    struct Width {
        const char* szAssets; // null: the game's assets
        float       fWidth;
    };
    // The widths the rooms should be given: the game's own, the untrimmed size of the "wide"
    // atlas, and the frame rectangle of the atlas without an untrimmed size.
    const Width aWidths[] = {{nullptr, 112.0f}, {"wide", 200.0f}, {"trimless", 150.0f}};
    const float aStrengths[] = {0.0f, 0.7f, 3.3f, 5.99f, 11.5f};
    for (const Width& width : aWidths) {
        size_t nDiffer = 0; // lines the width changes: the width really reaches the rooms
        for (int nLevel = 1; nLevel <= LEVEL_COUNT; ++nLevel) {
            for (const int nDir : {-1, 1}) {
                for (const float fStrength : aStrengths) {
                    // The angle 0 is only a filler; the next two lines turn the pair into a fan.
                    std::vector<std::string> aArgs = JudgeArgs({nLevel, 0.0f, nDir, fStrength});
                    aArgs[2] = "--angles";
                    aArgs[3] = "0.69:2.45:0.04";
                    if (width.szAssets) {
                        aArgs.push_back("--assets");
                        aArgs.push_back((scratch.path / width.szAssets).string());
                    }
                    const ToolRun run = RunTool(aArgs);
                    SCOPED_TRACE(testing::PrintToString(aArgs));
                    ASSERT_EQ(run.nStatus, 0) << run.strErr;
                    const std::vector<std::string> aLines = Lines(run.strOut);
                    // The header and 45 angles: (2.45 - 0.69) / 0.04 = 44 steps. The first, about
                    // 39.5 degrees, is below the limit and gives a refused row.
                    ASSERT_EQ(aLines.size(), 46u);
                    for (size_t i = 1; i < aLines.size(); ++i) {
                        const float fAngle = static_cast<float>(0.69 + static_cast<double>(i - 1) * 0.04);
                        char        szAngle[32];
                        std::snprintf(szAngle, sizeof szAngle, "%.9g,", static_cast<double>(fAngle));
                        ThrowJudgement judgement, narrow;
                        if (!Judge({nLevel, fAngle, nDir, fStrength}, width.fWidth, judgement)) {
                            EXPECT_EQ(aLines[i], std::string(szAngle) + "refused");
                            continue;
                        }
                        EXPECT_EQ(aLines[i], szAngle + JudgementLine(judgement));
                        // The result can be ignored: the calculator does not see the width, and it
                        // has just accepted this same throw. The second judgement differs only in
                        // using the standard width.
                        Judge({nLevel, fAngle, nDir, fStrength}, 112.0f, narrow);
                        nDiffer += JudgementLine(narrow) != JudgementLine(judgement) ? 1 : 0;
                    }
                }
            }
        }
        // At 112 both judgements have the same input and cannot differ. For the other widths a
        // count of zero would mean that the comparison above proves nothing about the width.
        if (width.fWidth != 112.0f) {
            EXPECT_GT(nDiffer, 0u) << width.szAssets;
        }
    }
}

// The scratch folder itself is the empty asset root. The missing atlas is a note and not an error:
// the status is 0, and the output equals the plain run's, whose width is 112 as well.
TEST(TrackTool, WithoutTheAnimalsAtlasTheWidthIs112AndSaidSo) {
    const ScratchDir         scratch("tool_noatlas");
    const Throw              t{2, Degrees(60), -1, 5.0f};
    const ToolRun            plain = RunTool(JudgeArgs(t));
    std::vector<std::string> aArgs = JudgeArgs(t);
    aArgs.push_back("--assets");
    aArgs.push_back(scratch.path.string());
    const ToolRun bare = RunTool(aArgs);
    ASSERT_EQ(bare.nStatus, 0) << bare.strErr;
    EXPECT_EQ(bare.strOut, plain.strOut);
    const std::vector<std::string> aErr = Lines(bare.strErr);
    ASSERT_EQ(aErr.size(), 1u) << bare.strErr;
    EXPECT_NE(aErr[0].find("112"), std::string::npos) << aErr[0];
}

// [map] --------------------------------------------------------------------------------------

TEST(TrackTool, NewFlagsRefuseBadAndConflictingValues) {
    const ScratchDir  scratch("tool_bad_map");
    const std::string strMap = (scratch.path / "map.png").string(),
                      strPng = (scratch.path / "png.png").string();
    struct Case {
        std::vector<std::string> aArgs;
        const char*              szNamed;
    };
    // The second element is the flag the error has to name; where two flags conflict, it is the
    // one that does not go with the map. The case with an unwritable map path also asks for the
    // CSV, so stdout must stay empty although that half of the request could be met.
    const Case aCases[] = {
        {{"--level", "1", "--angle", "1.5", "--judge", "--animal", std::to_string(ANIMAL_COUNT)}, "--animal"},
        {{"--level", "1", "--map", strMap, "--animal", "-1"}, "--animal"},
        {{"--level", "1", "--map", strMap, "--animal", "1.0"}, "--animal"},
        {{"--level", "1", "--map", strMap, "--animal", ""}, "--animal"},
        {{"--level", "1", "--map", strMap, "--animal"}, "--animal"},
        {{"--level", "1", "--angle", "1.5", "--animal", "2"}, "--animal"},
        {{"--level", "1", "--map", strMap, "--angle", "1.5"}, "--angle"},
        {{"--level", "1", "--map-csv", "--angles", "1:2:0.5"}, "--angles"},
        {{"--level", "1", "--map", strMap, "--judge"}, "--judge"},
        {{"--level", "1", "--map", strMap, "--dir", "-1"}, "--dir"},
        {{"--level", "1", "--map", strMap, "--strength", "2"}, "--strength"},
        {{"--level", "1", "--map", strMap, "--png", strPng}, "--png"},
        {{"--level", "1", "--map", ""}, "--map"},
        {{"--level", "1", "--map"}, "--map"},
        {{"--level", "1", "--map", strMap, "--map", strMap}, "--map"},
        {{"--map", strMap}, "--level"},
        {{"--level", "1", "--map", (scratch.path / "no" / "such.png").string(), "--map-csv"}, "--map"},
        {{"--level", "1", "--angle", "1.5", "--judge", "--judge"}, "--judge"},
        {{"--level", "1", "--map-csv", "--map-csv"}, "--map-csv"},
    };
    for (const Case& c : aCases) {
        const ToolRun run = RunTool(c.aArgs);
        SCOPED_TRACE(testing::PrintToString(c.aArgs));
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strOut, "");
        const std::vector<std::string> aErr = Lines(run.strErr);
        ASSERT_EQ(aErr.size(), 1u) << run.strErr;
        EXPECT_NE(aErr[0].find(c.szNamed), std::string::npos) << aErr[0];
        // Checked for every case, so a call with both --map and --png must leave neither file
        // behind.
        EXPECT_FALSE(fs::exists(strMap));
        EXPECT_FALSE(fs::exists(strPng));
    }
}

// The picture's size is the same for every level and animal tried, and a successful run prints
// nothing at all.
TEST(TrackTool, MapIsAPictureOfTheWholePlane) {
    const ScratchDir scratch("tool_map");
    for (const char* szLevel : {"1", "2", "3"}) {
        for (const char* szAnimal : {"0", "4"}) {
            const fs::path path = scratch.path / (std::string("map") + szLevel + "_" + szAnimal + ".png");
            const ToolRun  run = RunTool({"--level", szLevel, "--map", path.string(), "--animal", szAnimal});
            SCOPED_TRACE(path.string());
            ASSERT_EQ(run.nStatus, 0) << run.strErr;
            EXPECT_EQ(run.strOut, "");
            EXPECT_EQ(run.strErr, "");
            EXPECT_EQ(PngSize(path), std::make_pair(1100u, 890u));
        }
    }
    // The animal's band of wind is drawn: the rat's picture is not the cat's.
    std::ifstream cat(scratch.path / "map2_0.png", std::ios::binary),
        rat(scratch.path / "map2_4.png", std::ios::binary);
    // Compares whole files byte by byte. Two files that could not be read would both give an empty
    // text and fail the check as equal.
    std::stringstream catBytes, ratBytes;
    catBytes << cat.rdbuf();
    ratBytes << rat.rdbuf();
    EXPECT_NE(catBytes.str(), ratBytes.str());
}

TEST(TrackTool, MapCsvHasEveryCellAndTheRoomsDecisions) {
    const ScratchDir scratch("tool_csv");
    for (int nLevel = 1; nLevel <= LEVEL_COUNT; ++nLevel) {
        // An asset root without the atlas: the width is 112 whatever the art is, and said so.
        const ToolRun run =
            RunTool({"--level", std::to_string(nLevel), "--map-csv", "--assets", scratch.path.string()});
        SCOPED_TRACE(nLevel);
        ASSERT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_NE(run.strErr.find("112"), std::string::npos);
        const std::vector<std::string> aLines = Lines(run.strOut);
        // 241 winds, from -12.0 to 12.0 in tenths, with 101 angles each, from 40 to 140 degrees,
        // below one header.
        ASSERT_EQ(aLines.size(), 1u + 101u * 241u);
        EXPECT_EQ(aLines[0], "strength,angle,outcome,scored,end_frame");
        size_t nScored = 0, nLeft = 0;
        for (size_t i = 1; i < aLines.size(); ++i) {
            // Recovers the cell from the row number, the angle running fastest. Row 1 is wind
            // -12.0 at 40 degrees, row 102 is -11.9 at 40, and the last row, 24341, gives 24340 /
            // 101 = 240 remainder 100: wind 12.0 at 140.
            const int nTenths = static_cast<int>((i - 1) / 101) - 120,
                      nDegrees = static_cast<int>((i - 1) % 101) + 40;
            char szStrength[16], szOutcome[16];
            int  nAngle = 0, nScoredCell = -1;
            // The widths of 15 leave room for the closing zero in the 16-byte buffers. The end
            // frame is not read here because it is empty in refused rows.
            ASSERT_EQ(std::sscanf(aLines[i].c_str(), "%15[^,],%d,%15[^,],%d", szStrength, &nAngle, szOutcome,
                                  &nScoredCell),
                      4)
                << aLines[i];
            const float fStrength = std::strtof(szStrength, nullptr);
            // Exact equality is sound here: dividing whole tenths by 10 and parsing the decimal
            // text both round to the nearest float.
            ASSERT_EQ(fStrength, static_cast<float>(nTenths) / 10.0f) << aLines[i];
            ASSERT_EQ(nAngle, nDegrees) << aLines[i];
            const std::string strOutcome = szOutcome;
            nScored += nScoredCell == 1 ? 1 : 0;
            nLeft += strOutcome.find("-left") != std::string::npos ? 1 : 0;
            // 40 degrees alone is refused: its float lies a hair below 40.
            EXPECT_EQ(strOutcome == "refused", nDegrees == 40) << aLines[i];
            // Thirteen shares no factor with 101, so the sampled rows move through all the degrees
            // instead of hitting the same few in each wind.
            if (i % 13 != 0 && strOutcome != "refused") continue; // a sample, refused cells always
            ThrowJudgement judgement;
            // The table has one signed wind; the calculator takes a direction and a size. A wind
            // of -1.2 becomes -1 and 1.2, and zero goes with direction 1.
            const Throw    t{nLevel, Degrees(nDegrees), fStrength < 0.0f ? -1 : 1, std::fabs(fStrength)};
            if (!Judge(t, 112.0f, judgement)) {
                EXPECT_EQ(aLines[i],
                          std::string(szStrength) + "," + std::to_string(nDegrees) + ",refused,0,");
                continue;
            }
            // The suffix marks a pass that went off the screen afterwards, which the outcome's
            // name alone does not tell.
            const std::string strToken =
                std::string(ThrowOutcomeName(judgement.outcome)) + (judgement.leftAfterPass ? "-left" : "");
            EXPECT_EQ(aLines[i], std::string(szStrength) + "," + std::to_string(nDegrees) + "," + strToken +
                                     "," + (judgement.scored ? "1" : "0") + "," +
                                     std::to_string(judgement.endFrame));
        }
        // Guards against a table that agrees row by row but holds no scoring throw.
        EXPECT_GT(nScored, 0u);
        // Of the game's rooms, level 1 has no screen edges; the other two lose some passes over them.
        if (nLevel <= 3) {
            EXPECT_EQ(nLeft > 0, nLevel != 1);
        }
    }
}

} // namespace
