// Faults a player met in the match, one case each: they must stay fixed.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "catalogue/data_import_manager.h"
#include "catalogue/global_game_settings.h"
#include "match/ball_manager.h"
#include "match/bumper_controller.h"
#include "match/hud/score_board_controller.h"
#include "match/match_scene_names.h"
#include "match/one_vs_one_scene.h"
#include "match/opponent_unit_controller.h"
#include "match/player_collider_manager.h"
#include "match/team_dressing.h"
#include "match/opponent_ai.h"
#include "match_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// The helpers below drive the real match scene at different depths: run() goes through the script
// runner, flickDirectly() calls the unit's pointer handlers, and putBallAt() skips play
// altogether.
class MatchFaultsTest : public MatchTest {
protected:
    GlobalGameManager& start(int gameMode) {
        PlayerPrefs::SetInt("GameMode", gameMode);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        return *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>();
    }
    // Units glide into formation with their colliders off for the first second.
    static void settle() {
        while (Time::time() < 1.1f) frames(1);
    }
    // ASSERT_EQ returns only from this helper, so after a failed line the calling case carries on
    // with the failure recorded. The message includes what the runner wrote as its error.
    static void run(const std::string& line) {
        std::ostringstream out, err;
        ScriptRunner runner({0.02f, &out, &err});
        ASSERT_EQ(runner.runLine(line, 1), 0) << line << ": " << err.str();
    }
    // A pull of `pull` from the unit's centre and the release, as the flick control gets them.
    static void flickDirectly(GameObject& unit, Vector3 pull) {
        // The pull is the offset of this helper from the unit, so it has to be in place before the
        // handlers run. They follow in the order down, drag, up with no frame between them.
        findTaggedObject("mouseHelperBegin")->transform().setPosition(unit.transform().position() + pull);
        auto& pc = *unit.GetComponent<playerController>();
        pc.OnPointerDown();
        pc.OnPointerDrag();
        pc.OnPointerUp();
    }
    static void putBallAt(Vector3 p) {
        GameObject* ball = GameObject::FindWithTag("ball");
        // The old velocity is cleared so that the ball does not carry on moving from its new
        // place.
        ball->GetComponent<Rigidbody>()->setVelocity({});
        ball->transform().setPosition(p);
    }
    static float speedOf(GameObject& go) { return go.GetComponent<Rigidbody>()->velocity().magnitude(); }
    static std::string text(const char* name) {
        GameObject* go = GameObject::Find(name);
        auto* t = go ? go->GetComponent<WorldText>() : nullptr;
        return t ? t->text : std::string("<no ") + name + ">";
    }
};

TEST_F(MatchFaultsTest, EachFaultStaysFixed) {
    struct Case {
        const char* fault;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"1. a finished match takes no flick, no goal and no second record",
         [&] {
             int payments = 0;
             services.addCoins = [&](int) { ++payments; };
             GlobalGameManager& gm = start(0);
             settle();
             gm.onEndButton();
             seconds(1);
             ASSERT_TRUE(state().gameIsFinished);
             ASSERT_TRUE(state().canShoot) << "side A's turn was open at the whistle";
             GameObject& unit = *GameObject::Find("PlayerUnit-3");
             flickDirectly(unit, {2, 0, 0});
             frames(2);
             EXPECT_LT(speedOf(unit), 0.1f);
             putBallAt({15.4f, -1, -0.5f});
             seconds(0.5f);
             EXPECT_EQ(state().playerGoals, 0);
             gm.manageGameFinishState();
             EXPECT_EQ(PlayerPrefs::GetInt("gamesPlayed", 0), 1);
             EXPECT_EQ(payments, 1);
         }},
        {"2. turn flags start afresh with every match",
         [&] {
             start(0);
             MatchState& left = state();
             left.playersTurn = false;
             left.opponentsTurn = true;
             left.canShoot = left.opponentCanShoot = false;
             left.shootHappened = true;
             SceneManager::LoadScene(kGameScene);  // leaving during the CPU's turn
             frames(3);
             EXPECT_TRUE(state().playersTurn);
             EXPECT_FALSE(state().opponentsTurn);
             EXPECT_TRUE(state().canShoot);
             seconds(1.5f);
             EXPECT_LT(state().p1TimeBarCurrentScale, 0.9f) << "side A's shot clock runs";
             for (GameObject* u : match().teams.myTeam) EXPECT_LT(speedOf(*u), 0.5f) << "the CPU waits its turn";
         }},
        {"3. collisions have their sounds",
         [&] {
             start(0);
             EXPECT_TRUE(GameObject::FindWithTag("ball")->GetComponent<BallManager>()->ballHitPost);
             for (GameObject* u : GameObject::FindGameObjectsWithTag("Player"))
                 EXPECT_TRUE(u->GetComponent<playerColliderManager>()->unitsBallHit) << u->name();
             for (GameObject* u : GameObject::FindGameObjectsWithTag("Opponent"))
                 EXPECT_TRUE(u->GetComponent<OpponentUnitController>()->unitsBallHit) << u->name();
             for (GameObject* b : GameObject::FindGameObjectsWithTag("bumper"))
                 EXPECT_TRUE(b->GetComponent<BumperController>()->bumpSound);
         }},
        {"4. the players' names are shown",
         [&] {
             PlayerPrefs::SetInt("IsFakeOnlineWithBot", 1);
             PlayerPrefs::SetString("FakeP1_Name", "Rafa_77");
             PlayerPrefs::SetString("FakeBot_Name", "Lina_09");
             start(0);
             frames(1);
             EXPECT_EQ(text("Player1NameText"), "Rafa_77");
             EXPECT_EQ(text("Player2NameText"), "Lina_09");
         }},
        {"5. a missing team is replaced on the discs and the board alike",
         [&] {
             installTeamDressing(services);
             PlayerPrefs::SetInt("league-id", 1);
             PlayerPrefs::SetInt("team-id", 987654);
             start(0);
             frames(1);
             const int worn = GameObject::Find("PlayerAI")->GetComponent<PlayerAI>()->getPlayerATeamId();
             EXPECT_GE(worn, 1);
             EXPECT_LE(worn, 31);
             EXPECT_NE(text("TeamAName"), "DELETED TEAM");
         }},
        {"6. letting go during a goal sequence hides the aim",
         [&] {
             GlobalGameManager& gm = start(1);
             settle();
             run("drag-hold PlayerUnit-3 -2 0");
             ASSERT_TRUE(findTaggedObject("helperArrow")->activeSelf());
             gm.StartRoutine(gm.managePostGoal(Side::B));
             frames(2);
             run("release");
             frames(1);
             EXPECT_FALSE(findTaggedObject("helperArrow")->activeSelf());
             EXPECT_FALSE(findTaggedObject("shootCircle")->activeSelf());
         }},
        {"7. slot B of the board shows the unmasked logo",
         [&] {
             start(0);
             auto& board = *GameObject::Find("ScoreBoard")->GetComponent<ScoreBoardController>();
             auto team = DataImportManager::Instance().getTeamById(1);  // the CPU's team without keys
             ASSERT_TRUE(board.teamBLogo->texture);
             EXPECT_EQ(board.teamBLogo->texture, team->getTeamMaterial(false)->mainTexture);
         }},
        {"8. the one-against-one scene does not leak into the next match",
         [&] {
             registerOneVsOneScene(services);
             SceneManager::LoadScene(kOneVsOneScene);
             seconds(1.2f);
             EXPECT_FALSE(PlayerPrefs::HasKey("1v1"));
             start(0);
             seconds(1.2f);
             auto units = GameObject::FindGameObjectsWithTag("Player");
             ASSERT_EQ(units.size(), 5u);
             for (size_t i = 0; i < units.size(); ++i)
                 for (size_t j = i + 1; j < units.size(); ++j)
                     EXPECT_GT(Vector3::Distance(units[i]->transform().position(), units[j]->transform().position()), 1)
                         << "units " << i << " and " << j << " share a spot";
         }},
        {"9. the difficulty that scatters the CPU's aim is the easy one",
         [&] { EXPECT_EQ(GlobalGameSettings::Instance().availableDifficultyLevels.at(1), "Easy"); }},
        {"10. shots on goal are counted offline",
         [&] {
             start(0);
             settle();
             flickDirectly(*GameObject::Find("PlayerUnit-3"), {2, 0, 0});  // a shot
             putBallAt({10, -1, -0.5f});  // within 8 of the goal side A attacks, in side A's turn
             frames(2);
             EXPECT_EQ(state().playerShootToGate, 1);
         }},
        {"11. a golden goal ends the match without the kick-off whistle",
         [&] {
             start(0);
             settle();
             state().goldenGoal = true;
             putBallAt({15.4f, -1, -0.5f});
             seconds(8);
             EXPECT_EQ(state().playerGoals, 1);
             ASSERT_TRUE(state().gameIsFinished);
             auto* whistle = GameObject::FindWithTag("GameController")->GetComponent<AudioSource>();
             ASSERT_NE(whistle, nullptr);
             ASSERT_NE(whistle->clip, nullptr);
             EXPECT_EQ(whistle->clip->name(), match().scene.finishWistle->name());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Engine::get().reset();
        PlayerPrefs::DeleteAll();
        services.reset();
        c.check();
    }
}

TEST_F(MatchFaultsTest, SideBsHumanDiscsSoundOnTheBall) {
    start(1);
    settle();
    GameObject& unit = *GameObject::Find("Player2Unit-3");
    auto* audio = unit.GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    GameObject* ball = GameObject::FindWithTag("ball");
    putBallAt(unit.transform().position() + Vector3{-1.5f, 0, 0});
    ball->GetComponent<Rigidbody>()->setVelocity({12, 0, 0});
    frames(10);
    ASSERT_NE(audio->clip, nullptr) << "the ball hit side B's disc in silence";
    EXPECT_EQ(audio->clip->name(), AudioClip::Get(assetPath("sounds/ball_hit.wav"))->name());
}

TEST_F(MatchFaultsTest, AHeldAimGoesWhenTheTurnEndsAndKicksNothingAfter) {
    struct Case {
        const char* why;
        int gameMode;
        std::function<void(GlobalGameManager&)> endTurn;
    };
    const Case cases[] = {
        {"a goal", 1, [](GlobalGameManager& gm) { gm.StartRoutine(gm.managePostGoal(Side::B)); }},
        {"the shot clock", 0, [](GlobalGameManager&) { seconds(5.5f); }},
        {"the final whistle", 0, [](GlobalGameManager& gm) { gm.onEndButton(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::get().reset();
        PlayerPrefs::DeleteAll();
        services.reset();
        GlobalGameManager& gm = start(c.gameMode);
        settle();
        GameObject& unit = *GameObject::Find("PlayerUnit-3");
        run("drag-hold PlayerUnit-3 -2 0");
        ASSERT_TRUE(findTaggedObject("helperArrow")->activeSelf());
        c.endTurn(gm);
        seconds(4);  // the celebration, the clock's turn or the end panel, still held
        for (const char* tag : {"helperArrow", "shootCircle", "aimArrowBody"})
            EXPECT_FALSE(findTaggedObject(tag)->activeSelf()) << tag << " stays on screen";
        const int flicks = state().playerShoots + state().playerPasses;
        run("release");
        frames(2);
        EXPECT_EQ(state().playerShoots + state().playerPasses, flicks) << "the old aim kicked";
        EXPECT_LT(speedOf(unit), 0.1f);
    }
}

TEST_F(MatchFaultsTest, OnlyAShotFlickCountsOnGoalAndOnlyOnce) {
    struct Case {
        const char* what;
        int gameMode;
        const char* unit;       // flicked; none: no flick
        Vector3 pull;
        Vector3 ballAt;         // where the ball lies, from the flick to the end of the turn
        int onGoalA, onGoalB;
    };
    const Case cases[] = {
        {"a ball lying near the goal, no flick", 0, nullptr, {}, {10, -1, -0.5f}, 0, 0},
        {"a pass, the ball near the goal", 0, "PlayerUnit-3", {0.76f, 0, 0}, {10, -1, -0.5f}, 0, 0},
        {"a shot, the ball lying near the goal through the turn", 0, "PlayerUnit-3", {2, 0, 0}, {10, -1, -0.5f}, 1, 0},
        {"a shot far from the goal", 0, "PlayerUnit-3", {2, 0, 0}, {-2, 4, -0.5f}, 0, 0},
        {"side B's shot in a two-player match", 1, "Player2Unit-3", {-2, 0, 0}, {-10, -1, -0.5f}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::get().reset();
        PlayerPrefs::DeleteAll();
        services.reset();
        start(c.gameMode);
        if (c.gameMode == 0) match().scene.opponentAI->GetComponent<OpponentAI>()->setEnabled(false);
        settle();
        if (c.unit && std::string(c.unit).starts_with("Player2")) {
            state().round = 2;  // side B's turn
            GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>()->roundTurnManager();
        }
        if (c.unit) flickDirectly(*GameObject::Find(c.unit), c.pull);
        // The ball lies there, and twice more in the same turn, 5 s apart.
        for (int i = 0; i < 3; ++i) {
            putBallAt(c.ballAt);
            seconds(0.1f);
            putBallAt({0, 6, -0.5f});
            seconds(i < 2 ? 2.4f : 0.1f);
        }
        EXPECT_EQ(state().playerShootToGate, c.onGoalA);
        EXPECT_EQ(state().opponentShootToGate, c.onGoalB);
        EXPECT_LE(state().playerShootToGate, state().playerShoots);
        EXPECT_LE(state().opponentShootToGate, state().opponentShoots);
    }
}

TEST_F(MatchFaultsTest, TeamIdZeroShowsTheSameRandomTeamOnDiscsAndBoard) {
    struct Case {
        const char* what;
        int gameMode;
        std::vector<std::pair<const char*, int>> keys;
        bool slotA;  // the slot whose team id is 0
    };
    const Case cases[] = {
        {"side A", 0, {{"league-id", 1}, {"team-id", 0}}, true},
        {"the CPU", 0, {{"league-id-2", 1}, {"team-id-2", 0}}, false},
        {"side B's player", 1, {{"league-id-2", 1}, {"team-id-2", 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::get().reset();
        PlayerPrefs::DeleteAll();
        services.reset();
        installTeamDressing(services);
        for (auto [k, v] : c.keys) PlayerPrefs::SetInt(k, v);
        start(c.gameMode);
        frames(1);
        auto* playerAI = GameObject::Find("PlayerAI")->GetComponent<PlayerAI>();
        auto* cpu = match().scene.opponentAI->GetComponent<OpponentAI>();
        const int worn = c.slotA ? playerAI->getPlayerATeamId()
                         : c.gameMode == 0 ? cpu->getPlayerBTeamId()
                                           : playerAI->getPlayerBTeamId(-1);
        EXPECT_GE(worn, 1);
        EXPECT_LE(worn, 31);
        auto team = DataImportManager::Instance().getTeamById(worn);
        auto& board = *GameObject::Find("ScoreBoard")->GetComponent<ScoreBoardController>();
        const std::string name = text(c.slotA ? "TeamAName" : "TeamBName");
        EXPECT_FALSE(name.empty()) << "the board's name is blank";
        auto* logo = c.slotA ? board.teamALogo : board.teamBLogo;
        ASSERT_TRUE(logo);
        EXPECT_TRUE(logo->texture) << "the board's logo is blank";
        // Slot A shows the masked logo, slot B the plain one; both are the team's cached pictures.
        EXPECT_EQ(logo->texture, team->getTeamIcon(c.slotA, nullptr)) << "the board shows another team";
    }
}

}  // namespace
