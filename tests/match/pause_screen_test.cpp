// The pause page, restart and the formation panel through the real match scene and the input path.
#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/global_game_settings.h"
#include "match/game_scene.h"
#include "match/hud/ingame_formation.h"
#include "match/hud/pause_manager.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/automation/state_registry.h"
#include "platform/audio/audio.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// Drives the pause page with scripted key presses and taps, then checks the time scale, the sound
// volume and which panels are showing. Each test calls start() to load the match and run() for
// each input, and finds the pause page through the _PauseManager object. Pausing changes the
// global time scale and listener volume, so the tests also check that resuming, restarting or
// leaving brings the game back to normal speed.
class PauseScreenTest : public MatchTest {
protected:
    void TearDown() override {
        // The listener volume is global and a test may end while paused, so it is put back before
        // the next test.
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
        // Looked up afresh on each call, because a reload replaces the scene's objects. Without a
        // manager the result is null, which paused() counts as not paused.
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
    // The last pair mixes the two inputs: a pause made with the key is ended by PauseBtn, so that
    // button works as a switch.
    for (const Case& c : {Case{"key p", "key p"}, Case{"key escape", "key escape"}, Case{"tap PauseBtn", "tap ResumeBtn"},
                          Case{"key p", "tap PauseBtn"}}) {
        SCOPED_TRACE(std::string(c.pause) + " / " + c.resume);
        run(c.pause);
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_EQ(AudioListener::volume(), 0);
        EXPECT_TRUE(paused());
        const float clock = state().gameTimer;
        // Twenty frames would take 0.4 s off a running clock, enough to show up in the exact
        // comparison.
        frames(20);
        EXPECT_EQ(state().gameTimer, clock) << "the match clock stands while paused";
        run(c.resume);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(paused());
    }
    // Four rounds give four calls, so the sound setting is reapplied once per round and not on
    // both the pause and the resume.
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

// The switch sets how fast the turns pass from the next one on, keeps it for later matches and,
// online, tells the guest; it is offered only where this device sets the rhythm.
TEST_F(PauseScreenTest, QuickTurnsSwitchIsKeptAndOfferedWhereThisDeviceSetsTheRhythm) {
    struct Case {
        const char* name;
        int gameMode, crazy;
        bool master, offered;
    };
    const Case cases[] = {
        {"against the CPU", 0, 0, false, true},
        {"two players", 1, 0, false, true},
        {"crazy mode", 0, 1, false, false},
        {"online host", 3, 0, true, true},
        {"online guest", 3, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::get().reset();
        PlayerPrefs::SetInt("quickTurns", 1);
        PlayerPrefs::SetInt("IsCrazyMode", c.crazy);
        FakeRoom room;
        room.master = c.master;
        services.room = c.gameMode == 3 ? &room : nullptr;
        start(c.gameMode);
        run("key p");
        const auto shown = StateRegistry::Take("quickTurns");
        ASSERT_TRUE(shown);
        EXPECT_EQ((*shown)["shown"], c.offered);
        if (c.offered) {
            run("tap QuickTurnsToggle");
            EXPECT_FALSE(match().settings.quickTurns);
            EXPECT_EQ(PlayerPrefs::GetInt("quickTurns", -1), 0);
            if (c.gameMode == 3) EXPECT_EQ(room.roomProps["quickTurns"], 0);
        } else {
            run("expect inactive QuickTurnsToggle");
        }
        run("key p");
    }
    PlayerPrefs::DeleteKey("IsCrazyMode");
    services.room = nullptr;
}

TEST_F(PauseScreenTest, RReloadsTheMatchAtNormalSpeedAndSound) {
    start(0);
    // The reloaded controller has the same name, so only a different id proves that the scene was
    // built again.
    const uint64_t before = GameObject::Find("_GameController")->id();
    // Pausing first sets speed and volume to 0, which the reload then has to undo.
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
        // An empty scene under the menu's name is enough here, since only the active scene's name
        // is checked.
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
    // The stored value counts from zero: BtnFormation-03 gives 2, and BtnFormation-02 further down
    // gives 1.
    EXPECT_EQ(PlayerPrefs::GetInt("Player2Formation", 0), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerFormation"));

    // A locked formation has its collider off: the tap lands on the panel's shade.
    auto& formations = GlobalGameSettings::Instance().availableFormations;
    ASSERT_GE(formations.size(), 5u);
    // The formation list is shared through a singleton, so the old value is kept and put back once
    // the taps are done. Index 3 belongs to BtnFormation-04.
    const int saved = formations[3].isUnlocked;
    formations[3].isUnlocked = 0;
    run("tap BtnDone");
    EXPECT_FALSE(panel->activeSelf());
    run("tap P1-newFormationButton");
    EXPECT_EQ(state().formationChangeRequestID, 1);
    run("tap BtnFormation-04");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerFormation"));
    run("tap BtnFormation-02");
    // The default of -1 cannot be mistaken for a stored formation, as 0 could.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerFormation", -1), 1);
    formations[3].isUnlocked = saved;

    // The panel is still open from side A's request, so this one key press has to close both it
    // and the pause page.
    run("key p");
    EXPECT_FALSE(panel->activeSelf()) << "resuming closes the formation panel too";
}

TEST_F(PauseScreenTest, FormationChoosersAreCentredForEachHumanSide) {
    struct Case {
        const char* what;
        int gameMode;
        bool p2Shown;
    };
    const Case cases[] = {
        {"against the CPU: side A's only", 0, false},
        {"two players: one each", 1, true},
        {"online host: its own side's only", 3, false},
    };
    struct Box {
        float xMin, xMax, yMin, yMax;
    };
    auto boxOf = [](const char* name) {
        Transform* t = pausePlane()->transform().Find(name);
        GameObject* go = t ? &t->gameObject() : nullptr;
        auto* shape = go ? go->GetComponent<ShapeRenderer>() : nullptr;
        if (!shape) return Box{};
        const Vector3 c = go->transform().position();
        return Box{c.x - shape->size.x / 2, c.x + shape->size.x / 2, c.y - shape->size.y / 2, c.y + shape->size.y / 2};
    };
    auto apart = [](const Box& a, const Box& b) {
        return a.xMax <= b.xMin || a.xMin >= b.xMax || a.yMax <= b.yMin || a.yMin >= b.yMax;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::get().reset();
        PlayerPrefs::DeleteAll();
        FakeRoom room;
        services.room = c.gameMode == 3 ? &room : nullptr;
        start(c.gameMode);
        run("key p");
        const auto state = StateRegistry::Take("formationChooser");
        ASSERT_TRUE(state.has_value()) << "the choosers publish their state";
        const Box card = boxOf("Card"), resume = boxOf("ResumeBtn"), restart = boxOf("RestartBtn");
        std::vector<Box> rows;
        for (const char* side : {"P1", "P2"}) {
            SCOPED_TRACE(side);
            const auto& row = (*state)[side];
            EXPECT_EQ(row["shown"].get<bool>(), std::string(side) == "P1" || c.p2Shown);
            if (!row["shown"].get<bool>()) continue;
            const auto& b = row["bounds"];
            const Box box{b["xMin"].get<float>(), b["xMax"].get<float>(), b["yMin"].get<float>(), b["yMax"].get<float>()};
            EXPECT_NEAR((box.xMin + box.xMax) / 2, (card.xMin + card.xMax) / 2, 0.01f) << "centred on the page";
            EXPECT_TRUE(box.xMin >= card.xMin && box.xMax <= card.xMax && box.yMin >= card.yMin && box.yMax <= card.yMax);
            EXPECT_TRUE(apart(box, resume));
            EXPECT_TRUE(apart(box, restart));
            for (const Box& other : rows) EXPECT_TRUE(apart(box, other));
            rows.push_back(box);
        }
        ASSERT_FALSE(rows.empty());
        // The stack sits in the middle of the room between Resume and Restart.
        const float stackMiddle = (rows.front().yMax + rows.back().yMin) / 2;
        EXPECT_NEAR(stackMiddle, (resume.yMin + restart.yMax) / 2, 0.4f);

        // The arrows step through the unlocked formations and keep the choice as the panel does.
        run("tap P1-formationRight");
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerFormation", -1), 1);
        run("tap P1-formationLeft");
        run("tap P1-formationLeft");
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerFormation", -1), 3) << "the locked fifth is passed by";
        EXPECT_EQ(StateRegistry::Take("formationChooser")->at("P1")["name"], "4-0");
        if (c.p2Shown) {
            run("tap P2-formationRight");
            EXPECT_EQ(PlayerPrefs::GetInt("Player2Formation", -1), 1);
        }
        run("key p");
        services.room = nullptr;
    }
}

}  // namespace
