// The CPU's kick: the shooter, the aim table, scatter by difficulty, power and the penalty kick.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "match/game_scene.h"
#include "match/opponent_ai.h"
#include "match/shot_planner.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/core/random.h"
#include "platform/core/run_mode.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

const Vector3 kGoal{-15.3f, -1, -0.5f};

TEST(OpponentAim, NearestUnitBehindTheBallIsChosenLaterTieWins) {
    const Vector3 ball{2, 0, -0.5f};
    // Index 0 is in front of the ball, 1 and 3 are behind at the same distance, 2 is further.
    std::vector<Vector3> units{{1, 0, -0.5f}, {5, 1, -0.5f}, {9, 0, -0.5f}, {5, -1, -0.5f}};
    EXPECT_EQ(OpponentAI::nearestBehindBall(units, ball), 3u);
    // Exactly 1.5 behind is not behind enough.
    EXPECT_FALSE(OpponentAI::nearestBehindBall({{3.5f, 0, -0.5f}, {0, 0, -0.5f}}, ball).has_value());
    EXPECT_FALSE(OpponentAI::nearestBehindBall({}, ball).has_value());
}

TEST(OpponentAim, OffsetDependsOnHowFarTheShooterIsAcrossThePitch) {
    const Vector3 ball{0, 0, -0.5f};
    struct Case { float dy; float expectedY; };
    // Shooter just behind the ball (x = 1), well off the goal line, dy above (+) or below (-) the ball; u = 1. Off-centre on the far side.
    for (Case c : {Case{0.5f, 0}, Case{-0.4f, 0}, Case{0.8f, -1 / 2.5f}, Case{-1.0f, 1 / 2.5f},
                   Case{1.5f, -0.5f}, Case{-2.0f, 0.5f}, Case{2.5f, -1 / 1.6f}, Case{-3.0f, 1 / 1.6f},
                   Case{3.5f, -1 / 1.25f}, Case{-6.0f, 1 / 1.25f}}) {
        Vector3 p = OpponentAI::aimPoint({1, c.dy, -0.5f}, ball, {-15, 0, -0.5f}, 1);
        EXPECT_FLOAT_EQ(p.x, 0) << c.dy;
        EXPECT_NEAR(p.y, c.expectedY, 1e-6f) << c.dy;
    }
    // The offset grows with the unit's size.
    EXPECT_NEAR(OpponentAI::aimPoint({1, 2.5f, -0.5f}, ball, {-15, 0, -0.5f}, 2).y, -2 / 1.6f, 1e-6f);
}

TEST(OpponentAim, LinedUpWithTheGoalAimsAtTheCentreEvenFarAcross) {
    const Vector3 ball{0, 0, -0.5f};
    const Vector3 goal{-16, -4, -0.5f};
    const Vector3 shooter{8, 2, -0.5f};  // on the line goal-ball, dy = 2
    EXPECT_EQ(OpponentAI::aimPoint(shooter, ball, goal, 1), ball);
    // A little off the line (under 10 degrees) still aims straight; far off it does not.
    EXPECT_EQ(OpponentAI::aimPoint({8, 3, -0.5f}, ball, goal, 1), ball);
    EXPECT_NE(OpponentAI::aimPoint({2, 4, -0.5f}, ball, goal, 1), ball);
}

TEST(OpponentAim, NormalKickIsCutToTheSamePowerWhateverTheDistance) {
    for (Vector3 d : {Vector3{-0.1f, 0, 0}, Vector3{-30, 4, 0}}) {
        Vector3 f = OpponentAI::kickForce(d, 60);
        EXPECT_NEAR(f.magnitude(), 85.116f, 1e-3f);
        EXPECT_NEAR(Vector3::Angle(f, d), 0, 1e-3f);
    }
    // Below the cut the power is not reduced.
    EXPECT_NEAR(OpponentAI::kickForce({1, 0, 0}, 20).magnitude(), 34.6f, 1e-4f);
    EXPECT_NEAR(OpponentAI::penaltyForce({3, 4, 0}, 60).magnitude(), 57, 1e-4f);
    EXPECT_NEAR(OpponentAI::scatter({1, 0, 0}, 90).y, 1, 1e-6f);
}

TEST(OpponentAim, PenaltyAimIsBesideTheBallBySizeOverR) {
    Vector3 p = OpponentAI::penaltyAim({5, -1, -0.5f}, 1, 1, 2);
    EXPECT_EQ(p, (Vector3{5, -1.5f, -0.5f}));
    EXPECT_EQ(OpponentAI::penaltyAim({5, -1, -0.5f}, 1, -1, 4).y, -0.75f);
}

// ---- in the match scene -------------------------------------------------------------------------

class OpponentShotTest : public MatchTest {
protected:
    void start() {
        PlayerPrefs::SetInt("GameMode", 0);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        while (Time::time() < 1.2f) frames(1);  // formations glide in
    }
    static GameObject* unit(int n) { return GameObject::Find("Opponent-Player-" + std::to_string(n)); }
    static void place(GameObject* go, Vector3 p) {
        go->GetComponent<Rigidbody>()->setVelocity({});
        go->transform().setPosition(p);
    }
    void giveTurnToCpu() {
        state().playersTurn = false;
        state().opponentsTurn = true;
        state().opponentCanShoot = true;
    }
    struct Kick {
        GameObject* unit = nullptr;
        Vector3 velocity;
        float after = 0;
    };
    // Runs until a CPU unit moves; its velocity then is the impulse over its mass.
    Kick waitForKick(float limit) {
        const float t0 = Time::time();
        while (Time::time() - t0 < limit) {
            frames(1);
            for (GameObject* u : match().teams.myTeam) {
                Vector3 v = u->GetComponent<Rigidbody>()->velocity();
                if (v.magnitude() > 0.5f) return {u, v, Time::time() - t0};
            }
        }
        return {};
    }
    // Ball at (2, -1), Opponent-Player-1 at `shooter`, the rest in front of the ball.
    void setUpShot(Vector3 shooter) {
        place(GameObject::FindWithTag("ball"), {2, -1, -0.5f});
        place(unit(1), shooter);
        for (int n = 2; n <= 5; ++n) place(unit(n), {-1.0f - 2.2f * static_cast<float>(n - 2), 6, -0.5f});
        frames(1);
    }
};

TEST_F(OpponentShotTest, KicksTheNearestUnitBehindTheBallOncePerTurn) {
    start();
    setUpShot({6, 1.5f, -0.5f});
    giveTurnToCpu();
    Kick k = waitForKick(2);
    ASSERT_EQ(k.unit, unit(1));
    EXPECT_NEAR(k.after, 0.7f, 0.05f);
    EXPECT_NEAR(k.velocity.magnitude(), 85.116f / 4, 0.3f);
    EXPECT_EQ(state().opponentShoots, 1);
    EXPECT_EQ(state().opponentPasses, 0);
    EXPECT_TRUE(state().shootHappened);
    EXPECT_FALSE(state().opponentCanShoot);
    // The turn goes back to side A after the flick has played out.
    seconds(5.2f);
    EXPECT_TRUE(state().playersTurn);
    EXPECT_EQ(state().opponentShoots, 1);
}

TEST_F(OpponentShotTest, WithNobodyBehindTheBallARandomUnitKicks) {
    start();
    place(GameObject::FindWithTag("ball"), {14, -1, -0.5f});
    frames(1);
    giveTurnToCpu();
    Kick k = waitForKick(2);
    ASSERT_NE(k.unit, nullptr);
    EXPECT_EQ(k.unit->tag(), "Opponent");
    EXPECT_EQ(state().opponentShoots, 1);
}

TEST_F(OpponentShotTest, EachLevelScattersKicksAndWaitsByItsOwnMeasure) {
    const Vector3 shooter{6, 1.5f, -0.5f};
    const Vector3 expected = OpponentAI::aimPoint(shooter, {2, -1, -0.5f}, kGoal, 1) - shooter;
    const float fullSpeed = 85.116f / 4;
    struct Case {
        int difficulty;
        float mostScatter, leastLargestScatter, speed, wait;
    };
    const Case cases[] = {
        {2, 15.05f, 5, 0.7f * fullSpeed, 1.5f},  // Beginner
        {1, 4.05f, 0.5f, fullSpeed, 0.7f},       // Easy
        {0, 0.05f, 0, fullSpeed, 0.7f},          // Normal
        {7, 0.05f, 0, fullSpeed, 0.7f},          // unknown values play as Normal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        float largest = 0;
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            Engine::get().reset();
            Random::Seed(seed);
            PlayerPrefs::SetInt("difficulty", c.difficulty);
            start();
            setUpShot(shooter);
            giveTurnToCpu();
            Kick k = waitForKick(3);
            ASSERT_EQ(k.unit, unit(1));
            const float off = Vector3::Angle(k.velocity, expected);
            EXPECT_LE(off, c.mostScatter);
            EXPECT_NEAR(k.velocity.magnitude(), c.speed, 0.3f);
            EXPECT_NEAR(k.after, c.wait, 0.05f);
            largest = std::max(largest, off);
        }
        EXPECT_GE(largest, c.leastLargestScatter);
    }
}

// The Expert tries flicks on a copy of the pitch and plays the best: here the only unit that can
// score stands far from the ball, where the nearest-unit rule would never pick it.
TEST_F(OpponentShotTest, ExpertFindsTheShotThatScoresAndRepeatsIt) {
    RunMode::set({true, true});
    PlayerPrefs::SetInt("difficulty", 3);
    start();
    place(GameObject::FindWithTag("ball"), {-10, -1, -0.5f});
    place(unit(1), {-6.5f, -1.2f, -0.5f});  // straight behind the ball, goal open beyond
    for (int n = 2; n <= 5; ++n) place(unit(n), {-9.0f, 3.0f + 0.1f * float(n), -0.5f});  // nearer, but beside it
    int n = 0;
    for (GameObject* u : match().teams.playerTeam) place(u, {8.0f + float(n++), 5, -0.5f});
    frames(1);

    auto* ai = match().scene.opponentAI ? match().scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
    ASSERT_NE(ai, nullptr);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const PlannedShot first = ai->startPlanning(stop).get();
    const PlannedShot again = ai->startPlanning(stop).get();
    ASSERT_EQ(first.unit, 0);
    EXPECT_GT(first.score, 900);  // a goal
    EXPECT_EQ(first.tried, 48);
    EXPECT_EQ(again.unit, first.unit);
    EXPECT_EQ(again.impulse, first.impulse);

    // In play, it kicks that unit at the usual time and the ball goes in.
    giveTurnToCpu();
    Kick k = waitForKick(2);
    ASSERT_EQ(k.unit, unit(1));
    EXPECT_NEAR(k.after, 0.7f, 0.05f);
    seconds(3);
    EXPECT_EQ(state().opponentGoals, 1);
    RunMode::set({});
}

TEST(ShotPlanner, AnOutcomeIsWorthMoreTheFurtherTheBallGoesAndTheSaferItLies) {
    const std::vector<Vector2> cover{{10, 0}, {12, 2}};
    const float forward = ShotPlanner::judge({0, 0}, {-8, 0}, cover, {});
    EXPECT_GT(forward, ShotPlanner::judge({0, 0}, {-2, 0}, cover, {}));
    EXPECT_GT(ShotPlanner::judge({0, 0}, {-2, 0}, cover, {}), ShotPlanner::judge({0, 0}, {4, 0}, cover, {}));
    // A rival behind the ball, ready to hit it back, and no cover left both cost.
    EXPECT_GT(forward, ShotPlanner::judge({0, 0}, {-8, 0}, cover, {{-10, 0}}));
    EXPECT_GT(forward, ShotPlanner::judge({0, 0}, {-8, 0}, {{-12, 0}}, {}));
    // A ball left in front of the CPU's own goal is worse than one beside it.
    EXPECT_LT(ShotPlanner::judge({0, 0}, {12, -1}, {}, {}), ShotPlanner::judge({0, 0}, {12, 6}, {}, {}));
    // Stopped before it starts: nothing tried, nothing chosen.
    std::atomic<bool> stop{true};
    const PlannedShot none = ShotPlanner::plan({}, {1, {}}, &stop);
    EXPECT_EQ(none.unit, -1);
    EXPECT_EQ(none.tried, 0);
}

TEST_F(OpponentShotTest, PenaltyKickWaitsLongerAndIsSofter) {
    float shortest = 100, longest = 0;
    for (uint64_t seed : {11u, 12u, 13u, 14u, 15u}) {
        Engine::get().reset();
        Random::Seed(seed);
        PlayerPrefs::SetInt("IsPenalty", 1);
        start();
        giveTurnToCpu();
        Kick k = waitForKick(7);
        ASSERT_NE(k.unit, nullptr) << seed;
        EXPECT_GE(k.after, 3.2f - 0.03f);
        EXPECT_LE(k.after, 5.7f + 0.03f);
        EXPECT_NEAR(k.velocity.magnitude(), 57.0f / 4, 0.3f);
        shortest = std::min(shortest, k.after);
        longest = std::max(longest, k.after);
    }
    EXPECT_GT(longest - shortest, 0.2f);  // the wait is drawn, not fixed
}

TEST_F(OpponentShotTest, CrazyModeKeepsTheCpuToAboutOneKickPerGate) {
    PlayerPrefs::SetInt("IsCrazyMode", 1);
    start();
    const int before = state().opponentShoots;
    // Permission re-opened on every frame, as after a stream of shots from either side.
    for (int i = 0; i < 150; ++i) {
        state().opponentCanShoot = true;
        frames(1);
    }
    const int kicks = state().opponentShoots - before;
    EXPECT_GE(kicks, 3);
    EXPECT_LE(kicks, 5);  // 3 s at one kick per 0.7 s gate
}

}  // namespace
