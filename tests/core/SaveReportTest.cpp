// The progress report: in-process, and through `tumblepaw --print-save` on a store the game wrote,
// on an unreadable one (left exactly as it was), and with command lines that must not echo a key.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveReport.h"
#include "tests/core/GameFixture.h"
#include "tests/core/RunProgram.h"

namespace {

using SaveReport = GameFixture;

// The best scores of the catalog's rooms as the report lists them: the first ones given, 0 for the rest.
std::string Highscores(std::vector<int> first = {}) {
    first.resize(size_t(LEVEL_COUNT), 0);
    std::string list = R"("highscores":[)";
    for (size_t i = 0; i < first.size(); ++i)
        list += (i ? "," : "") + std::to_string(first[i]);
    return list + "]";
}

const std::string DEFAULTS =
    R"({"sound":true,"points":0,)" + Highscores() + R"(,"alert_count":0,"owned":["yellow_cat"])";
const std::string EMPTY_REPORT = DEFAULTS + R"(,"store":"missing","undeciphered":[]})";
const std::string UNREADABLE_REPORT = DEFAULTS + R"(,"store":"unreadable","undeciphered":[]})";

// A played store: sound switched off by hand in the store, points below 0, animals 1 and 4 bought.
void PlaySomeGames(Global* g) {
    g->m_nTotalPoints = 30;
    Global::minusPoints(100);
    g->m_aHighScore[0] = 3;
    g->m_aHighScore[1] = 5;
    g->m_aHighScore[2] = 8;
    g->m_nAlertCount = 2;
    g->m_bOwned[1] = g->m_bOwned[4] = true;
    g->SaveGameInfo();
}

const std::string PLAYED_REPORT =
    R"({"sound":false,"points":-70,)" + Highscores({3, 5, 8}) +
    R"(,"alert_count":2,"owned":["yellow_cat","black_cat","animal_rat"],"store":"ok",)"
    R"("undeciphered":[]})";

TEST_F(SaveReport, EmptyStoreReportsTheDefaults) {
    EXPECT_EQ(saveReportJson(), EMPTY_REPORT);
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(SaveReport, ReportsWhatTheNextRunLoads) {
    eng::Settings::shared().setBool("tumblepaw_sound", false);
    PlaySomeGames(Relaunch());
    const std::string file = FileText();
    Relaunch();
    EXPECT_EQ(saveReportJson(), PLAYED_REPORT);
    EXPECT_EQ(FileText(), file) << "reporting changes nothing";
}

ProgramResult PrintSave(const std::string& settings, const std::string& key, const std::string& scratch) {
    return RunProgram({TP_TUMBLEPAW_EXE, "--print-save", "--settings", settings, "--device-key", key},
                      scratch);
}

TEST_F(SaveReport, PrintSaveShowsTheStoreTheGameWrote) {
    eng::Settings::shared().setBool("tumblepaw_sound", false);
    PlaySomeGames(Relaunch());
    const std::string file = FileText();

    const ProgramResult run = PrintSave(m_path, TEST_KEY, m_dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, PLAYED_REPORT + "\n");
    EXPECT_EQ(FileText(), file) << "--print-save changes nothing";
    EXPECT_EQ(run.err.find(TEST_KEY), std::string::npos) << "the key is never printed";
}

TEST_F(SaveReport, PrintSaveOfAMissingStoreShowsTheDefaultsAndCreatesNothing) {
    const std::string   missing = (m_dir / "none" / "settings.xml").string();
    const ProgramResult run = PrintSave(missing, TEST_KEY, m_dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, EMPTY_REPORT + "\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Under another key the ciphers read as nothing: the report names them and shows the defaults
// for them, and the file (ciphers included) stays exactly as it was for the right key to read.
TEST_F(SaveReport, PrintSaveUnderAnotherKeyNamesTheValuesThatDoNotDecipher) {
    eng::Settings::shared().setBool("tumblepaw_sound", false);
    PlaySomeGames(Relaunch());
    const std::string file = FileText();

    const ProgramResult other = PrintSave(m_path, "000102030405060708090A0B0C0D0E0F", m_dir.string());
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, R"({"sound":false,"points":0,)" + Highscores({3, 5, 8}) +
                             R"(,"alert_count":2,"owned":["yellow_cat"],)"
                             R"("store":"ok","undeciphered":["tumblepaw_points","tumblepaw_animals_owned"]})"
                             "\n");
    EXPECT_EQ(FileText(), file) << "nothing kept aside, nothing written";
    EXPECT_EQ(PrintSave(m_path, TEST_KEY, m_dir.string()).out, PLAYED_REPORT + "\n");
}

TEST_F(SaveReport, PrintSaveRefusesABadDeviceKeyWithoutEchoingIt) {
    for (const char* bad : {"2B7E151628AED2A6ABF7158809CF4F3", "2B7E151628AED2A6ABF7158809CF4F3X", ""}) {
        const ProgramResult run = PrintSave(m_path, bad, m_dir.string());
        EXPECT_EQ(run.status, 2) << '"' << bad << '"';
        EXPECT_TRUE(run.out.empty());
        if (*bad) {
            EXPECT_EQ(run.err.find(bad), std::string::npos) << run.err;
        }
    }
}

// Every path under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ifstream      in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

TEST_F(SaveReport, PrintSaveOfAnUnreadableStoreSaysSoAndLeavesTheFolderAsItWas) {
    const std::filesystem::path folder = m_dir / "save";
    const std::string           settings = (folder / "settings.xml").string();
    std::filesystem::create_directories(folder);
    std::ofstream(settings + ".corrupt-1") << "an older bad file";
    std::ofstream(settings + ".tmp-Ab12Cd") << "half a save"; // only the game's own open cleans it
    for (const char* contents :
         {"<map><int name=\"tumblepaw_highscore1\" value=\"3\"/>", "not xml", "<other/>"}) {
        SCOPED_TRACE(contents);
        std::ofstream(settings) << contents;
        const auto before = Snapshot(folder);

        const ProgramResult run = PrintSave(settings, TEST_KEY, m_dir.string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, UNREADABLE_REPORT + "\n");
        EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(folder), before);
    }
}

// A key that lost its flag, or a flag that swallowed the key's flag: the message names the
// argument's place or the flag, never the text.
TEST_F(SaveReport, ArgumentErrorsNeverEchoAKey) {
    const std::string key = TEST_KEY;
    const struct {
        std::vector<std::string> args;
        const char*              named;
    } cases[] = {
        {{"--device-key=", key}, "argument 5"}, // a space after the '='
        {{"--device-key" + key}, "argument 4"}, // no space at all
        {{"--headless", key}, "argument 5"},
        {{"--frames", "--device-key=" + key}, "--frames"},
        {{"--log", "--device-key=" + key}, "--log"},
        {{"--clock", key}, "--clock"},
        {{"--assets", key}, "--assets"},
        {{"--level", key}, "--level"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {TP_TUMBLEPAW_EXE, "--print-save", "--settings", m_path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.named);
        const ProgramResult run = RunProgram(args, m_dir.string());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(key.substr(0, 8)), std::string::npos) << "not even a piece of it: " << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

} // namespace
