// The JVM host (tumblepaw-jvm: the game library in a real JVM with the real Java part, run with
// -Xcheck:jni) against the desktop host: the same flags give the same answers, and the same
// script, clock and settings give the same journal, the same frames and the same saved progress,
// each host under the device key it made for its own install.

#include <sys/stat.h>

#include <cmath>

#include "tests/host/HostFixture.h"

namespace {

const std::string JVM = TP_TUMBLEPAW_JVM;

class JvmHostTest : public JvmHostRun {
protected:
    // Runs both hosts with the same arguments, each with its own folder named in them as DIR.
    std::pair<Result, Result> runBoth(const std::vector<std::string>& args) {
        std::pair<Result, Result> results;
        for (const char* host : {"desktop", "jvm"}) {
            std::vector<std::string> own;
            for (std::string arg : args) {
                if (const size_t at = arg.find("DIR"); at != std::string::npos) {
                    arg.replace(at, 3, (m_dir / host).string());
                }
                own.push_back(arg);
            }
            fs::create_directories(m_dir / host);
            (std::string(host) == "jvm" ? results.second : results.first) =
                runProgram(std::string(host) == "jvm" ? JVM : TP_TUMBLEPAW_EXE, own);
        }
        return results;
    }
};

// Help, version, bad flags, bad script lines and a bad key: the same status and the same words.
TEST_F(JvmHostTest, TheSameFlagsGiveTheSameAnswers) {
    writeScript("bad.script", "at 1 tap 10 10\nat 2 jump 1 1\n");
    const std::vector<std::vector<std::string>> CASES = {
        {"--help"},
        {"--version"},
        {"--headless", "--bogus"},
        {"--frames", "ten"},
        {"--headless", "--script", (m_dir / "bad.script").string()},
        {"--headless", "--level", "4"},
        {"--print-save", "--settings", "DIR/settings.xml", "--device-key", "1234"},
        {"--print-save", "--settings", "DIR/settings.xml"},
        {"--headless", "--frames", "2", "--settings", "DIR/s.xml", "--events",
         (m_dir / "no" / "such" / "folder" / "j.jsonl").string()},
        {"--headless", "--frames", "5", "--settings", "DIR/s.xml", "--device-key",
         "000102030405060708090A0B0C0D0E0F", "--events", "/dev/full"},
    };
    for (const auto& args : CASES) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto [desktop, jvm] = runBoth(args);
        EXPECT_EQ(jvm.status, desktop.status);
        EXPECT_EQ(jvm.out, desktop.out);
        EXPECT_EQ(jvm.err, desktop.err);
        expectNoJniWarnings(jvm);
        if (args[0] == "--help") {
            for (const char* text :
                 {"tumblepaw-jvm [options]", "1-5  select animal", "G  grant 50 points", "A  one more alert",
                  "C    toggle the click flag", "R  the idle animation"})
                EXPECT_NE(jvm.out.find(text), std::string::npos) << text;
        }
    }
    EXPECT_FALSE(fs::exists(m_dir / "jvm" / "s.xml"))
        << "a journal that cannot be opened stops the run first";
    EXPECT_FALSE(fs::exists(m_dir / "jvm" / "device.key")) << "a look at the progress makes no key";
}

// A room played with throws, what the Java part's screens send (points granted, a dog bought and
// chosen, alerts, the click flag, the idle animation again) and screenshots, under both hosts.
TEST_F(JvmHostTest, TheSameScriptGivesTheSameJournalFramesAndProgress) {
    std::ostringstream script;
    script << "at 5 java scene 1 200 0\n"
              "at 6 java alerts 2\n"
              "at 7 java clickid 1\n";
    int frame = 40;
    for (double degrees : {75.0, 84.0, 91.0, 70.0}) {
        const double rad = degrees * M_PI / 180.0;
        script << "at " << frame << " swipe 240 108.33 " << 240.0 + 90.0 * std::cos(rad) << " "
               << 108.33 + 90.0 * std::sin(rad) << " 4\n";
        frame += 200;
        if (frame == 440) {
            script << "at 430 java scene 2 150 3\nat 431 java scene -1 0 0\nat 432 shot dog.png\n";
        }
    }
    script << "at " << frame << " java scene 0 0 0\nat " << frame + 1 << " shot last.png\nat " << frame + 2
           << " quit\n";
    writeScript("play.script", script.str());

    const auto [desktop, jvm] = runBoth({"--headless", "--script", (m_dir / "play.script").string(),
                                         "--shots", "DIR/shots", "--settings", "DIR/settings.xml", "--level",
                                         "1", "--clock", "1700000000", "--events", "DIR/journal.jsonl"});
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    ASSERT_EQ(jvm.status, 0) << jvm.err;
    expectNoJniWarnings(jvm);
    const std::string journal = readAll(m_dir / "desktop" / "journal.jsonl");
    EXPECT_EQ(readAll(m_dir / "jvm" / "journal.jsonl"), journal);
    EXPECT_NE(journal.find(R"("call":"showAd","count":2,"interstitial":true)"), std::string::npos) << journal;
    EXPECT_NE(journal.find(R"("data":"animal_dog")"), std::string::npos) << "thrown after it was bought";
    for (const char* shot : {"dog.png", "last.png"}) {
        const std::string picture = readAll(m_dir / "desktop" / "shots" / shot);
        EXPECT_FALSE(picture.empty()) << shot;
        EXPECT_TRUE(readAll(m_dir / "jvm" / "shots" / shot) == picture) << shot << " differs";
    }

    // Each under its own install's key, made once, for the user only, never shown.
    const std::string keys[] = {readAll(m_dir / "desktop" / "device.key"),
                                readAll(m_dir / "jvm" / "device.key")};
    for (const std::string& key : keys) {
        ASSERT_EQ(key.size(), 33u);
        for (const std::string* text : {&journal, &desktop.err, &jvm.err})
            EXPECT_EQ(text->find(key.substr(0, 32)), std::string::npos);
    }
    EXPECT_NE(keys[0], keys[1]);
    for (const char* host : {"desktop", "jvm"}) {
        struct stat info {};
        ASSERT_EQ(stat((m_dir / host / "device.key").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << host;
    }

    const auto [savedDesktop, savedJvm] = runBoth({"--print-save", "--settings", "DIR/settings.xml"});
    ASSERT_EQ(savedDesktop.status, 0) << savedDesktop.err;
    EXPECT_EQ(savedJvm.out, savedDesktop.out);
    EXPECT_NE(savedDesktop.out.find(R"("alert_count":2,"owned":["yellow_cat","animal_dog"])"),
              std::string::npos)
        << savedDesktop.out;
    EXPECT_NE(savedDesktop.out.find(R"("undeciphered":[])"), std::string::npos) << savedDesktop.out;
    // Both read a player's progress alike: the desktop host reads the JVM's under its key.
    EXPECT_EQ(run({"--print-save", "--settings", (m_dir / "jvm" / "settings.xml").string()}).out,
              savedDesktop.out);
    EXPECT_EQ(readAll(m_dir / "jvm" / "device.key"), keys[1]) << "the same key on every launch";
}

// The races of the play screen, as a script: the back key in the frame a press on the shop's close,
// an owned row or YES of an unlock is released after the Java part cleared the dialog flag; a
// second shop; a finger resting on the animal while the shop opens and closes. Neither host
// crashes, neither throws from those touches, and both tell the same story.
TEST_F(JvmHostTest, TheRacesOfThePlayScreenPlayAlikeInBothHosts) {
    writeScript("races.script",
                "at 5 java scene 1 200 0\n"
                // back as the close is released
                "at 30 tap 78 81\nat 40 java scene -1 0 0\nat 50 down 423 725.83\n"
                "at 55 key back\nat 55 up 423 725.83\nat 70 tap 240 366.67\n"
                // back as the owned yellow cat's row is released
                "at 110 tap 78 81\nat 120 java scene -1 0 0\nat 130 down 240 433.33\n"
                "at 135 key back\nat 135 up 240 433.33\nat 150 tap 240 366.67\n"
                // back as YES of the dog's unlock is released
                "at 190 tap 78 81\nat 200 tap 240 203.33\nat 210 java scene -1 0 0\n"
                "at 220 down 157.5 333.33\nat 225 key back\nat 225 up 157.5 333.33\n"
                "at 240 tap 240 366.67\n"
                // the store again beside the rat's row, then close
                "at 280 tap 78 81\nat 290 java scene -1 0 0\nat 300 tap 36 81\n"
                "at 310 tap 423 725.83\nat 320 shot after-shop.png\n"
                // a finger on the animal while the shop opens and closes, then a tap on the wall
                "at 330 down 240 108.33\nat 335 tap 78 81\nat 345 tap 423 725.83\n"
                "at 360 tap 240 560\n"
                // the room plays on
                "at 380 swipe 240 108.33 263 195 4\nat 600 quit\n");
    const auto [desktop, jvm] =
        runBoth({"--headless", "--script", (m_dir / "races.script").string(), "--shots", "DIR/shots",
                 "--settings", "DIR/settings.xml", "--level", "1", "--clock", "1700000000", "--device-key",
                 "000102030405060708090A0B0C0D0E0F", "--events", "DIR/journal.jsonl"});
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    ASSERT_EQ(jvm.status, 0) << jvm.err;
    expectNoJniWarnings(jvm);
    EXPECT_EQ(desktop.out, "");
    EXPECT_EQ(jvm.out, "");
    const std::string journal = readAll(m_dir / "desktop" / "journal.jsonl");
    EXPECT_EQ(readAll(m_dir / "jvm" / "journal.jsonl"), journal);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n') > 0, true);
    size_t throws = 0;
    for (size_t at = journal.find(R"("call":"showAd")"); at != std::string::npos;
         at = journal.find(R"("call":"showAd")", at + 1))
        ++throws;
    EXPECT_EQ(throws, 1u) << "only the last swipe throws: " << journal;
    EXPECT_TRUE(readAll(m_dir / "jvm" / "shots" / "after-shop.png") ==
                readAll(m_dir / "desktop" / "shots" / "after-shop.png"));

    const std::vector<std::string> print = {"--print-save", "--settings", "DIR/settings.xml", "--device-key",
                                            "000102030405060708090A0B0C0D0E0F"};
    const auto [savedDesktop, savedJvm] = runBoth(print);
    EXPECT_EQ(savedJvm.out, savedDesktop.out);
    EXPECT_NE(savedDesktop.out.find(R"("owned":["yellow_cat"])"), std::string::npos) << savedDesktop.out;
}

// A journal on a full device and a screenshot whose name a folder has taken: both hosts say each
// once, in the same words, play on, and exit 1.
TEST_F(JvmHostTest, BothHostsSayAFailedOutputOnceAndExitOne) {
    writeScript("outputs.script", "at 2 shot blocked.png\nat 3 shot later.png\nat 10 quit\n");
    for (const char* host : {"desktop", "jvm"})
        fs::create_directories(m_dir / host / "shots" / "blocked.png");
    const auto [desktop, jvm] =
        runBoth({"--headless", "--script", (m_dir / "outputs.script").string(), "--shots", "DIR/shots",
                 "--settings", "DIR/settings.xml", "--events", "/dev/full"});
    for (const Result* result : {&desktop, &jvm}) {
        EXPECT_EQ(result->status, 1);
        EXPECT_EQ(std::count(result->err.begin(), result->err.end(), '\n'), 2) << result->err;
        EXPECT_NE(result->err.find("--events: cannot write '/dev/full': No space left on device"),
                  std::string::npos)
            << result->err;
        EXPECT_NE(result->err.find("blocked.png': Is a directory"), std::string::npos) << result->err;
    }
    std::string       jvmErr = jvm.err;
    const std::string jvmDir = (m_dir / "jvm").string(), desktopDir = (m_dir / "desktop").string();
    jvmErr.replace(jvmErr.find(jvmDir), jvmDir.size(), desktopDir);
    EXPECT_EQ(jvmErr, desktop.err);
    for (const char* host : {"desktop", "jvm"})
        EXPECT_TRUE(fs::exists(m_dir / host / "shots" / "later.png")) << host;
}

// Both hosts keep the install's key the same way: a file without a key is moved aside, what a
// killed launch left goes, a key others could read becomes the user's only, and the key stays.
TEST_F(JvmHostTest, BothHostsKeepTheInstallKeyAlike) {
    for (const char* host : {"desktop", "jvm"}) {
        fs::create_directories(m_dir / host);
        std::ofstream(m_dir / host / "device.key") << "half a ke";
        std::ofstream(m_dir / host / "device.key.tmp-Ab12Cd") << "0123456789ABCDEF0123456789ABCDEF\n";
    }
    const std::vector<std::string> args = {"--headless", "--frames", "2", "--settings", "DIR/settings.xml"};
    const auto [desktop, jvm] = runBoth(args);
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    ASSERT_EQ(jvm.status, 0) << jvm.err;
    for (const char* host : {"desktop", "jvm"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(readAll(m_dir / host / "device.key.unreadable-1"), "half a ke");
        EXPECT_FALSE(fs::exists(m_dir / host / "device.key.tmp-Ab12Cd"));
        const std::string key = readAll(m_dir / host / "device.key");
        EXPECT_EQ(key.size(), 33u);
        fs::permissions(m_dir / host / "device.key", fs::perms(0644));
    }
    const std::string keys[] = {readAll(m_dir / "desktop" / "device.key"),
                                readAll(m_dir / "jvm" / "device.key")};
    runBoth(args);
    for (const char* host : {"desktop", "jvm"}) {
        struct stat info {};
        ASSERT_EQ(stat((m_dir / host / "device.key").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << host;
    }
    EXPECT_EQ(readAll(m_dir / "desktop" / "device.key"), keys[0]);
    EXPECT_EQ(readAll(m_dir / "jvm" / "device.key"), keys[1]);
}

// The override reaches the Java part in memory: it is not on java's command line, which
// -XshowSettings:properties prints as sun.java.command.
TEST_F(JvmHostTest, TheKeyOverrideNeverShowsOnTheJavaCommandLine) {
    const std::string key = "000102030405060708090A0B0C0D0E0F";
    setenv("TUMBLEPAW_JAVA_OPTIONS", "-XshowSettings:properties", 1);
    const Result result = runProgram(
        JVM, {"--print-save", "--settings", (m_dir / "settings.xml").string(), "--device-key", key});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("sun.java.command = com.tumblepaw.host.Launcher\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find(key.substr(0, 8)), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find(key.substr(0, 8)), std::string::npos) << result.out;
}

} // namespace
