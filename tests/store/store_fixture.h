#pragma once
// A clean engine and preference store per test, with taps made through the automation.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/automation/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "tests/common/engine_test.h"

class StoreTest : public EngineTest {
protected:
    static void frames(int n) {
        for (int i = 0; i < n; ++i) pf::Engine::get().runFrame(0.02f);
    }
    static void seconds(float s) { frames(static_cast<int>(s / 0.02f + 0.5f)); }
    // Loads a scene and lets it start.
    static void load(const std::string& name) {
        pf::SceneManager::LoadScene(name);
        frames(2);
    }
    // A press and release on the object, two frames.
    static int tap(const std::string& name) {
        std::ostringstream out, err;
        pf::ScriptRunner runner({0.02f, &out, &err});
        return runner.runLine("tap " + name, 1);
    }
};
