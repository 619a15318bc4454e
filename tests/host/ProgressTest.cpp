// Saved progress through both real hosts against what a desktop does to it and the phone never
// does: a key file that is not readable for one run, a key that changes and comes back, a settings
// file the game may not open, a full disk or a folder it may not write, a second instance on the
// same folder, first launches at once, special files in the place of a file, absurd inputs. The
// one property: after the fault ends, no point or animal earned is missing, and nothing hangs.
//
// Runs that need a file the game may not read run as another user when the tests run as root
// (root reads whatever the permissions say).

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <functional>
#include <regex>

#include "tests/host/HostFixture.h"

namespace {

const std::string KEY_A = "00112233445566778899AABBCCDDEEFF";
const std::string KEY_B = "F0E1D2C3B4A5968778695A4B3C2D1E0F";
const std::string FALLBACK = "A0F5F197F5F9A5920C62868743FF72F8"; // the game's built-in fallback
constexpr uid_t   OTHER_USER = 65534;                            // nobody
constexpr int     HANG_SECONDS = 60;                             // a run still going after this long has hung

struct HostProgram {
    const char* name;
    std::string program;
};

std::vector<HostProgram> Hosts() {
    std::vector<HostProgram> hosts = {{"desktop", TP_TUMBLEPAW_EXE}};
#ifdef TP_TUMBLEPAW_JVM
    hosts.push_back({"jvm", TP_TUMBLEPAW_JVM});
#endif
    return hosts;
}

// What a launch may need beyond its arguments.
struct Extra {
    rlim_t fileLimit = RLIM_INFINITY; // bytes any file of the run may grow to: a full disk
};

class Progress : public HostRun {
protected:
    void SetUp() override {
        HostRun::SetUp();
        // -XX:-UsePerfData: the JVM's own memory-mapped statistics file does not fill the "disk".
        setenv("TUMBLEPAW_JAVA_OPTIONS", "-Xcheck:jni -XX:-UsePerfData", 1);
        unsetenv("TUMBLEPAW_DEVICE_KEY");
        if (geteuid() == 0) {
            ASSERT_EQ(chown(m_dir.c_str(), OTHER_USER, OTHER_USER), 0);
        }
        writeScript("earn20.script", "at 2 java scene 1 20 0\nat 3 java scene 2 0 3\nat 6 quit\n");
        writeScript("earn5.script", "at 2 java scene 1 5 0\nat 3 java scene 2 0 1\nat 6 quit\n");
        writeScript("earn1.script", "at 2 java scene 1 1 0\nat 4 quit\n");
    }
    void TearDown() override {
        unsetenv("TUMBLEPAW_JAVA_OPTIONS");
        HostRun::TearDown();
    }

    // Starts `program` in the test folder (as the other user when root), its output in files.
    pid_t start(const std::string& program, const std::vector<std::string>& args, const std::string& tag,
                const Extra& extra = {}) {
        const fs::path out = m_dir / (tag + ".out"), err = m_dir / (tag + ".err");
        const pid_t    child = fork();
        if (child == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            dup2(o, 1);
            dup2(e, 2);
            if (chdir(m_dir.c_str()) != 0) _exit(127);
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(OTHER_USER) != 0 || setuid(OTHER_USER) != 0))
                _exit(126);
            if (extra.fileLimit != RLIM_INFINITY) {
                signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
                const rlimit limit{extra.fileLimit, extra.fileLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("XDG_DATA_HOME", (m_dir / "xdg").c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return child;
    }

    // Waits for a started run; one that hangs is killed and reported with status -2.
    Result finish(pid_t child, const std::string& tag) {
        Result result;
        int    status = 0;
        for (int waited = 0;; ++waited) {
            if (waitpid(child, &status, WNOHANG) == child) {
                result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (waited >= HANG_SECONDS * 100) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                result.status = -2;
                break;
            }
            const timespec tick{0, 10'000'000};
            nanosleep(&tick, nullptr);
        }
        result.out = readAll(m_dir / (tag + ".out"));
        result.err = readAll(m_dir / (tag + ".err"));
        fs::remove(m_dir / (tag + ".out"));
        fs::remove(m_dir / (tag + ".err"));
        return result;
    }

    Result launch(const std::string& program, const std::vector<std::string>& args, const Extra& extra = {}) {
        return finish(start(program, args, "run", extra), "run");
    }

    // A headless run of a script in room 1 on the data folder `folder`.
    std::vector<std::string> play(const fs::path& folder, const char* script,
                                  std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless", "--fast",
                                         "--level",    "1",
                                         "--script",   (m_dir / script).string(),
                                         "--settings", (folder / "settings.xml").string(),
                                         "--assets",   TP_ASSET_ROOT};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // The progress the next launch reads, without the store's state.
    std::string progress(const std::string& program, const fs::path& folder,
                         std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--print-save", "--settings", (folder / "settings.xml").string()};
        args.insert(args.end(), more.begin(), more.end());
        const Result r = launch(program, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return std::regex_replace(r.out, std::regex(R"(,"store":"[a-z]+"|\n)"), "");
    }

    // A folder the test's runs own (as the other user when the tests run as root).
    fs::path folder(const std::string& name) {
        const fs::path path = m_dir / name;
        fs::create_directories(path);
        giveAway(path);
        return path;
    }
    static void giveAway(const fs::path& path) {
        if (geteuid() == 0) {
            EXPECT_EQ(lchown(path.c_str(), OTHER_USER, OTHER_USER), 0) << path;
        }
    }

    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

std::string Saved(int points, const char* owned, const char* kept = "") {
    return std::string(R"({"sound":true,"points":)") + std::to_string(points) +
           R"(,"highscores":[0,0,0],"alert_count":0,"owned":[)" + owned + R"(],"undeciphered":[)" + kept +
           "]}";
}
const char* const CAT_AND_DOG = R"("yellow_cat","animal_dog")";
const char* const KEPT = R"("tumblepaw_points.undeciphered-1","tumblepaw_animals_owned.undeciphered-1")";

// One fault, in place for the middle run of three: a run that earns 20 points and the dog, the
// faulty run that earns 5 and the black cat, then, the fault ended, a run that earns 1.
struct Fault {
    const char*                                              name;
    std::function<void(const fs::path& folder)>              begin;
    std::function<void(const fs::path& folder)>              end;
    std::function<std::vector<std::string>(const fs::path&)> flags;  // more flags of the faulty run
    int                                                      status; // of the faulty run
    const char*                                              says;   // once on its standard error
    const char*                                              kept;   // copies named afterwards
    Extra                                                    extra;
};

void Move(const fs::path& from, const fs::path& to) {
    fs::rename(from, to);
}

std::vector<Fault> Faults() {
    const auto none = [](const fs::path&) {};
    const auto noFlags = [](const fs::path&) { return std::vector<std::string>{}; };
    const auto keyAway = [](const fs::path& f) { Move(f / "device.key", f / "key.away"); };
    const auto keyBack = [](const fs::path& f) {
        fs::remove_all(f / "device.key");
        Move(f / "key.away", f / "device.key");
    };
    const auto settingsAway = [](const fs::path& f) { Move(f / "settings.xml", f / "settings.away"); };
    const auto settingsBack = [](const fs::path& f) {
        fs::remove_all(f / "settings.xml");
        Move(f / "settings.away", f / "settings.xml");
    };
    return {
        {"the key is a folder for one run",
         [=](const fs::path& f) {
             keyAway(f);
             fs::create_directory(f / "device.key");
         },
         keyBack,
         noFlags,
         1,
         "device.key\" cannot be read (a folder, not a regular file): this session's",
         "",
         {}},
        {"the key is a FIFO for one run",
         [=](const fs::path& f) {
             keyAway(f);
             ASSERT_EQ(mkfifo((f / "device.key").c_str(), 0600), 0);
         },
         keyBack,
         noFlags,
         1,
         "device.key\" cannot be read (not a regular file)",
         "",
         {}},
        {"the key is a link for one run",
         [=](const fs::path& f) {
             keyAway(f);
             fs::create_symlink("key.away", f / "device.key");
         },
         keyBack,
         noFlags,
         1,
         "device.key\" cannot be read (a symbolic link, not a regular file)",
         "",
         {}},
        {"the key may not be read for one run",
         [](const fs::path& f) { fs::permissions(f / "device.key", fs::perms::none); },
         [](const fs::path& f) {
             fs::permissions(f / "device.key", fs::perms::owner_read | fs::perms::owner_write);
         },
         noFlags,
         1,
         "device.key\" cannot be read (Permission denied): this session's",
         "",
         {}},
        {"the settings file may not be opened for one run",
         [](const fs::path& f) { fs::permissions(f / "settings.xml", fs::perms::none); },
         [](const fs::path& f) {
             fs::permissions(f / "settings.xml", fs::perms::owner_read | fs::perms::owner_write);
         },
         noFlags,
         1,
         "settings.xml\" cannot be read (Permission denied): this session's",
         "",
         {}},
        {"the settings file is a FIFO for one run",
         [=](const fs::path& f) {
             settingsAway(f);
             ASSERT_EQ(mkfifo((f / "settings.xml").c_str(), 0600), 0);
         },
         settingsBack,
         noFlags,
         1,
         "settings.xml\" cannot be read (not a regular file)",
         "",
         {}},
        {"the folder may not be written for one run",
         [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
         [](const fs::path& f) { fs::permissions(f, fs::perms::owner_all); },
         noFlags,
         1,
         "cannot save \"",
         "",
         {}},
        // Room for the log line, not for the settings file (some 440 bytes).
        {"the disk is full for one run", none, none, noFlags, 1, "cannot save \"", "", Extra{400}},
        {"another key for one run, then the install's key again",
         [](const fs::path& f) {
             Move(f / "device.key", f / "key.away");
             std::ofstream(f / "device.key") << KEY_B << "\n";
         },
         keyBack,
         noFlags,
         0,
         nullptr,
         KEPT,
         {}},
        {"the key lost for one run (a new one made), then found again",
         keyAway,
         keyBack,
         noFlags,
         0,
         nullptr,
         KEPT,
         {}},
        {"a run on the fallback key (as a run without its key saved before), then the install's key",
         none,
         none,
         [](const fs::path&) {
             return std::vector<std::string>{"--device-key", FALLBACK};
         },
         0,
         nullptr,
         KEPT,
         {}},
    };
}

class FaultTest : public Progress, public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(FaultTest, AfterTheFaultEndsNoEarnedPointOrAnimalIsMissing) {
    const HostProgram host = Hosts()[std::get<0>(GetParam())];
    const Fault       fault = Faults()[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(host.name) + ": " + fault.name);
    const fs::path data = folder("data");

    const Result first = launch(host.program, play(data, "earn20.script"));
    ASSERT_EQ(first.status, 0) << first.err;
    for (const auto& entry : fs::directory_iterator(data))
        giveAway(entry.path());
    const std::string before = readAll(data / "settings.xml");

    fault.begin(data);
    for (const auto& entry : fs::directory_iterator(data))
        giveAway(entry.path());
    const Result faulty = launch(host.program, play(data, "earn5.script", fault.flags(data)), fault.extra);
    fault.end(data);
    EXPECT_EQ(faulty.status, fault.status) << faulty.err;
    if (fault.says) {
        EXPECT_EQ(count(faulty.err, fault.says), 1u) << "said once\n" << faulty.err;
        EXPECT_EQ(readAll(data / "settings.xml"), before) << "nothing of that run reached the file";
    }
    EXPECT_FALSE(fs::exists(data / "settings.xml.corrupt-1")) << "an intact file is never moved aside";

    const Result last = launch(host.program, play(data, "earn1.script"));
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(progress(host.program, data), Saved(21, CAT_AND_DOG, fault.kept));
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(EveryFaultOnEveryHost, FaultTest,
                         ::testing::Combine(::testing::Range(size_t(0), Hosts().size()),
                                            ::testing::Range(size_t(0), Faults().size())),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& param) {
                             return std::string(Hosts()[std::get<0>(param.param)].name) + "_" +
                                    std::to_string(std::get<1>(param.param));
                         });

// Whichever way the keys went, each key's progress is still there for it: the one under the
// other key too, named by --print-save for as long as it is kept.
TEST_F(Progress, EachKeysProgressStaysForItsKey) {
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        const fs::path data = folder(std::string("keys-") + host.name);
        const auto     withKey = [](const std::string& key) {
            return std::vector<std::string>{"--device-key", key};
        };
        ASSERT_EQ(launch(host.program, play(data, "earn20.script", withKey(KEY_A))).status, 0);
        ASSERT_EQ(launch(host.program, play(data, "earn5.script", withKey(KEY_B))).status, 0);
        ASSERT_EQ(launch(host.program, play(data, "earn1.script", withKey(KEY_B))).status, 0);
        EXPECT_EQ(progress(host.program, data, withKey(KEY_B)), Saved(6, R"("yellow_cat","black_cat")", KEPT))
            << "one more run under the other key still names the copies";
        EXPECT_EQ(progress(host.program, data, withKey(KEY_A)), Saved(20, CAT_AND_DOG, KEPT));
        ASSERT_EQ(launch(host.program, play(data, "earn1.script", withKey(KEY_A))).status, 0);
        EXPECT_EQ(progress(host.program, data, withKey(KEY_A)), Saved(21, CAT_AND_DOG, KEPT));
        EXPECT_EQ(progress(host.program, data, withKey(KEY_B)),
                  Saved(6, R"("yellow_cat","black_cat")", KEPT));
    }
}

// A second instance on the same folder is refused, naming the first, and touches nothing: not
// the first one's save in progress, not its key. The first keeps all it earned. Both hosts take
// the same lock; --print-save needs none.
TEST_F(Progress, ASecondInstanceIsRefusedWhileTheFirstKeepsAllItEarned) {
    writeScript("long.script", "at 2 java scene 1 20 0\nat 3 java scene 2 0 3\nat 400 java scene 1 30 0\n"
                               "at 410 quit\n");
    for (const HostProgram& first : Hosts()) {
        SCOPED_TRACE(std::string("first: ") + first.name);
        const fs::path           data = folder(std::string("second-") + first.name);
        std::vector<std::string> args = play(data, "long.script");
        args.erase(args.begin() + 1); // drawn, so that it lasts
        const pid_t holder = start(first.program, args, "first");
        // Once its first save is in the file, the first one has loaded and plays on.
        for (int i = 0; i < HANG_SECONDS * 100 && !fs::exists(data / "settings.xml"); ++i) {
            const timespec tick{0, 10'000'000};
            nanosleep(&tick, nullptr);
        }
        ASSERT_EQ(readAll(data / "tumblepaw.lock"), std::to_string(holder) + "\n")
            << "the holder writes its pid";
        std::ofstream(data / "settings.xml.tmp-Ab12Cd") << "a save in progress";
        giveAway(data / "settings.xml.tmp-Ab12Cd");

        for (const HostProgram& second : Hosts()) {
            SCOPED_TRACE(std::string("second: ") + second.name);
            const Result refused = launch(second.program, play(data, "earn5.script"));
            EXPECT_EQ(refused.status, 2) << refused.err;
            EXPECT_EQ(refused.err, "tumblepaw: the data folder '" + data.string() +
                                       "' is in use by another instance of the game (process " +
                                       std::to_string(holder) + "): quit that one first\n");
            EXPECT_TRUE(fs::exists(data / "settings.xml.tmp-Ab12Cd")) << "nothing of the first one's removed";
            const Result look =
                launch(second.program, {"--print-save", "--settings", (data / "settings.xml").string()});
            EXPECT_EQ(look.status, 0) << look.err;
        }
        const Result firstRun = finish(holder, "first");
        EXPECT_EQ(firstRun.status, 0) << firstRun.err;
        EXPECT_EQ(progress(first.program, data), Saved(50, CAT_AND_DOG));
        // The next owner cleans what was left; the kernel let go of the lock with the process.
        ASSERT_EQ(launch(first.program, play(data, "earn1.script")).status, 0);
        EXPECT_FALSE(fs::exists(data / "settings.xml.tmp-Ab12Cd"));
        EXPECT_EQ(progress(first.program, data), Saved(51, CAT_AND_DOG));
    }
}

// Thirty pairs of first launches at once on empty folders: one key per folder, every run that
// played saved under it, and the one refused names the one that played.
TEST_F(Progress, ThirtyPairsOfFirstLaunchesAgreeOnOneKey) {
    writeScript("earn10.script", "at 1 java scene 1 10 0\nat 3 quit\n");
    constexpr int PAIRS = 30;
    struct Launched {
        std::string program;
        pid_t       pid;
        std::string tag;
    };
    std::vector<std::pair<Launched, Launched>> pairs;
    std::vector<fs::path>                      folders;
    const std::vector<HostProgram>             hosts = Hosts();
    for (int i = 0; i < PAIRS; ++i) {
        folders.push_back(folder("pair-" + std::to_string(i)));
        // Every third pair has the JVM host first (if there is one), the rest the desktop host.
        const std::string a = hosts[i % 3 == 2 ? hosts.size() - 1 : 0].program;
        const std::string b = hosts[0].program;
        const std::string tagA = "pair-" + std::to_string(i) + "-a",
                          tagB = "pair-" + std::to_string(i) + "-b";
        const pid_t pa = start(a, play(folders.back(), "earn10.script"), tagA);
        const pid_t pb = start(b, play(folders.back(), "earn10.script"), tagB);
        pairs.push_back({{a, pa, tagA}, {b, pb, tagB}});
    }
    for (int i = 0; i < PAIRS; ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const Result a = finish(pairs[i].first.pid, pairs[i].first.tag);
        const Result b = finish(pairs[i].second.pid, pairs[i].second.tag);
        int          played = 0;
        for (const auto& [run, other] : {std::pair{&a, &pairs[i].second}, std::pair{&b, &pairs[i].first}}) {
            EXPECT_TRUE(run->status == 0 || run->status == 2) << run->status << run->err;
            if (run->status == 0) ++played;
            if (run->status == 2) {
                EXPECT_NE(run->err.find("(process " + std::to_string(other->pid) + ")"), std::string::npos)
                    << run->err;
            }
        }
        EXPECT_GE(played, 1);
        const std::string key = readAll(folders[i] / "device.key");
        ASSERT_EQ(key.size(), 33u) << "one key, made once";
        // Read under that key alone: a run that had played on another key would show as missing.
        EXPECT_EQ(progress(hosts[0].program, folders[i], {"--device-key", key.substr(0, 32)}),
                  Saved(10 * played, R"("yellow_cat")"));
        for (const auto& entry : fs::directory_iterator(folders[i]))
            EXPECT_EQ(entry.path().filename().string().find("device.key."), std::string::npos)
                << entry.path();
    }
}

} // namespace
