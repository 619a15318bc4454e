// The settings store's keeper (a page keeps the file's text in the browser's storage): told the
// file's whole text after each write, and a refusal counts as a failed write that the next save
// tries again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {

struct RecordingKeeper final : eng::Settings::Keeper {
    bool                     refuse = false;
    std::vector<std::string> texts;
    bool                     keep(const std::string&, const std::string& text, std::string& reason) override {
        if (refuse) {
                                reason = "refused by the test";
                                return false;
        }
        texts.push_back(text);
        return true;
    }
};

TEST(SettingsKeeperTest, IsToldTheWholeFileAndARefusalIsRetriedByTheNextSave) {
    eng::setLogLevel(eng::LogLevel::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tp_keeper_" + std::to_string(getpid()));
    const std::string path = (folder / "settings.xml").string();
    RecordingKeeper   keeper;
    {
        eng::Settings store;
        store.setKeeper(&keeper);
        store.open(path);
        store.setInt("a", 1);
        ASSERT_EQ(keeper.texts.size(), 1u);
        std::ifstream     in(path);
        std::stringstream file;
        file << in.rdbuf();
        EXPECT_EQ(keeper.texts.back(), file.str());

        keeper.refuse = true;
        store.setInt("a", 2);
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_TRUE(store.isBehind());
        keeper.refuse = false;
        store.setInt("b", 3); // the next save catches up
        EXPECT_TRUE(store.lastWriteSucceeded());
        EXPECT_FALSE(store.isBehind());
        ASSERT_EQ(keeper.texts.size(), 2u);
        EXPECT_NE(keeper.texts.back().find("name=\"a\" value=\"2\""), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
