/*
 * Puts the engine, input, time scale, console logging and preference store, which are shared by
 * the whole process, into a known state around each test. A derived test builds its objects and
 * calls frames() to advance the engine by a chosen step.
 */
#pragma once
// A clean engine per test: no objects, no routines, default time, fresh input, and a preference
// store in a temporary folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::log::setConsoleEnabled(false);
        pf::Engine::get().reset();
        pf::InputEvents::clear();
        pf::Time::setTimeScale(1);
        // The process id keeps test runs going on at the same time out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pf-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        pf::PlayerPrefs::ResetForTests(folder_.string());
    }
    void TearDown() override {
        pf::Engine::get().reset();
        pf::InputEvents::clear();
        pf::Time::setTimeScale(1);
        // The store leaves the folder before it is deleted.
        pf::PlayerPrefs::ResetForTests("");
        std::filesystem::remove_all(folder_);
        pf::log::setConsoleEnabled(true);
    }
    // With the default step, 60 frames make one second of engine time.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) pf::Engine::get().runFrame(dt);
    }
    std::filesystem::path folder_;
};
