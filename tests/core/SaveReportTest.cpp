// The progress report: in-process, and through `tumblepaw --print-save` on a store the game wrote.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "core/SaveReport.h"
#include "tests/core/GameFixture.h"
#include "tests/core/RunProgram.h"

namespace {

using SaveReport = GameFixture;

const char* const EMPTY_REPORT =
    R"({"sound":true,"points":0,"highscores":[0,0,0],"alert_count":0,"owned":["yellow_cat"]})";

// A played store: sound switched off by hand in the store, points below 0, animals 1 and 4 bought.
void PlaySomeGames(Global* g) {
    g->m_nTotalPoints = 30;
    Global::minusPoints(100);
    g->m_nHighScore1 = 3;
    g->m_nHighScore2 = 5;
    g->m_nHighScore3 = 8;
    g->m_nAlertCount = 2;
    g->m_bOwned[1] = g->m_bOwned[4] = true;
    g->SaveGameInfo();
}

const char* const PLAYED_REPORT = R"({"sound":false,"points":-70,"highscores":[3,5,8],"alert_count":2,)"
                                  R"("owned":["yellow_cat","black_cat","animal_rat"]})";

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

#ifdef TP_TUMBLEPAW_EXE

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
    EXPECT_EQ(run.out, std::string(PLAYED_REPORT) + "\n");
    EXPECT_EQ(FileText(), file) << "--print-save changes nothing";
    EXPECT_EQ(run.err.find(TEST_KEY), std::string::npos) << "the key is never printed";
}

TEST_F(SaveReport, PrintSaveOfAMissingStoreShowsTheDefaultsAndCreatesNothing) {
    const std::string   missing = (m_dir / "none" / "settings.xml").string();
    const ProgramResult run = PrintSave(missing, TEST_KEY, m_dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(EMPTY_REPORT) + "\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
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

#endif

} // namespace
