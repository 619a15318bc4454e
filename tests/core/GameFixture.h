#pragma once
// A fresh launch for every test: an empty settings file in a temporary folder, no Global yet, an
// empty audio journal, no scene, and a known fallback device key (no JVM here, so it is the key in
// use). relaunch() is the next run: the store is read back from its file and a new Global loads it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/DeviceKey.h"
#include "core/Global.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"

class GameFixture : public ::testing::Test {
protected:
    static constexpr const char* TEST_KEY = "2B7E151628AED2A6ABF7158809CF4F3C";

    void SetUp() override {
        char pattern[] = "/tmp/tp_core_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "settings.xml").string();
        ASSERT_TRUE(setFallbackDeviceKey(TEST_KEY));
        eng::Director::shared().reset();
        eng::Settings::shared().open(m_path);
        DropGlobal();
        eng::Audio::shared().clearJournal();
    }

    void TearDown() override {
        DropGlobal();
        eng::Director::shared().reset();
        std::filesystem::remove_all(m_dir);
    }

    static void DropGlobal() {
        delete Global::s_SharedInstance;
        Global::s_SharedInstance = nullptr;
    }

    Global* Relaunch() {
        DropGlobal();
        eng::Settings::shared().open(m_path);
        return Global::sharedInstance();
    }

    std::string FileText() const {
        std::ifstream      in(m_path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
    std::string           m_path;
};
