// Saved progress through both real hosts against what a desktop does to it and the phone never
// does: a key file that is not readable for one run, a key that changes and comes back, a settings
// file the game may not open, a full disk or a folder it may not write, a second instance on the
// same folder, first launches at once, special files in the place of a file, absurd inputs. The
// one property: after the fault ends, no point or animal earned is missing, and nothing hangs.
//
// Runs that need a file the game may not read run as another user when the tests run as root
// (root reads whatever the permissions say).

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <functional>
#include <regex>

#include "core/Catalog.h"
#include "tests/host/HostFixture.h"

namespace {

const std::string KEY_A = "00112233445566778899AABBCCDDEEFF";
const std::string KEY_B = "F0E1D2C3B4A5968778695A4B3C2D1E0F";
const std::string FALLBACK = "A0F5F197F5F9A5920C62868743FF72F8"; // the game's built-in fallback
constexpr uid_t   OTHER_USER = 65534;                            // nobody
constexpr int     HANG_SECONDS = 60;                             // a run still going after this long has hung

// Polls every 10 ms until `done`, for at most HANG_SECONDS.
template <class Done> void WaitUntil(Done done) {
    for (int i = 0; i < HANG_SECONDS * 100 && !done(); ++i) {
        const timespec tick{0, 10'000'000};
        nanosleep(&tick, nullptr);
    }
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
            ExecProgram(program, args);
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
        fs::path path = m_dir / name;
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
    std::string none; // every room's best score 0
    for (int level = 0; level < LEVEL_COUNT; ++level)
        none += level ? ",0" : "0";
    return std::string(R"({"sound":true,"points":)") + std::to_string(points) + R"(,"highscores":[)" + none +
           R"(],"alert_count":0,"owned":[)" + owned + R"(],"undeciphered":[)" + kept + "]}";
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
         2, // refused before its folder is touched
         "settings.xml' is not a regular file (a device, a FIFO or a socket)",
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
        WaitUntil([&] { return fs::exists(data / "settings.xml"); });
        ASSERT_EQ(readAll(data / "tumblepaw.lock"), std::to_string(holder) + "\n")
            << "the holder writes its pid";
        kill(holder, SIGSTOP); // alive and holding the folder for as long as the others try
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
        kill(holder, SIGCONT);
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

// One rule for a key file on both hosts: what is taken as the key (the progress under its 32
// digits reads), what holds no key (moved aside, a new key made) and what is refused unread
// (the session is not saved), with the same words from both.
enum KeyOutcome { KEY, NOT_A_KEY, REFUSED };
enum KeyKind { A_FILE, A_FOLDER, A_FIFO, A_LINK };
struct KeyFile {
    const char* name;
    std::string content; // of a regular file
    KeyKind     kind;
    KeyOutcome  outcome;
};
const std::string    DIGITS = "0123456789abcdef0123456789ABCDEF";
std::vector<KeyFile> KeyFiles() {
    return {
        {"digits and a newline", DIGITS + "\n", A_FILE, KEY},
        {"digits alone", DIGITS, A_FILE, KEY},
        {"a Windows line end", DIGITS + "\r\n", A_FILE, KEY},
        {"forty newlines", DIGITS + std::string(40, '\n'), A_FILE, KEY},
        {"spaces and tabs", DIGITS + " \t \n", A_FILE, KEY},
        {"white space up to 4 KiB", DIGITS + std::string(4096 - 32, ' '), A_FILE, KEY},
        {"white space past 4 KiB", DIGITS + std::string(4097 - 32, ' '), A_FILE, NOT_A_KEY},
        {"a space in front", " " + DIGITS, A_FILE, NOT_A_KEY},
        {"31 digits", DIGITS.substr(1) + "\n", A_FILE, NOT_A_KEY},
        {"33 digits", DIGITS + "0\n", A_FILE, NOT_A_KEY},
        {"a letter after", DIGITS + "x\n", A_FILE, NOT_A_KEY},
        {"a NUL after", DIGITS + std::string(1, '\0'), A_FILE, NOT_A_KEY},
        {"empty", "", A_FILE, NOT_A_KEY},
        {"a folder", "", A_FOLDER, REFUSED},
        {"a FIFO", "", A_FIFO, REFUSED},
        {"a link to a key file", "", A_LINK, REFUSED},
    };
}

class KeyFileRule : public Progress, public ::testing::WithParamInterface<size_t> {};

TEST_P(KeyFileRule, BothHostsTakeSetAsideOrRefuseAKeyFileAlike) {
    const KeyFile c = KeyFiles()[GetParam()];
    SCOPED_TRACE(c.name);
    std::vector<Result>      looks, runs;
    std::vector<std::string> after;
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        const fs::path data = folder("rule"); // the same path for both, so are the words
        ASSERT_EQ(launch(host.program, play(data, "earn20.script", {"--device-key", DIGITS})).status, 0);
        const fs::path key = data / "device.key";
        switch (c.kind) {
        case A_FILE:
            std::ofstream(key, std::ios::binary) << c.content;
            break;
        case A_FOLDER:
            fs::create_directory(key);
            break;
        case A_FIFO:
            ASSERT_EQ(mkfifo(key.c_str(), 0600), 0);
            break;
        case A_LINK:
            std::ofstream(data / "elsewhere.key") << DIGITS << "\n";
            giveAway(data / "elsewhere.key");
            fs::create_symlink("elsewhere.key", key);
            break;
        }
        giveAway(key);
        looks.push_back(
            launch(host.program, {"--print-save", "--settings", (data / "settings.xml").string()}));
        EXPECT_EQ(looks.back().status, 0) << looks.back().err;
        EXPECT_EQ(looks.back().out.find(R"("points":20)") != std::string::npos, c.outcome == KEY)
            << looks.back().out;
        runs.push_back(launch(host.program, play(data, "earn1.script")));
        EXPECT_EQ(runs.back().status, c.outcome == REFUSED ? 1 : 0) << runs.back().err;
        if (c.outcome == NOT_A_KEY) {
            EXPECT_EQ(readAll(data / "device.key.unreadable-1"), c.content) << "kept as it was";
            EXPECT_EQ(readAll(key).size(), 33u) << "a new key made";
        } else if (c.outcome == KEY) {
            EXPECT_EQ(readAll(key), c.content) << "the key stays as it is";
            EXPECT_NE(progress(host.program, data).find(R"("points":21)"), std::string::npos);
        } else {
            EXPECT_NE(runs.back().err.find("device.key\" cannot be read ("), std::string::npos)
                << runs.back().err;
        }
        after.push_back(readAll(data / "settings.xml"));
        fs::remove_all(data);
    }
    for (size_t h = 1; h < looks.size(); ++h) {
        EXPECT_EQ(looks[h].out, looks[0].out) << "both hosts read the same";
        EXPECT_EQ(looks[h].err, looks[0].err);
        EXPECT_EQ(runs[h].err, runs[0].err) << "in the same words";
        if (c.outcome != NOT_A_KEY) {
            EXPECT_EQ(after[h], after[0]) << "and save the same";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKeyFile, KeyFileRule, ::testing::Range(size_t(0), KeyFiles().size()));

// A FIFO, a device or a huge file where a file is read, and absurd numbers: each ends at once in
// a message naming what was refused, on both hosts; nothing waits, nothing grows.
TEST_F(Progress, SpecialFilesAndAbsurdInputsEndInAMessage) {
    const fs::path fifo = m_dir / "a.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    giveAway(fifo);
    const fs::path defaultFolder = folder("xdg/tumblepaw");
    giveAway(m_dir / "xdg");
    ASSERT_EQ(mkfifo((defaultFolder / "settings.xml").c_str(), 0600), 0);
    giveAway(defaultFolder / "settings.xml");
    const fs::path huge = m_dir / "huge.xml";
    {
        std::ofstream out(huge);
        out << "<map>\n<string name=\"padding\">" << std::string((16 << 20) - 40, 'p')
            << "</string>\n</map>\n";
    }
    giveAway(huge);
    const fs::path hugeScript = writeScript("huge.script", std::string((16 << 20) + 1, '#'));
    std::string    swipes;
    for (int i = 0; i < 2000; ++i)
        swipes += "at " + std::to_string(i) + " swipe 1 1 2 2 600\n";
    const fs::path    longSwipes = writeScript("swipes.script", swipes);
    const std::string hugeBefore = readAll(huge);
    const struct {
        std::vector<std::string> args;
        int                      status;
        const char*              says;
    } CASES[] = {
        {{"--headless", "--frames", "3", "--settings", fifo.string()}, 2, "a.fifo' is not a regular file"},
        {{"--print-save", "--settings", fifo.string()}, 2, "a.fifo' is not a regular file"},
        {{"--headless", "--frames", "3", "--settings", "/dev/zero"}, 2, "'/dev/zero' is not a regular file"},
        {{"--print-save", "--settings", "/dev/null"}, 2, "'/dev/null' is not a regular file"},
        // Where no --settings names it, what is in the file's place is read as it is found.
        {{"--headless", "--frames", "3"}, 1, "tumblepaw/settings.xml\" cannot be read (not a regular file)"},
        {{"--print-save"}, 0, "tumblepaw/settings.xml\" cannot be read (not a regular file)"},
        {{"--headless", "--frames", "3", "--settings", huge.string()},
         1,
         "huge.xml\" cannot be read (larger than 16 MiB)"},
        {{"--headless", "--script", "/dev/zero"}, 2, "--script: cannot read '/dev/zero': not a regular file"},
        {{"--headless", "--script", hugeScript.string()}, 2, "huge.script': larger than 16 MiB"},
        {{"--headless", "--script", longSwipes.string()}, 2, "more than 1000000 input steps"},
        {{"--headless", "--clock", "9223372036854775807"},
         2,
         "--clock: give a whole number of seconds since 1970, from 0 to 1099511627776"},
        {{"--headless", "--clock", "1099511627777"}, 2, "--clock: give"},
        {{"--headless", "--frames", "30", "--clock", "1099511627776", "--settings",
          (m_dir / "c.xml").string()},
         0,
         nullptr},
    };
    for (const HostProgram& host : Hosts()) {
        for (const auto& c : CASES) {
            SCOPED_TRACE(std::string(host.name) + ": " + ::testing::PrintToString(c.args));
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--assets", TP_ASSET_ROOT, "--device-key", KEY_A});
            const Result r = launch(host.program, args);
            EXPECT_EQ(r.status, c.status) << r.err;
            if (c.says) {
                EXPECT_EQ(count(r.err, c.says), 1u) << r.err;
            }
        }
    }
    EXPECT_TRUE(readAll(huge) == hugeBefore) << "a file too large to read is never saved over";

    // A --settings that is no file is refused before its folder gets a lock or a key.
    const fs::path special = folder("special");
    ASSERT_EQ(mkfifo((special / "settings.fifo").c_str(), 0600), 0);
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        for (const char* mode : {"--headless", "--print-save"}) {
            EXPECT_EQ(launch(host.program, {mode, "--settings", (special / "settings.fifo").string()}).status,
                      2);
            EXPECT_EQ(std::distance(fs::directory_iterator(special), fs::directory_iterator()), 1);
        }
    }
}

// A settings file that is a link is saved through to its target, in the target's folder, and
// stays a link.
TEST_F(Progress, ALinkedSettingsFileIsSavedThroughToItsTarget) {
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        const fs::path data = folder(std::string("link-") + host.name);
        const fs::path store = folder(std::string("store-") + host.name);
        fs::create_symlink("../store-" + std::string(host.name) + "/real.xml", data / "settings.xml");
        giveAway(data / "settings.xml");
        ASSERT_EQ(launch(host.program, play(data, "earn20.script")).status, 0);
        ASSERT_EQ(launch(host.program, play(data, "earn1.script")).status, 0);
        EXPECT_TRUE(fs::is_symlink(data / "settings.xml"));
        EXPECT_NE(readAll(store / "real.xml").find("tumblepaw_points"), std::string::npos);
        EXPECT_EQ(progress(host.program, data), Saved(21, CAT_AND_DOG));
        for (const fs::path& f : {data, store})
            for (const auto& entry : fs::directory_iterator(f))
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// Without HOME and XDG_DATA_HOME the progress goes to the home the password database gives; a
// user it gives none (a bare container's) is told to name the file, and nothing is made in the
// folder the game was started in. With --settings it plays.
TEST_F(Progress, WithoutAnyHomeTheGameAsksForASettingsFile) {
    constexpr uid_t NO_ENTRY = 54321;
    if (geteuid() != 0 || getpwuid(NO_ENTRY) != nullptr) {
        GTEST_SKIP() << "needs root and a user id the password database does not know";
    }
    char pattern[] = "/tmp/tp_homeless_XXXXXX"; // the test's own folder is the other user's only
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path here = pattern;
    ASSERT_EQ(chown(here.c_str(), NO_ENTRY, NO_ENTRY), 0);
    auto homeless = [&](const std::string& program, const std::vector<std::string>& args) {
        const fs::path err = m_dir / "homeless.err";
        const pid_t    child = fork();
        if (child == 0) {
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            dup2(e, 2);
            if (chdir(here.c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(NO_ENTRY) != 0 ||
                setuid(NO_ENTRY) != 0)
                _exit(126);
            unsetenv("HOME");
            unsetenv("XDG_DATA_HOME");
            unsetenv("DISPLAY");
            ExecProgram(program, args);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", readAll(err)};
    };
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--headless", "--frames", "3", "--assets", TP_ASSET_ROOT},
              std::vector<std::string>{"--print-save"}}) {
            const Result refused = homeless(host.program, args);
            EXPECT_EQ(refused.status, 2) << refused.err;
            EXPECT_EQ(count(refused.err, "no home folder to keep the progress in"), 1u) << refused.err;
            EXPECT_TRUE(fs::is_empty(here)) << "nothing made where it was started";
        }
        const Result played =
            homeless(host.program, {"--headless", "--frames", "3", "--assets", TP_ASSET_ROOT, "--settings",
                                    (here / "named" / "settings.xml").string()});
        EXPECT_EQ(played.status, 0) << played.err;
        EXPECT_TRUE(fs::exists(here / "named" / "device.key"));
        fs::remove_all(here / "named");
    }
    fs::remove_all(here);
}

// Two data folders whose settings files are links to one file are one owner's: the lock is taken
// beside the file a save really writes, so the second run is refused while the first plays,
// whichever host each is.
TEST_F(Progress, TwoFoldersLinkedToOneFileHaveOneOwnerAtATime) {
    writeScript("long.script", "at 2 java scene 1 20 0\nat 300 quit\n");
    const fs::path store = folder("one-store");
    for (const HostProgram& first : Hosts()) {
        SCOPED_TRACE(std::string("first: ") + first.name);
        const fs::path a = folder(std::string("a-") + first.name);
        fs::create_symlink("../one-store/real.xml", a / "settings.xml");
        giveAway(a / "settings.xml");
        std::vector<std::string> args = play(a, "long.script");
        args.erase(args.begin() + 1); // drawn, so that it lasts
        const pid_t holder = start(first.program, args, "first");
        WaitUntil([&] { return fs::exists(store / "real.xml"); });
        kill(holder, SIGSTOP);
        EXPECT_EQ(readAll(store / "tumblepaw.lock"), std::to_string(holder) + "\n")
            << "locked beside the real file";
        for (const HostProgram& second : Hosts()) {
            SCOPED_TRACE(std::string("second: ") + second.name);
            const fs::path b = folder(std::string("b-") + first.name + "-" + second.name);
            fs::create_symlink("../one-store/real.xml", b / "settings.xml");
            giveAway(b / "settings.xml");
            const Result refused = launch(second.program, play(b, "earn5.script"));
            EXPECT_EQ(refused.status, 2) << refused.err;
            EXPECT_EQ(refused.err, "tumblepaw: the data folder '" + store.string() +
                                       "' is in use by another instance of the game (process " +
                                       std::to_string(holder) + "): quit that one first\n");
            EXPECT_FALSE(fs::exists(b / "device.key")) << "refused before its key is made";
        }
        kill(holder, SIGCONT);
        EXPECT_EQ(finish(holder, "first").status, 0);
        EXPECT_NE(progress(first.program, a).find("\"points\":20,"), std::string::npos);
        fs::remove(store / "real.xml");
    }
}

// A file that does not parse, in a folder the game may not write when it starts: it cannot be
// moved aside, so nothing of the session is saved, even once the folder is writable again; the
// next run moves it aside whole.
TEST_F(Progress, AFileThatDoesNotParseIsNeverSavedOver) {
    const std::string broken = "<map><int name=\"tumblepaw_highscore1\" value=\"7\"/>";
    writeScript("later.script", "at 400 java scene 1 5 0\nat 410 quit\n");
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        const fs::path data = folder(std::string("broken-") + host.name);
        std::ofstream(data / "settings.xml") << broken;
        std::ofstream(data / "tumblepaw.lock") << ""; // the lock file of an earlier run
        for (const auto& entry : fs::directory_iterator(data))
            giveAway(entry.path());
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
        std::vector<std::string> args = play(data, "later.script", {"--device-key", KEY_A});
        args.erase(args.begin() + 1); // drawn, so that it lasts
        const pid_t    running = start(host.program, args, "broken");
        const fs::path err = m_dir / "broken.err";
        WaitUntil([&] { return readAll(err).find("cannot be moved aside") != std::string::npos; });
        fs::permissions(data, fs::perms::owner_all); // writable again before the session saves
        const Result r = finish(running, "broken");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(count(r.err, "does not read ("), 1u) << r.err;
        EXPECT_EQ(count(r.err, "this session's progress will not be saved"), 1u) << r.err;
        EXPECT_EQ(readAll(data / "settings.xml"), broken) << "never saved over";

        ASSERT_EQ(launch(host.program, play(data, "earn1.script", {"--device-key", KEY_A})).status, 0);
        EXPECT_EQ(readAll(data / "settings.xml.corrupt-1"), broken) << "moved aside whole";
    }
}

} // namespace
