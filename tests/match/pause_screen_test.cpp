// The pause page, restart and the formation panel through the real match scene and the input path.
#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/global_game_settings.h"
#include "match/game_scene.h"
#include "match/hud/ingame_formation.h"
#include "match/hud/pause_manager.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/audio/audio.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

using namespace pf;

namespace {

class PauseScreenTest : public MatchTest {
protected:
    void TearDown() override {
        AudioListener::setVolume(1);
        MatchTest::TearDown();
    }
    void start(int gameMode) {
        PlayerPrefs::SetInt("GameMode", gameMode);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
    }
    static void run(const std::string& line) {
        std::ostringstream out, err;
        ScriptRunner runner({0.02f, &out, &err});
        ASSERT_EQ(runner.runLine(line, 1), 0) << line << ": " << err.str();
    }
    static GameObject* pausePlane() {
        GameObject* go = GameObject::Find("_PauseManager");
        return go ? go->GetComponent<PauseManager>()->pausePlane : nullptr;
    }
    static bool paused() { return pausePlane() && pausePlane()->activeSelf(); }
};

TEST_F(PauseScreenTest, KeysAndButtonsSwitchBetweenPlayAndPause) {
    start(0);
    int reapplied = 0;
    services.reapplySoundSetting = [&] { ++reapplied; };
    struct Case {
        const char* pause;
        const char* resume;
    };
    for (const Case& c : {Case{"key p", "key p"}, Case{"key escape", "key escape"}, Case{"tap PauseBtn", "tap ResumeBtn"},
                          Case{"key p", "tap PauseBtn"}}) {
        SCOPED_TRACE(std::string(c.pause) + " / " + c.resume);
        run(c.pause);
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_EQ(AudioListener::volume(), 0);
        EXPECT_TRUE(paused());
        const float clock = state().gameTimer;
        frames(20);
        EXPECT_EQ(state().gameTimer, clock) << "the match clock stands while paused";
        run(c.resume);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(paused());
    }
    EXPECT_EQ(reapplied, 4);
}

// Online the other device plays on, so the page opens over a match whose clock keeps running.
TEST_F(PauseScreenTest, OnlinePauseButtonIsDeadAndTheKeysOpenThePageOverTheRunningMatch) {
    FakeRoom room;
    services.room = &room;
    start(3);
    run("tap PauseBtn");
    EXPECT_FALSE(paused());
    EXPECT_EQ(Time::timeScale(), 1);
    for (const char* key : {"key p", "key escape"}) {
        SCOPED_TRACE(key);
        run(key);
        EXPECT_TRUE(paused());
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(AudioListener::volume(), 1);
        const float before = state().gameTimer;
        frames(10);
        EXPECT_NEAR(state().gameTimer, before - 0.2f, 1e-3);
        run(key);
        EXPECT_FALSE(paused());
    }
    run("key p");
    run("tap MenuBtn");
    EXPECT_FALSE(room.connected) << "leaving an online match leaves the room";
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(PauseScreenTest, RReloadsTheMatchAtNormalSpeedAndSound) {
    start(0);
    const uint64_t before = GameObject::Find("_GameController")->id();
    run("key p");
    run("key r");
    frames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kGameScene);
    GameObject* controller = GameObject::Find("_GameController");
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->id(), before);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_FALSE(paused());
}

TEST_F(PauseScreenTest, ButtonsLeaveTheMatchUnpaused) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{"MenuBtn", kMenuScene}, Case{"RestartBtn", kGameScene}}) {
        SCOPED_TRACE(c.button);
        SceneManager::Register(kMenuScene, [] {});
        start(0);
        run("key p");
        run(std::string("tap ") + c.button);
        frames(1);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

TEST_F(PauseScreenTest, FormationPanelStoresTheRequestingSidesChoiceAndRefusesLockedOnes) {
    start(1);
    run("key p");
    GameObject* panel = GameObject::Find("_PauseManager")->GetComponent<PauseManager>()->formationPlane;

    run("tap P2-newFormationButton");
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(state().formationChangeRequestID, 2);
    run("tap BtnFormation-03");
    EXPECT_EQ(PlayerPrefs::GetInt("Player2Formation", 0), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerFormation"));

    // A locked formation has its collider off: the tap lands on the panel's shade.
    auto& formations = GlobalGameSettings::Instance().availableFormations;
    ASSERT_GE(formations.size(), 5u);
    const int saved = formations[3].isUnlocked;
    formations[3].isUnlocked = 0;
    run("tap BtnDone");
    EXPECT_FALSE(panel->activeSelf());
    run("tap P1-newFormationButton");
    EXPECT_EQ(state().formationChangeRequestID, 1);
    run("tap BtnFormation-04");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerFormation"));
    run("tap BtnFormation-02");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerFormation", -1), 1);
    formations[3].isUnlocked = saved;

    run("key p");
    EXPECT_FALSE(panel->activeSelf()) << "resuming closes the formation panel too";
}

}  // namespace
