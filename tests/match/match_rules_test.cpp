// The match controller's rules through the real match scene and the input path.
#include <gtest/gtest.h>

#include <sstream>

#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/world_renderers.h"

using namespace pf;
using G = GlobalGameManager;

namespace {

class MatchRulesTest : public MatchTest {
protected:
    void TearDown() override {
        MatchServices::addCoins = nullptr;
        MatchServices::isRewardLoaded = nullptr;
        MatchServices::offerReward = nullptr;
        MatchTest::TearDown();
    }
    GlobalGameManager& start(int gameMode) {
        PlayerPrefs::SetInt("GameMode", gameMode);
        SceneManager::Register(kGameScene, buildGameScene);
        SceneManager::LoadScene(kGameScene);
        frames(3);
        GameObject* go = GameObject::FindWithTag("GameController");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<GlobalGameManager>();
    }
    // A pull through the pointer, as a player makes it: press on the unit, pull, release.
    // Units glide into formation with their colliders off for the first second.
    void flick(const std::string& unit, float dx, float dy) {
        while (Time::time() < 1.1f) frames(1);
        std::ostringstream out, err;
        ScriptRunner runner({0.02f, &out, &err});
        ASSERT_EQ(runner.runLine("drag " + unit + " " + std::to_string(dx) + " " + std::to_string(dy) + " 0.2", 1), 0)
            << err.str();
    }
    static void putBallAt(Vector3 p) {
        GameObject* ball = GameObject::FindWithTag("ball");
        ball->GetComponent<Rigidbody>()->setVelocity({});
        ball->transform().setPosition(p);
    }
};

TEST_F(MatchRulesTest, LaunchKeysAreReadOnceAndDeleted) {
    PlayerPrefs::SetInt("is-league", 1);
    PlayerPrefs::SetInt("is-cup", 0);
    PlayerPrefs::SetInt("draw-allowed", 0);
    GlobalGameManager& gm = start(1);
    EXPECT_TRUE(gm.isLeague);
    EXPECT_FALSE(gm.isCup);
    EXPECT_FALSE(gm.drawAllowed);
    for (const char* key : {"is-league", "is-cup", "draw-allowed"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(MatchRulesTest, TurnPassesFiveSecondsAfterARelease) {
    GlobalGameManager& gm = start(1);
    flick("PlayerUnit-3", -2, 0);
    EXPECT_TRUE(G::shootHappened);
    float barDuringFlick = gm.p1TimeBarCurrentScale;
    seconds(4.8f);
    EXPECT_TRUE(G::playersTurn);
    EXPECT_FLOAT_EQ(gm.p1TimeBarCurrentScale, barDuringFlick);  // the shot clock waits for the flick
    seconds(0.3f);
    EXPECT_FALSE(G::playersTurn);
    EXPECT_TRUE(G::opponentsTurn);
    EXPECT_EQ(G::round, 2);
    EXPECT_FLOAT_EQ(gm.p1TimeBarCurrentScale, 1);
    EXPECT_GT(gm.p2TimeBarCurrentScale, 0.95f);  // side B's clock has just begun
}

TEST_F(MatchRulesTest, ShotClockEmptiesAfterFiveSecondsButNeverInPenaltyMode) {
    GlobalGameManager& gm = start(1);
    seconds(2.5f);
    EXPECT_NEAR(gm.p1TimeBarCurrentScale, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(gm.p2TimeBarCurrentScale, 1);
    seconds(2.4f);
    EXPECT_TRUE(G::playersTurn);
    seconds(0.2f);
    EXPECT_FALSE(G::playersTurn);
    EXPECT_TRUE(G::opponentsTurn);

    Engine::get().reset();
    resetMatchState();
    PlayerPrefs::SetInt("IsPenalty", 1);
    GlobalGameManager& penalty = start(1);
    seconds(6);
    EXPECT_FLOAT_EQ(penalty.p1TimeBarCurrentScale, 1);
    EXPECT_TRUE(G::playersTurn);
    EXPECT_EQ(penalty.remainingTime, "90 : 00");
}

TEST_F(MatchRulesTest, AScoringFlickGivesTheTurnToTheSideThatConceded) {
    GlobalGameManager& gm = start(1);
    flick("PlayerUnit-3", -2, 0);
    putBallAt({15.4f, -1, -0.5f});  // into the goal side B defends
    frames(3);
    EXPECT_EQ(G::playerGoals, 1);
    EXPECT_TRUE(G::goalHappened);
    gm.StartRoutine(gm.managePostGoal("Player"));  // the same goal reported again
    seconds(5);  // banner in, hold, out, ball back, pause
    EXPECT_EQ(G::playerGoals, 1);
    EXPECT_FALSE(G::goalHappened);
    EXPECT_FALSE(G::playersTurn);
    EXPECT_TRUE(G::opponentsTurn);
    // The flick's own step ended without touching the turn.
    seconds(2);
    EXPECT_TRUE(G::opponentsTurn);
}

TEST_F(MatchRulesTest, LevelFullTimeIsADrawUnlessDrawsAreOffThenGoldenGoal) {
    GlobalGameManager& gm = start(1);
    G::gameTimer = 0.3f;
    seconds(0.5f);
    EXPECT_TRUE(G::gameIsFinished);
    EXPECT_TRUE(gm.gameStatusPlane->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("gamesPlayed", 0), 1);

    Engine::get().reset();
    resetMatchState();
    PlayerPrefs::SetInt("draw-allowed", 0);
    GlobalGameManager& golden = start(1);
    G::gameTimer = 0.3f;
    seconds(1);
    EXPECT_FALSE(G::gameIsFinished);
    EXPECT_TRUE(golden.goldenGoal);
    EXPECT_EQ(golden.remainingTime, "G G");
    putBallAt({-15.4f, -1, -0.5f});
    seconds(5);
    EXPECT_EQ(G::opponentGoals, 1);
    EXPECT_TRUE(G::gameIsFinished);
}

TEST_F(MatchRulesTest, ResultPaysCoinsAgainstTheCpu) {
    struct Case { int a, b, coins; };
    for (Case c : {Case{2, 1, 10}, Case{1, 1, 3}, Case{0, 1, 0}}) {
        Engine::get().reset();
        resetMatchState();
        int paid = -1;
        MatchServices::addCoins = [&](int n) { paid = n; };
        GlobalGameManager& gm = start(0);
        G::playerGoals = c.a;
        G::opponentGoals = c.b;
        G::gameTimer = 0.1f;
        seconds(0.3f);
        EXPECT_EQ(paid, c.coins) << c.a << "-" << c.b;
        EXPECT_EQ(gm.coinText->text, "+" + std::to_string(c.coins));
    }
}

TEST_F(MatchRulesTest, ExtraMinuteIsOfferedOnceWhenBehind) {
    int offers = 0;
    std::function<void()> watched;
    MatchServices::isRewardLoaded = [] { return true; };
    MatchServices::offerReward = [&](std::function<void()> onWatched, std::function<void()>) {
        ++offers;
        watched = std::move(onWatched);
    };
    GlobalGameManager& gm = start(0);
    G::opponentGoals = 1;
    G::gameTimer = 0.1f;
    seconds(0.3f);
    ASSERT_EQ(offers, 1);
    EXPECT_EQ(Time::timeScale(), 0);  // paused while the offer is open
    watched();
    frames(1);
    EXPECT_EQ(gm.remainingTime, "01 : 00");
    EXPECT_FALSE(G::gameIsFinished);
    G::gameTimer = 0.1f;
    seconds(0.3f);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(G::gameIsFinished);
}

}  // namespace
