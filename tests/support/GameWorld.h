#pragma once
// A fresh launch of the real game for every test: the headless platform (offscreen renderer,
// virtual clock, the silent audio backend whose calls are journalled) on the real assets, an empty
// settings file in a temporary folder, no Global and no sprite singletons yet, a known wall clock
// and the desktop stand-in for the Java part keeping its journal in memory. Frames run as the
// main loop runs them (the frame clock gives the delta), so the wall clock moves with them.
// Touches, keys and positions are design units (480 x 800, origin bottom left).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DeviceKey.h"
#include "core/Global.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "host/JavaPartStandIn.h"
#include "levels/RoomScene.h"
#include "play/GameLayer.h"
#include "screens/AnimalListLayer.h"
#include "screens/SelectLevel.h"
#include "sprites/BadgeSprite.h"
#include "sprites/CatAniSprite.h"
#include "sprites/FanSprite.h"
#include "tests/support/FreshGame.h"

class GameWorld : public ::testing::Test {
protected:
    static constexpr const char* TEST_KEY = "2B7E151628AED2A6ABF7158809CF4F3C";
    static constexpr int64_t     EPOCH = 1'700'000'000; // the wall clock at the start of every test

    void SetUp() override {
        char pattern[] = "/tmp/tp_game_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "settings.xml").string();
        StartPlatform();
        ASSERT_TRUE(setFallbackDeviceKey(TEST_KEY));
        eng::Director::shared().reset();
        eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
        eng::Platform::virtualClock()->restart();
        eng::setWallClockStart(EPOCH);
        eng::Settings::shared().open(m_path);
        DropGame();
        SelectLevel::setRoomFactory(&RoomScene); // as the app does at launch
        eng::Audio::shared().clearJournal();
        m_standIn.keepLines(true);
        eng::java::setStandIn(&m_standIn);
    }

    void TearDown() override {
        eng::Director::shared().reset();
        DropGame();
        eng::java::setStandIn(nullptr);
        std::filesystem::remove_all(m_dir);
    }

    // Once per process: the renderer, the virtual clock and the texture caches are shared.
    static void StartPlatform() {
        if (eng::Platform::isStarted()) return;
        eng::PlatformOptions options;
        options.headless = true;
        options.silentAudio = true;
        options.assetRoot = TP_ASSET_ROOT;
        std::string error;
        ASSERT_TRUE(eng::Platform::start(options, error)) << error;
    }

    static void DropGame() { DropGameState(); }

    // The next launch: the store is read back from its file and a new Global loads it.
    Global* Relaunch() {
        eng::Director::shared().reset();
        DropGame();
        eng::Settings::shared().open(m_path);
        return Global::sharedInstance();
    }

    // [frames] -------------------------------------------------------------------------------

    // Runs the scene from the next frame on and lets it enter.
    static eng::Scene* Run(eng::Scene* scene) {
        eng::Director::shared().runWithScene(scene);
        Frames(1);
        return eng::Director::shared().runningScene();
    }
    static void Frames(int count) {
        eng::Director& director = eng::Director::shared();
        for (int i = 0; i < count; ++i)
            director.runFrame(eng::frameClock().frameDelta(director.animationInterval()));
    }
    // Frames until `done` holds, at most `limit`; the number run.
    static int FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    static eng::Scene* Running() { return eng::Director::shared().runningScene(); }

    // [input] --------------------------------------------------------------------------------

    static eng::Touch TouchAt(int id, eng::Point design) {
        eng::Touch touch;
        touch.id = id;
        touch.location = eng::View::shared().designToView(design);
        touch.previous = touch.start = touch.location;
        return touch;
    }
    // Queued now, delivered at the start of the next frame (as the platform does).
    static void Touches(eng::TouchPhase phase, const eng::TouchList& touches) {
        eng::Director::shared().queueTouches(phase, touches);
    }
    static void Down(eng::Point p, int id = 0) { Touches(eng::TouchPhase::Began, {TouchAt(id, p)}); }
    static void Up(eng::Point p, int id = 0) { Touches(eng::TouchPhase::Ended, {TouchAt(id, p)}); }
    // Down on one frame, up on the next, then one more frame: the press has had its effect.
    static void Tap(eng::Point p) {
        Down(p);
        Frames(1);
        Up(p);
        Frames(1);
    }
    static void Swipe(eng::Point from, eng::Point to) {
        Down(from);
        Frames(1);
        Up(to);
        Frames(1);
    }
    static void BackKey() {
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        Frames(1);
    }

    // [observations] -------------------------------------------------------------------------

    // Files of every effect played since the journal was last cleared, in order.
    static std::vector<std::string> Effects() {
        std::vector<std::string> files;
        for (const eng::AudioCall& call : eng::Audio::shared().journal())
            if (call.op == "playEffect") files.push_back(call.file);
        return files;
    }
    static int Count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    // Journal lines of the Java part whose call is `call` ("event", "showAd", ...).
    std::vector<std::string> JavaCalls(const std::string& call) const {
        std::vector<std::string> out;
        for (const std::string& line : m_standIn.lines())
            if (line.find("\"call\":\"" + call + "\"") != std::string::npos) out.push_back(line);
        return out;
    }
    std::string FileText() const {
        std::ifstream      in(m_path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    host::JavaPartStandIn m_standIn;
    std::filesystem::path m_dir;
    std::string           m_path;
};
