#include <gtest/gtest.h>

#include <algorithm>

#include "match_fixture.h"
#include "match/ball_manager.h"
#include "match/pitch_builder.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

class PitchPhysicsTest : public MatchTest {
protected:
    static void fullKick(GameObject& unit, Vector3 direction) {
        auto& pc = *unit.GetComponent<playerController>();
        // The marker goes three units behind the disc, opposite to the kick: for a disc at x = -6
        // and direction {1, 0, 0} it stands at x = -9. The lookup result is used unchecked, so the
        // tagged helper must exist.
        findTaggedObject("mouseHelperBegin")->transform().setPosition(unit.transform().position() - direction * 3);
        pc.OnPointerDown();
        pc.OnPointerDrag();
        pc.OnPointerUp();
    }
    static Rigidbody& body(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
};

TEST_F(PitchPhysicsTest, FullKickSendsADiscAboutHalfThePitchAndItStopsWithinTwoSeconds) {
    auto units = buildUnits(UnitSide::Player);
    buildAimHelpers();
    frames(1);
    GameObject& unit = *units[3];
    const Vector3 start = unit.transform().position();
    fullKick(unit, {1, 0, 0});
    seconds(2.2f);
    const float travelled = unit.transform().position().x - start.x;
    EXPECT_GT(travelled, 13.5f);
    EXPECT_LT(travelled, 16.5f);
    // The table's friction stops it outright; drag alone would leave it creeping.
    EXPECT_EQ(body(unit).velocity().magnitude(), 0);
}

TEST_F(PitchPhysicsTest, DiscHitsBallOffFasterThanItselfAndTheBallComesToRest) {
    buildPitchPhysics({});
    GameObject& ball = buildBall();
    auto units = buildUnits(UnitSide::Player);
    buildAimHelpers();
    frames(1);
    GameObject& unit = *units[3];
    // Along y = 4, clear of the goal mouth, so the ball ends on the end wall.
    body(unit).MovePosition({-6, 4, -0.5f});
    body(ball).MovePosition({-3, 4, -0.5f});
    frames(1);
    fullKick(unit, {1, 0, 0});
    float discBefore = 0, ballAfter = 0;
    int frame = 0, restFrame = -1;
    for (; frame < 500; ++frame) {
        const float d = body(unit).velocity().magnitude();
        frames(1);
        const float b = body(ball).velocity().magnitude();
        if (ballAfter == 0 && b > 1) discBefore = d;
        ballAfter = std::max(ballAfter, b);
        if (ballAfter > 1 && b < 0.05f) {
            restFrame = frame;
            break;
        }
    }
    EXPECT_GT(ballAfter, discBefore * 1.2f);
    ASSERT_GE(restFrame, 0);
    EXPECT_LT(restFrame * 0.02f, 4.0f) << "seconds until the ball stops";
}

TEST_F(PitchPhysicsTest, WallsKeepAFastBallOnThePitch) {
    buildPitchPhysics({.bumpers = true});
    GameObject& ball = buildBall();
    frames(1);
    const Vector3 shots[] = {{0, 1, 0}, {0, -1, 0}, {1, 0.3f, 0}, {-1, 0.3f, 0}, {1, -0.62f, 0}, {-1, 1.37f, 0},
                             {0.7f, 0.7f, 0}, {-0.6f, -0.8f, 0}};
    for (const Vector3& dir : shots) {
        SCOPED_TRACE(testing::Message() << "towards " << dir.x << ", " << dir.y);
        state().goalHappened = false;
        body(ball).setVelocity({});
        body(ball).MovePosition({0, -1, -0.5f});
        frames(1);
        // Normalising gives each shot the same speed of 60, whatever the length of its direction
        // vector.
        body(ball).setVelocity(dir.normalized() * 60);
        float minY = 0, maxY = 0, maxX = 0;
        for (int i = 0; i < 150; ++i) {
            frames(1);
            const Vector3 p = ball.transform().position();
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            maxX = std::max(maxX, std::fabs(p.x));
        }
        EXPECT_GE(minY - pitch::kBallRadius, pitch::kBottom - 0.05f);
        EXPECT_LE(maxY + pitch::kBallRadius, pitch::kTop + 0.05f);
        // Sideways the limit is the back of the net, not the goal line, because a shot may enter
        // the goal.
        EXPECT_LE(maxX + pitch::kBallRadius, pitch::kGoalLineX + pitch::kNetDepth + 0.05f);
        EXPECT_FLOAT_EQ(ball.GetComponent<BallManager>()->timeOutsideBoundary, 0);
    }
}

TEST_F(PitchPhysicsTest, BumperPushesTheBallBack) {
    buildPitchPhysics({.bumpers = true});
    GameObject& ball = buildBall();
    frames(1);
    body(ball).MovePosition({0, 2.5f, -0.5f});
    // The table's friction would hide the bumper's extra push.
    body(ball).setSlidingFriction(0);
    body(ball).setVelocity({0, 5, 0});
    seconds(0.5f);
    EXPECT_LT(body(ball).velocity().y, -5) << "faster back than in, from the extra push";
}

}  // namespace
