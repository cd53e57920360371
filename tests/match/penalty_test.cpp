// The penalty shoot-out: the series of ten kicks, the triggers of the one goal, both keepers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "match/hud/score_board_controller.h"
#include "match/match_scene_names.h"
#include "match/penalty/goal_keeper_controller.h"
#include "match/penalty/penalty_controller.h"
#include "match/penalty/penalty_scene.h"
#include "match_fixture.h"
#include "platform/camera/camera.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

class PenaltyTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        registerPenaltyScene(services);
    }
    // The shoot-out, started; with `quietCpu` the CPU side controller is off, so every kick is the
    // test's (its unit then stays where it stands).
    void start(bool quietCpu = true) {
        SceneManager::LoadScene(kPenaltyScene);
        frames(2);
        ASSERT_EQ(SceneManager::ActiveSceneName(), kPenaltyScene);
        if (quietCpu)
            if (auto* cpu = match().scene.opponentAI->GetComponent<OpponentAI>()) cpu->setEnabled(false);
    }
    PenaltyController& series() { return *GameObject::FindWithTag("GameController")->GetComponent<PenaltyController>(); }
    GlobalGameManager& gm() { return *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>(); }
    GameObject& unit(const char* tag) { return *GameObject::FindGameObjectsWithTag(tag).at(0); }

    // One kick of the side on turn, through the match's own routines: a goal as the trigger
    // reports it, a miss as a flick that scores nothing. Runs until the next turn opens.
    void kick(bool scored) {
        const Side side = series().sideAKicks() ? Side::A : Side::B;
        const int before = series().penaltyRound;
        gm().StartRoutine(scored ? gm().managePostGoal(side) : gm().managePostShoot(side));
        for (int i = 0; i < 600 && (series().penaltyRound == before || state().goalHappened || state().shootHappened); ++i)
            frames(1);
        ASSERT_EQ(series().penaltyRound, before + 1);
        frames(30);
    }
    static Vector2 screenOf(Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST_F(PenaltyTest, TenKicksEndTheSeriesAndALevelCountFollowsTheDrawRule) {
    struct Case {
        const char* name;
        std::vector<int> kicks;  // in order: A, B, A, B, ...
        bool drawAllowed;
        int goalsA, goalsB;
    };
    const Case cases[] = {
        {"five against four", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, true, 5, 4},
        {"level, draws allowed", {1, 1, 0, 1, 1, 0, 0, 0, 1, 1}, true, 3, 3},
        {"level, no draws: side A by one", {1, 1, 0, 1, 1, 0, 0, 0, 1, 1}, false, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.drawAllowed) PlayerPrefs::SetInt("draw-allowed", 0);
        start();
        for (size_t k = 0; k < c.kicks.size(); ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_FALSE(state().gameIsFinished);
            kick(c.kicks[k] == 1);
        }
        frames(20);
        EXPECT_TRUE(state().gameIsFinished);
        EXPECT_TRUE(series().seriesOver());
        EXPECT_EQ(state().playerGoals, c.goalsA);
        EXPECT_EQ(state().opponentGoals, c.goalsB);
        EXPECT_EQ(series().p1ResultArray.size(), 5u);
        EXPECT_EQ(series().p2ResultArray.size(), 5u);
        EXPECT_TRUE(match().scene.gameStatusPlane->activeSelf());
        // The lights show each kick: the first kick of side B in the first case was missed.
        EXPECT_EQ(series().player1Lights[0]->color, series().resultMat[c.kicks[0] == 1 ? 1 : 2]);
        EXPECT_EQ(series().player2Lights[0]->color, series().resultMat[c.kicks[1] == 1 ? 1 : 2]);
    }
}

TEST_F(PenaltyTest, OnlyTheAttackedTriggerCountsAndAKickIntoTheOtherIsAMissAfterItsStep) {
    start();
    GameObject* closed = GameObject::FindWithTag("playerGoalTrigger");
    GameObject* open = GameObject::FindWithTag("opponentGoalTrigger");
    ASSERT_TRUE(closed && open);
    EXPECT_TRUE(open->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(closed->GetComponent<Collider>()->enabled());

    // Side A's kick sends the ball into side B's trigger, which is shut while A kicks.
    closed->transform().setPosition({2, 5, -0.5f});
    frames(1);
    gm().StartRoutine(gm().managePostShoot(Side::A));
    GameObject* ball = match().scene.ball;
    ball->transform().setPosition({2, 5, -0.5f});
    seconds(4.3f);
    EXPECT_EQ(state().playerGoals + state().opponentGoals, 0);
    EXPECT_FALSE(state().goalHappened);
    EXPECT_TRUE(series().p1ResultArray.empty());
    seconds(0.4f);
    EXPECT_EQ(series().p1ResultArray, std::vector<int>{0});
    EXPECT_EQ(series().penaltyRound, 2);
    EXPECT_NEAR(ball->transform().position().x, 5, 1e-3f);
    // Now side B kicks and its trigger is the open one.
    frames(1);
    EXPECT_TRUE(closed->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(open->GetComponent<Collider>()->enabled());
}

TEST_F(PenaltyTest, TheKeptGoalOfSideAFollowsThePointerAndSnapsBackWhenLetGo) {
    // The CPU goes to its kick spot as in play; the test is over before it kicks.
    start(/*quietCpu*/ false);
    kick(false);  // side A's miss: side B kicks, side A keeps goal
    seconds(1.2f);  // the glide to the keeper's spot
    GameObject& keeper = unit(unit_tags::kPlayer);
    auto* gk = keeper.GetComponent<GoalKeeperController>();
    ASSERT_TRUE(gk);
    EXPECT_TRUE(gk->isGoalkeeper);
    GameObject* hint = GameObject::Find("PenaltyHelperArrow");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->activeSelf());

    const Vector3 spot = state().penaltyKickGKPosition;
    InputEvents::pointerMove(screenOf(keeper.transform().position()));
    InputEvents::pointerDown(screenOf(keeper.transform().position()));
    frames(1);
    for (float y : {0.0f, 1.5f, 2.0f}) {
        InputEvents::pointerMove(screenOf({spot.x, y, -0.5f}));
        frames(1);
    }
    EXPECT_TRUE(gk->dragging());
    EXPECT_NEAR(keeper.transform().position().x, spot.x, 1e-3f);
    EXPECT_NEAR(keeper.transform().position().y, 2.0f, 0.05f);
    InputEvents::pointerMove(screenOf({spot.x, 6.5f, -0.5f}));
    frames(1);
    EXPECT_NEAR(keeper.transform().position().y, GoalKeeperController::kMaxY, 1e-3f);
    EXPECT_FALSE(hint->activeSelf());

    InputEvents::pointerUp(screenOf({spot.x, 6.5f, -0.5f}));
    frames(1);
    EXPECT_FALSE(gk->dragging());
    EXPECT_NEAR(keeper.transform().position().x, spot.x, 1e-3f);
    EXPECT_NEAR(keeper.transform().position().y, spot.y, 1e-3f);
    frames(10);
    EXPECT_NEAR(keeper.transform().position().y, spot.y, 1e-3f);
    EXPECT_FALSE(hint->activeSelf());  // shown only until the first drag
}

TEST_F(PenaltyTest, TheCpuKeeperWaitsThreeSecondsThenNeverStandsStill) {
    // The moves are random; these seeds include ones whose moves end on the edge of the goal.
    for (const uint64_t seed : {7ull, 40ull, 50ull}) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        start();
        GameObject& keeper = unit(unit_tags::kOpponent);
        auto* gk = keeper.GetComponent<GoalKeeperController>();
        ASSERT_TRUE(gk);
        EXPECT_EQ(gk->GkType, GoalKeeperModes::Automatic);
        seconds(2.8f);
        EXPECT_NEAR(keeper.transform().position().y, state().penaltyKickGKPosition.y, 1e-3f);
        seconds(0.4f);
        float last = keeper.transform().position().y;
        float low = last, high = last;
        for (int i = 0; i < 300; ++i) {  // six seconds, some seven moves
            frames(1);
            const Vector3 p = keeper.transform().position();
            EXPECT_NE(p.y, last) << "frame " << i;
            EXPECT_NEAR(p.x, GoalKeeperController::kLineX, 1e-3f);
            EXPECT_GE(p.y, GoalKeeperController::kMinY);
            EXPECT_LE(p.y, GoalKeeperController::kMaxY);
            last = p.y;
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_LT(low, 0);  // it crosses the middle of the goal both ways
        EXPECT_GT(high, 0);
    }
}

TEST_F(PenaltyTest, TheCpuTakesItsOwnKickAndTheSeriesMovesOn) {
    start(/*quietCpu*/ false);
    kick(false);
    ASSERT_FALSE(series().sideAKicks());
    // The CPU kicks within 0.7 + 5 s and the kick is recorded, scored or missed, 4.5 s later.
    seconds(11);
    EXPECT_EQ(series().p2ResultArray.size(), 1u);
    EXPECT_TRUE(series().sideAKicks());
}

TEST_F(PenaltyTest, AKeeperKnockedByTheBallStaysOnItsLine) {
    struct Case {
        const char* keeper;
        bool sideAKeeps;
        float afterStart;  // seconds from the scene's start to the shot
    };
    const Case cases[] = {
        {"the CPU's keeper, before its sweeps", false, 1.5f},
        {"the CPU's keeper, sweeping", false, 3.5f},
        {"side A's keeper, not held", true, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keeper);
        Engine::get().reset();
        PlayerPrefs::DeleteAll();
        services.reset();
        registerPenaltyScene(services);
        start();
        if (c.sideAKeeps) kick(false);
        seconds(c.afterStart);
        GameObject& keeper = unit(c.sideAKeeps ? unit_tags::kPlayer : unit_tags::kOpponent);
        ASSERT_TRUE(keeper.GetComponent<GoalKeeperController>()->isGoalkeeper);
        GameObject* ball = GameObject::FindWithTag("ball");
        const Vector3 at = keeper.transform().position();
        ball->GetComponent<Rigidbody>()->setVelocity({});
        ball->transform().setPosition({at.x - 2, at.y, -0.5f});
        ball->GetComponent<Rigidbody>()->setVelocity({45, 0, 0});
        float furthest = at.x;
        for (int i = 0; i < 75; ++i) {
            frames(1);
            furthest = std::max(furthest, keeper.transform().position().x);
        }
        EXPECT_NEAR(furthest, GoalKeeperController::kLineX, 0.05f) << "the keeper was knocked behind its line";
        EXPECT_NEAR(keeper.transform().position().x, GoalKeeperController::kLineX, 0.05f);
    }
}

TEST_F(PenaltyTest, TheBoardLeavesKickerBallAndBothGoalsInView) {
    start();
    const nlohmann::json state = series().stateSnapshot();
    ASSERT_TRUE(state.contains("board")) << "the board's bounds are published";
    const auto& b = state["board"];
    struct Area {
        const char* what;
        float xMin, xMax, yMin, yMax;
    };
    // The kicker on (0, -1) with the reach of its pull, the ball on (5, -1), the keeper's line
    // and the goal behind it, and the other goal.
    const Area inView[] = {
        {"the kicker and its pull", -3.6f, 0.6f, -4.6f, 2.6f},
        {"the ball's spot", 4.4f, 5.6f, -1.6f, -0.4f},
        {"the goal kicked at", 12.3f, 16.2f, -4.9f, 2.9f},
        {"the other goal", -16.2f, -14.2f, -4.9f, 2.9f},
    };
    for (const Area& a : inView) {
        SCOPED_TRACE(a.what);
        const bool apart = b["xMax"].get<float>() <= a.xMin || b["xMin"].get<float>() >= a.xMax ||
                           b["yMax"].get<float>() <= a.yMin || b["yMin"].get<float>() >= a.yMax;
        EXPECT_TRUE(apart) << b.dump();
    }
    // The goal that takes no kick looks like the other: its net, no plate across its mouth.
    GameObject* left = GameObject::Find("NetLeft");
    GameObject* right = GameObject::Find("NetRight");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->activeInHierarchy(), right->activeInHierarchy());
    EXPECT_TRUE(left->activeInHierarchy());
    GameObject* closed = GameObject::Find("ClosedGoal");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->GetComponent<ShapeRenderer>(), nullptr);
}

TEST_F(PenaltyTest, TheClockPlateCountsTheKicksWhileTheClockStandsAtNinety) {
    start();
    frames(2);
    auto* board = GameObject::Find("ScoreBoard")->GetComponent<ScoreBoardController>();
    ASSERT_TRUE(board && board->timer);
    EXPECT_EQ(board->timer->text, "KICK 1 OF 10");
    kick(false);
    EXPECT_EQ(board->timer->text, "KICK 2 OF 10");
    EXPECT_EQ(state().remainingTime, "90 : 00");
    for (int k = 2; k <= PenaltyController::kKicks; ++k) kick(true);
    EXPECT_EQ(board->timer->text, "SHOOT-OUT OVER");
    EXPECT_EQ(state().remainingTime, "90 : 00");
}

}  // namespace
