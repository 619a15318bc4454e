#pragma once
// Shared set-up for the engine suites: a fresh director between cases, a 480 x 800 view with
// the 480 x 800 design resolution, frames of 1/60 s, and the headless platform (offscreen
// renderer, assets from tests/engine/fixtures) for the cases that need textures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Object.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"

namespace enginetest {

constexpr double FRAME = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::View::shared().setFrameSize({480.0f, 800.0f});
        eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
        eng::Director::shared().reset();
    }
    void TearDown() override { eng::Director::shared().reset(); }

    static eng::Director& director() { return eng::Director::shared(); }

    // Starts the headless platform once per process; textures and labels need its renderer.
    static void useRenderer() {
        if (!eng::Platform::isStarted()) {
            eng::PlatformOptions options;
            options.headless = true;
            options.silentAudio = true;
            options.assetRoot = TP_ENGINE_FIXTURES;
            options.settingsPath = std::string(::testing::TempDir()) + "tp_engine_tests_settings.xml";
            std::string error;
            ASSERT_TRUE(eng::Platform::start(options, error)) << error;
        }
        director().setRenderer(&eng::Platform::renderer());
        eng::View::shared().setFrameSize({480.0f, 800.0f});
    }

    // A new scene made running by one frame.
    static eng::Scene* runScene(eng::Scene* scene = nullptr) {
        if (!scene) {
            scene = eng::Scene::create();
        }
        director().runWithScene(scene);
        director().runFrame(FRAME);
        return scene;
    }

    static void frames(int count, double dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            director().runFrame(dt);
        }
    }
};

} // namespace enginetest
