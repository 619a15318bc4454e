// The level designer's tool run as a program: its lines for a known throw, its exit statuses and the
// pictures it writes.
#ifdef TP_TRACK_TOOL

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

#include "physics/TrackMaker.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    // Stays -1 unless the tool ends by itself, so a crash by signal matches none of the expected
    // statuses.
    int         nStatus = -1;
    std::string strOut, strErr;
};

// Takes over the descriptor and closes it. If the open before it failed and passed -1, read fails
// at once and the text is empty.
std::string ReadAll(int nFd) {
    std::string strText;
    char        aBuffer[4096];
    for (ssize_t n; (n = read(nFd, aBuffer, sizeof aBuffer)) > 0;)
        strText.append(aBuffer, static_cast<size_t>(n));
    close(nFd);
    return strText;
}

// A fresh folder for one test, removed again when the test ends (also after a failed assertion).
struct ScratchDir {
    fs::path path;
    // The process number in the name keeps test processes running side by side out of each other's
    // folders. Leftovers under the same name are cleared first.
    explicit ScratchDir(const char* szName)
        : path(fs::path(testing::TempDir()) / (std::string(szName) + "_" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        std::error_code error;
        fs::remove_all(path, error);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Runs the tool without a shell; stdout and stderr go to files so that neither pipe can fill up.
ToolRun RunTool(const std::vector<std::string>& aArgs) {
    const ScratchDir   scratch("tool_run");
    const fs::path&    dir = scratch.path;
    const std::string  strOut = (dir / "out").string(), strErr = (dir / "err").string();
    // execv wants writable strings and a null pointer at the end. The pointers lead into strTool
    // and aCopies, so both must outlive the call and stay unchanged once their addresses are
    // taken.
    std::vector<char*> aArgv;
    std::string        strTool = TP_TRACK_TOOL;
    aArgv.push_back(strTool.data());
    std::vector<std::string> aCopies = aArgs;
    for (std::string& strArg : aCopies)
        aArgv.push_back(strArg.data());
    aArgv.push_back(nullptr);

    const pid_t nPid = fork();
    // Only the child runs this block. Descriptors 1 and 2 stay open across execv, so the tool
    // writes into the two files without knowing it.
    if (nPid == 0) {
        const int nOut = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nErr = open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(nOut, 1);
        dup2(nErr, 2);
        execv(aArgv[0], aArgv.data());
        // Reached only if execv failed. _exit skips the exit handlers and buffered output copied
        // from the test process, which a plain exit would run a second time.
        _exit(127);
    }
    ToolRun run;
    int     nWait = 0;
    // Waiting first means both files are complete when they are read. The scratch folder goes away
    // only on return, after the text has been copied into run.
    waitpid(nPid, &nWait, 0);
    run.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
    run.strOut = ReadAll(open(strOut.c_str(), O_RDONLY));
    run.strErr = ReadAll(open(strErr.c_str(), O_RDONLY));
    return run;
}

// The newline at the end of the text adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> aLines;
    std::istringstream       stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
        aLines.push_back(strLine);
    return aLines;
}

// Width and height from the IHDR chunk, or (0, 0) when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    // 24 bytes are just enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width at
    // 16 and height at 20. A shorter file makes the read fail and yields (0, 0).
    std::ifstream        file(path, std::ios::binary);
    std::vector<uint8_t> aHead(24);
    file.read(reinterpret_cast<char*>(aHead.data()), 24);
    const uint8_t aSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!file || !std::equal(aSignature, aSignature + 8, aHead.begin())) return {0, 0};
    // PNG numbers have the highest byte first, so 480 is stored as 00 00 01 E0.
    auto be32 = [&](size_t n) {
        return uint32_t(aHead[n]) << 24 | uint32_t(aHead[n + 1]) << 16 | uint32_t(aHead[n + 2]) << 8 |
               aHead[n + 3];
    };
    return {be32(16), be32(20)};
}

TEST(TrackTool, PrintsTheLevel3ExampleThrow) {
    // The tool counts levels from 1, so level 3 here is SetLevel(2) in the comparison below.
    const ToolRun run = RunTool({"--level", "3", "--angle", "1.4", "--dir", "+1", "--strength", "1.5"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    const std::vector<std::string> aLines = Lines(run.strOut);
    // One heading and 51 frames, so frame n is at index n + 1. Asserted because the lines are
    // indexed directly from here on.
    ASSERT_EQ(aLines.size(), 52u);
    EXPECT_EQ(aLines[0], "frame,x,y,scale");
    // rfind with position 0 can match only at the start, so a result of 0 means that the line
    // begins with this text.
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
    maker.SetLevel(2);
    maker.SetWindSpeed(1, 1.5f);
    ASSERT_TRUE(maker.SetThrowAngle(1.4f));
    for (int i = 0; i < 51; ++i) {
        char szLine[64];
        std::snprintf(szLine, sizeof szLine, "%d,%d,%d,%.7f", i, maker.m_aTrackX[i], maker.m_aTrackY[i],
                      static_cast<double>(maker.m_aTrackScale[i]));
        EXPECT_EQ(aLines[static_cast<size_t>(i) + 1], szLine);
    }
}

TEST(TrackTool, RefusedAngleExitsThree) {
    // One angle from each side of the range: about 141.005 degrees, and the float just under 40.
    for (const char* szAngle : {"2.461", "0.69813168"}) {
        const ToolRun run = RunTool({"--level", "1", "--angle", szAngle, "--dir", "-1", "--strength", "2"});
        EXPECT_EQ(run.nStatus, 3) << szAngle;
        EXPECT_EQ(run.strOut, "refused\n") << szAngle;
    }
    // Direction and strength are left out, so this also shows that the tool runs without them.
    const ToolRun run = RunTool({"--level", "1", "--angle", "2.46091413"});
    EXPECT_EQ(run.nStatus, 0) << "the float nearest 141 degrees is thrown";
}

TEST(TrackTool, BadArgumentsExitTwoWithOneLineAndNoOutput) {
    const ScratchDir  scratch("tool_bad");
    const fs::path&   dir = scratch.path;
    // No case may create this picture: bad arguments have to be found before anything is written.
    const std::string strPng = (dir / "never.png").string();
    struct Case {
        std::vector<std::string> aArgs;
        const char*              szNamed; // the stderr line must name this
    };
    const Case aCases[] = {
        {{"--level", "4", "--angle", "1.5"}, "--level"},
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
        // Every case without its own --png gets a usable one, so the argument under test is the
        // only bad one. For the case ending in --angle, the added --png stands where the value
        // belongs, and the message must still name --angle.
        const bool               bHasPng = std::find(aArgs.begin(), aArgs.end(), "--png") != aArgs.end();
        if (!bHasPng) {
            aArgs.push_back("--png");
            aArgs.push_back(strPng);
        }
        const ToolRun run = RunTool(aArgs);
        SCOPED_TRACE(testing::PrintToString(aArgs));
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strOut, "");
        const std::vector<std::string> aErr = Lines(run.strErr);
        // Asserted before aErr[0] is read, since a silent tool would leave the list empty.
        ASSERT_EQ(aErr.size(), 1u) << run.strErr;
        EXPECT_NE(aErr[0].find(c.szNamed), std::string::npos) << aErr[0];
        EXPECT_FALSE(fs::exists(strPng));
    }
}

TEST(TrackTool, PictureIsTheDesignSpaceAndLeavesTheLinesAlone) {
    const ScratchDir               scratch("tool_png");
    const fs::path&                dir = scratch.path;
    const std::vector<std::string> aRun = {"--level", "1", "--angle",    "1.547",
                                           "--dir",   "1", "--strength", "2"};
    // The same throw without a picture gives the lines that the run with --png must repeat
    // exactly.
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
    EXPECT_EQ(grid.strOut, plain.strOut);
    EXPECT_NE(grid.strErr.find("grid"), std::string::npos);
    EXPECT_EQ(PngSize(dir / "grid.png"), std::make_pair(480u, 800u));

    // A level atlas whose background frame is the whole texture: the room is drawn, no grid.
    fs::create_directories(dir / "assets" / "Resource");
    // The grid picture just written serves as the atlas texture. It is already 480 by 800, so the
    // single frame described below covers it completely.
    fs::copy_file(dir / "grid.png", dir / "assets" / "Resource" / "play01.png");
    std::ofstream(dir / "assets" / "Resource" / "play01.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict><key>play_bg01.png</key><dict>"
           "<key>frame</key><string>{{0,0},{480,800}}</string><key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/><key>sourceSize</key><string>{480,800}</string></dict></dict>\n"
           "<key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>play01.png</string></dict>\n</dict></plist>\n";
    const ToolRun room = RunTool({"--level", "1", "--angles", "0.7:2.4:0.1", "--png",
                                  (dir / "fan.png").string(), "--assets", (dir / "assets").string()});
    ASSERT_EQ(room.nStatus, 0) << room.strErr;
    // An empty stderr shows that the room was found, as the fallback to a grid would have been
    // reported here.
    EXPECT_EQ(room.strErr, "");
    EXPECT_EQ(PngSize(dir / "fan.png"), std::make_pair(480u, 800u));
}

TEST(TrackTool, FanWithoutPictureListsEveryAngle) {
    // Start, end and step in radians, with the end included: three angles.
    const ToolRun run = RunTool({"--level", "2", "--angles", "0.6:0.8:0.1"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const std::vector<std::string> aLines = Lines(run.strOut);
    // 0.6 rad is 34 degrees: refused; 0.7 and 0.8 are thrown.
    ASSERT_EQ(aLines.size(), 2u + 2u * 53u);
    // Nine significant digits are enough to identify a float, so the heading shows the value
    // actually thrown: 0.6 is stored as 0.600000024.
    EXPECT_EQ(aLines[0], "# angle 0.600000024");
    EXPECT_EQ(aLines[1], "refused");
    EXPECT_EQ(aLines[2], "# angle 0.699999988");
    EXPECT_EQ(aLines[3], "frame,x,y,scale");
    // The refused angle takes two lines. An accepted one takes 53: its angle, the column heading
    // and 51 frames. The third block therefore starts at index 2 + 53 = 55.
    EXPECT_EQ(aLines[55], "# angle 0.800000012");
}

} // namespace

#endif // TP_TRACK_TOOL
