#pragma once
// The competition screens in process: the shipped or a small catalogue, the scenes
// registered, and scripts run through the automation as a player's taps would be.
#include <sstream>
#include <string>

#include "competitions/screens/competition_screens.h"
#include "competitions/screens/competition_services.h"
#include "competitions/screens/cup_table.h"
#include "competitions_fixture.h"
#include "menus/menu_controller.h"
#include "menus/menu_services.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"

class ScreenTest : public CompetitionTest {
protected:
    void SetUp() override {
        CompetitionTest::SetUp();
        pf::InputEvents::clear();
        pf::Time::setTimeScale(1);
        pf::Localization::ResetForTests();
        MenuServices::reset();
        CompetitionServices::reset();
        MenuController::savePanelOpen = false;
        registerCompetitionScreens();
        // Stand-ins for the scenes the competition screens lead to.
        for (const char* s : {"Menu-sc", "Game-v3-sc", "Config-sc", "Empty"}) pf::SceneManager::Register(s, [] {});
    }
    void TearDown() override {
        CupController::cup = nullptr;
        CompetitionTheme::currentTheme = nullptr;
        MenuServices::reset();
        CompetitionServices::reset();
        pf::InputEvents::clear();
        pf::Localization::ResetForTests();
        CompetitionTest::TearDown();
    }
    // Runs script lines; "" when every line held, else the runner's message.
    std::string run(const std::string& script) {
        std::ostringstream out, err;
        pf::ScriptRunner runner({1.0f / 60, &out, &err});
        std::istringstream in(script);
        return runner.run(in) == 0 ? "" : err.str();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pf::Engine::get().runFrame(1.0f / 60);
    }
    // The catalogue service outlives the scenes as it does in the game.
    DataImportManager& shipped() {
        auto& c = builtInCatalogue();
        pf::GameObject::DontDestroyOnLoad(&c.gameObject());
        return c;
    }
};
