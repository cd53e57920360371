// The match controller's rules through the real match scene and the input path.
#include <gtest/gtest.h>

#include <sstream>

#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match/pitch_rest.h"
#include "match_fixture.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// Plays matches in the real scene, frame by frame, and reads the outcome from the match state.
// Launch settings go into the preference store before start(), which registers the scene with the
// test's services, loads it and returns the controller. A test then pulls a unit, moves the ball
// or shortens the match clock, and lets simulated time pass until the rule must have acted. Tests
// that play a second match reset the engine first and write that match's keys after the reset.
class MatchRulesTest : public MatchTest {
protected:
    GlobalGameManager& start(int gameMode) {
        PlayerPrefs::SetInt("GameMode", gameMode);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        // These three frames already use 0.06 s of match time, which the timing margins in the
        // tests have to absorb.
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
        // A failed ASSERT returns from flick() only, so the calling test carries on and its later
        // expectations may fail as well.
        ASSERT_EQ(runner.runLine("drag " + unit + " " + std::to_string(dx) + " " + std::to_string(dy) + " 0.2", 1), 0)
            << err.str();
    }
    static void putBallAt(Vector3 p) {
        GameObject* ball = GameObject::FindWithTag("ball");
        // The velocity is cleared first, otherwise the ball would carry its old motion on from the
        // new spot.
        ball->GetComponent<Rigidbody>()->setVelocity({});
        ball->transform().setPosition(p);
    }
};

TEST_F(MatchRulesTest, LaunchKeysAreReadOnceAndDeleted) {
    PlayerPrefs::SetInt("is-league", 1);
    PlayerPrefs::SetInt("is-cup", 0);
    // Draws are allowed when this key is absent, so a false drawAllowed shows that the stored 0
    // was really read.
    PlayerPrefs::SetInt("draw-allowed", 0);
    start(1);
    EXPECT_TRUE(state().isLeague);
    EXPECT_FALSE(state().isCup);
    EXPECT_FALSE(state().drawAllowed);
    for (const char* key : {"is-league", "is-cup", "draw-allowed"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(MatchRulesTest, TurnPassesFiveSecondsAfterARelease) {
    PlayerPrefs::SetInt("quickTurns", 0);
    start(1);
    flick("PlayerUnit-3", -2, 0);
    EXPECT_TRUE(state().shootHappened);
    float barDuringFlick = state().p1TimeBarCurrentScale;
    seconds(4.8f);
    EXPECT_TRUE(state().playersTurn);
    EXPECT_FLOAT_EQ(state().p1TimeBarCurrentScale, barDuringFlick);  // the shot clock waits for the flick
    seconds(0.3f);
    EXPECT_FALSE(state().playersTurn);
    EXPECT_TRUE(state().opponentsTurn);
    EXPECT_EQ(state().round, 2);
    EXPECT_FLOAT_EQ(state().p1TimeBarCurrentScale, 1);
    EXPECT_GT(state().p2TimeBarCurrentScale, 0.95f);  // side B's clock has just begun
}

// With quick turns the turn passes half a second after every body has rested for 0.3 s; the
// authored step stays the upper bound, and crazy mode keeps its own half-second step.
TEST_F(MatchRulesTest, QuickTurnsPassOnceThePitchRestsAndNeverAfterTheStepTime) {
    struct Case {
        const char* name;
        int quickTurns, crazy;
        float pull;
        bool ballKeepsRolling;   // something on the pitch never rests
        float earliest, latest;  // seconds from the release to side B's turn
    };
    const Case cases[] = {
        {"authored rhythm", 0, 0, -1.0f, false, 4.95f, 5.1f},
        {"a soft flick rests early", 1, 0, -1.0f, false, 0.8f, 2.5f},
        {"a hard flick rests before the step ends", 1, 0, -6.0f, false, 1.0f, 4.0f},
        {"a pitch still moving is held to the step", 1, 0, -1.0f, true, 4.95f, 5.1f},
        {"crazy mode keeps its step", 1, 1, -1.0f, false, 0.0f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::get().reset();
        PlayerPrefs::SetInt("quickTurns", c.quickTurns);
        PlayerPrefs::SetInt("IsCrazyMode", c.crazy);
        start(1);
        flick("PlayerUnit-3", c.pull, 0);
        ASSERT_TRUE(state().shootHappened);
        const float released = Time::time();
        bool restedBeforeTurn = false;
        while (!(c.crazy ? !state().shootHappened : state().opponentsTurn && !state().playersTurn) &&
               Time::time() - released < 8) {
            if (c.ballKeepsRolling) GameObject::FindWithTag("ball")->GetComponent<Rigidbody>()->setVelocity({0, 0.2f, 0});
            restedBeforeTurn = PitchRest::atRest(match());
            frames(1);
        }
        const float after = Time::time() - released;
        EXPECT_GE(after, c.earliest);
        EXPECT_LE(after, c.latest);
        if (c.quickTurns && !c.crazy && after < 4.9f) EXPECT_TRUE(restedBeforeTurn);
    }
    PlayerPrefs::DeleteKey("IsCrazyMode");
}

TEST_F(MatchRulesTest, ShotClockEmptiesAfterFiveSecondsButNeverInPenaltyMode) {
    start(1);
    // With the start frames this is about 2.56 s of a 5 s clock, so the bar stands near 1 - 2.56 /
    // 5 = 0.49, inside the tolerance. The next waits reach about 4.96 s and 5.16 s, just before
    // and just after it runs out.
    seconds(2.5f);
    EXPECT_NEAR(state().p1TimeBarCurrentScale, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(state().p2TimeBarCurrentScale, 1);
    seconds(2.4f);
    EXPECT_TRUE(state().playersTurn);
    seconds(0.2f);
    EXPECT_FALSE(state().playersTurn);
    EXPECT_TRUE(state().opponentsTurn);

    Engine::get().reset();
    PlayerPrefs::SetInt("IsPenalty", 1);
    start(1);
    // Six seconds outlast a full shot clock, so a bar still at 1 means that it does not run down
    // at all.
    seconds(6);
    EXPECT_FLOAT_EQ(state().p1TimeBarCurrentScale, 1);
    EXPECT_TRUE(state().playersTurn);
    EXPECT_EQ(state().remainingTime, "90 : 00");
}

TEST_F(MatchRulesTest, AScoringFlickGivesTheTurnToTheSideThatConceded) {
    GlobalGameManager& gm = start(1);
    flick("PlayerUnit-3", -2, 0);
    putBallAt({15.4f, -1, -0.5f});  // into the goal side B defends
    frames(3);
    EXPECT_EQ(state().playerGoals, 1);
    EXPECT_TRUE(state().goalHappened);
    // goalHappened is still true here, so the repeat arrives while the first report is being
    // handled, and the score must stay at 1.
    gm.StartRoutine(gm.managePostGoal(Side::A));  // the same goal reported again
    seconds(5);  // banner in, hold, out, ball back, pause
    EXPECT_EQ(state().playerGoals, 1);
    EXPECT_FALSE(state().goalHappened);
    EXPECT_FALSE(state().playersTurn);
    EXPECT_TRUE(state().opponentsTurn);
    // The flick's own step ended without touching the turn.
    seconds(2);
    EXPECT_TRUE(state().opponentsTurn);
}

TEST_F(MatchRulesTest, LevelFullTimeIsADrawUnlessDrawsAreOffThenGoldenGoal) {
    start(1);
    // Shortening the clock brings full time within the next half second, with the score still 0-0.
    state().gameTimer = 0.3f;
    seconds(0.5f);
    EXPECT_TRUE(state().gameIsFinished);
    EXPECT_TRUE(match().scene.gameStatusPlane->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("gamesPlayed", 0), 1);

    Engine::get().reset();
    PlayerPrefs::SetInt("draw-allowed", 0);
    start(1);
    state().gameTimer = 0.3f;
    seconds(1);
    EXPECT_FALSE(state().gameIsFinished);
    EXPECT_TRUE(state().goldenGoal);
    EXPECT_EQ(state().remainingTime, "G G");
    // Negative x is the goal side A defends, so this counts for the opponent and ends the golden
    // goal period.
    putBallAt({-15.4f, -1, -0.5f});
    seconds(5);
    EXPECT_EQ(state().opponentGoals, 1);
    EXPECT_TRUE(state().gameIsFinished);
}

TEST_F(MatchRulesTest, ResultPaysCoinsAgainstTheCpu) {
    struct Case { int a, b, coins; };
    for (Case c : {Case{2, 1, 10}, Case{1, 1, 3}, Case{0, 1, 0}}) {
        Engine::get().reset();
        // Starting from -1 tells a defeat that pays 0 from a payment that was never made.
        int paid = -1;
        services.addCoins = [&](int n) { paid = n; };
        start(0);
        state().playerGoals = c.a;
        state().opponentGoals = c.b;
        state().gameTimer = 0.1f;
        seconds(0.3f);
        EXPECT_EQ(paid, c.coins) << c.a << "-" << c.b;
        EXPECT_EQ(match().scene.coinText->text, "+" + std::to_string(c.coins));
    }
}

TEST_F(MatchRulesTest, ExtraMinuteIsOfferedOnceWhenBehind) {
    int offers = 0;
    std::function<void()> watched;
    services.isRewardLoaded = [] { return true; };
    services.offerReward = [&](std::function<void()> onWatched, std::function<void()>) {
        ++offers;
        // The callback is kept instead of called, so the offer stays open until the test plays the
        // watched reward itself.
        watched = std::move(onWatched);
    };
    start(0);
    state().opponentGoals = 1;
    state().gameTimer = 0.1f;
    seconds(0.3f);
    ASSERT_EQ(offers, 1);
    EXPECT_EQ(Time::timeScale(), 0);  // paused while the offer is open
    watched();
    frames(1);
    EXPECT_EQ(state().remainingTime, "01 : 00");
    EXPECT_FALSE(state().gameIsFinished);
    // Side A is still 0-1 down and a reward is still loaded, so only the offer already made can
    // keep a second one away.
    state().gameTimer = 0.1f;
    seconds(0.3f);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(state().gameIsFinished);
}

}  // namespace
