#include <gtest/gtest.h>

#include "match_fixture.h"
#include "match/ball_manager.h"
#include "match/pitch_builder.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

class BallTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        match();
        buildPitchPhysics({});
        ball_ = &buildBall();
        frames(1);
    }
    Rigidbody& body() const { return *ball_->GetComponent<Rigidbody>(); }
    BallManager& manager() const { return *ball_->GetComponent<BallManager>(); }
    // The controller first, so the ball finds it when it starts.
    GlobalGameManager& rebuildWithController() {
        // Drops the world made by SetUp, so ball_ has to be pointed at the new ball below, and
        // references taken from body() or manager() earlier must not be used afterwards.
        Engine::get().reset();
        GameObject& gc = GameObject::Create("_GameController");
        gc.setTag("GameController");
        auto& gm = gc.AddComponent<GlobalGameManager>();
        match();
        buildPitchPhysics({});
        ball_ = &buildBall();
        frames(1);
        return gm;
    }
    // Stops the ball as well as moving it, so no motion is left over from the step before. A test
    // that wants the ball rolling sets the velocity after this call.
    void place(Vector3 p) const {
        body().setVelocity({});
        body().MovePosition(p);
    }
    GameObject* ball_ = nullptr;
};

TEST_F(BallTest, SpeedAboveSixtyIsCutToSixtyInTheFixedStep) {
    struct Case {
        Vector3 v;
        float expected;
    };
    // The limit looks at the whole part of the speed: 60.9 counts as 60 and passes, 61.0 is cut.
    // The slanted case has length 61, as 36.6² + 48.8² = 3721, so a limit applied per axis would
    // miss it.
    const Case cases[] = {
        {{60.9f, 0, 0}, 60.9f},  // integer part 60: kept
        {{61.0f, 0, 0}, 60.0f},
        {{-36.6f, 48.8f, 0}, 60.0f},  // 61 on a slant
        {{0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.v.magnitude());
        const Vector3 v = c.v;
        place({0, -1, -0.5f});
        body().setVelocity(v);
        // Called directly, with no frame run, so drag and contacts cannot change the speed before
        // it is read.
        manager().FixedUpdate();
        const Vector3 after = body().velocity();
        EXPECT_NEAR(after.magnitude(), c.expected, 1e-3f);
        if (c.expected > 0) {
            // The cross product of parallel vectors is zero. For the slanted case the result is
            // (-36, 48), and -36 x 48.8 equals 48 x -36.6.
            EXPECT_NEAR(after.x * v.y, after.y * v.x, 1e-2f) << "direction kept";
        }
    }
}

TEST_F(BallTest, BallOutsideThePitchIsPutBackAfterOneSecond) {
    // Behind the goal, level with the mouth, clear of the walls: nothing moves it there.
    const Vector3 outside{pitch::kBallXMax + 2, -1, -0.5f};
    // 0.9 s out, then back in: the count starts again.
    place(outside);
    seconds(0.9f);
    EXPECT_NEAR(ball_->transform().position().x, outside.x, 1e-4f);
    place({3, 3, -0.5f});
    frames(1);
    EXPECT_FLOAT_EQ(manager().timeOutsideBoundary, 0);
    // Had the first 0.9 s been kept, the total would pass one second early in this wait and the
    // ball would already be back at the centre.
    place(outside);
    seconds(0.9f);
    EXPECT_NEAR(ball_->transform().position().x, outside.x, 1e-4f);
    seconds(0.1f);
    const Vector3 p = ball_->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, -0.81f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -0.5f) << "held on the table plane";
    EXPECT_FLOAT_EQ(body().velocity().magnitude(), 0);
}

TEST_F(BallTest, DampingFollowsSpeed) {
    place({0, -1, -0.5f});
    body().setVelocity({0.4f, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(body().drag(), 2);
    body().setVelocity({8, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(body().drag(), 0.9f);
}

// A ball rolled over a goal line reaches the goal trigger behind it.
TEST_F(BallTest, GoalTriggerNamesTheScorerFromTheLocalSide) {
    // towardsX is a sign that sets both the starting side and the rolling direction. The goal
    // counts are totals, so no goals may carry over from one case to the next.
    struct Case {
        const char* what;
        bool online, host;
        float towardsX;
        int playerGoals, opponentGoals;
    };
    const Case cases[] = {
        {"offline, into the goal at +x", false, false, 1, 1, 0},
        {"offline, into the goal at -x", false, false, -1, 0, 1},
        {"online host, +x", true, true, 1, 1, 0},
        {"online guest, +x", true, false, 1, 0, 1},
        {"online guest, -x", true, false, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuildWithController();
        state().isOnline = c.online;
        state().isServer = c.host;
        place({c.towardsX * 12, -1, -0.5f});
        body().setVelocity({c.towardsX * 15, 0, 0});
        // At 15 units a second the ball covers at most 9 units in this time, starting from x = 12
        // or -12.
        seconds(0.6f);
        EXPECT_EQ(state().playerGoals, c.playerGoals);
        EXPECT_EQ(state().opponentGoals, c.opponentGoals);
    }
}

TEST_F(BallTest, ShotsOnGoalCountOncePerShotOfTheSideOnTurn) {
    FakeRoom room;
    services.room = &room;
    const Vector3 near{10, -1, -0.5f};  // 5.55 from the goal side A attacks
    place(near);
    frames(1);
    EXPECT_EQ(state().playerShootToGate, 0) << "no shot was flicked";
    state().shotOnGoalPendingA = true;  // side A's flick was a shot
    frames(1);
    EXPECT_EQ(state().playerShootToGate, 1);
    // The ball going away and coming back, even 5 s later, is the same shot.
    place({0, -1, -0.5f});
    seconds(5.1f);
    place(near);
    frames(1);
    EXPECT_EQ(state().playerShootToGate, 1);
    // Side B's shot on the other goal, during its turn.
    state().playersTurn = false;
    state().opponentsTurn = true;
    state().shotOnGoalPendingB = true;
    place({-10, -1, -0.5f});
    frames(1);
    EXPECT_EQ(state().playerShootToGate, 1);
    EXPECT_EQ(state().opponentShootToGate, 1);

    // An offline match counts on without the room.
    room.connected = false;
    state().shotOnGoalPendingB = true;
    place({0, -1, -0.5f});
    frames(1);
    place({-10, -1, -0.5f});
    frames(1);
    EXPECT_EQ(state().opponentShootToGate, 2);
}

TEST_F(BallTest, OnlineGuestCountsItsOwnAttackOnTheGoalAtNegativeX) {
    FakeRoom room;
    room.master = false;
    services.room = &room;
    rebuildWithController();
    state().isOnline = true;
    state().isServer = false;
    state().shotOnGoalPendingA = true;
    place({10, -1, -0.5f});
    frames(1);
    EXPECT_EQ(state().playerShootToGate, 0) << "the goal at +x is the guest's own";
    place({-10, -1, -0.5f});
    frames(1);
    EXPECT_EQ(state().playerShootToGate, 1);
    EXPECT_EQ(room.roomProps["clientShootToGate"], 1);
}

}  // namespace
