/*
 * Checks the flick that kicks a unit: how the pull becomes power, who may flick, and how the turn
 * passes on. Most tests move the follower object by hand and call the unit's pointer handlers in
 * the order down, drag, up, then read the kick from the body and the counts from the match state.
 * One test goes the long way instead, with pointer events sent through a real camera. A kick
 * closes the turn, so the tests that run several cases reset the engine and line the units up
 * again before each one.
 */
#include <gtest/gtest.h>

#include "match_fixture.h"
#include "match/pitch_builder.h"
#include "platform/camera/camera.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

class FlickTest : public MatchTest {
protected:
    // One side's units and the aim helpers, started; no camera, so the follower stays where put.
    std::vector<GameObject*> lineUp(UnitSide side) {
        match();
        auto units = buildUnits(side);
        buildAimHelpers();
        frames(1);
        return units;
    }
    // Works only after lineUp has built the aim helpers, since the result of the lookup is
    // dereferenced unchecked.
    static GameObject& follower() { return *findTaggedObject("mouseHelperBegin"); }

    // Pulls `unit` by `pull` from its centre and lets go; returns the impulse the kick gave it.
    static float flick(GameObject& unit, Vector3 pull) {
        Vector3 at = unit.transform().position();
        follower().transform().setPosition(at + pull);
        auto& pc = *unit.GetComponent<playerController>();
        pc.OnPointerDown();
        pc.OnPointerDrag();
        pc.OnPointerUp();
        auto& body = *unit.GetComponent<Rigidbody>();
        // No frame has run since the release, so drag has taken nothing yet. For a unit that was
        // at rest, speed times mass is exactly the impulse of the kick.
        return body.velocity().magnitude() * body.mass();
    }
};

TEST_F(FlickTest, PullLengthSetsThePowerAndTheStatistic) {
    struct Case {
        float pull;
        float impulse;
        int passes, shoots;
    };
    // Power before the cut is pull x 31.5. A pull of 0.75 gives 23.625 and stays whole; 3.0 gives
    // 94.5, and x 0.85 makes 80.325. A pull of 4.5 must give the same, where uncapped it would
    // reach about 120.5.
    const Case cases[] = {
        {0.74f, 0, 0, 0},          // too short: no shot, the turn stays open
        {0.75f, 23.625f, 1, 0},    // 0.75 x 9 x 3.5, a pass
        {1.27f, 34.0f, 0, 1},      // 40.0 before the cut, x 0.85
        {3.0f, 80.325f, 0, 1},     // the cap
        {4.5f, 80.325f, 0, 1},     // beyond the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.pull);
        Engine::get().reset();
        GameObject& unit = *lineUp(UnitSide::Player)[3];
        const float impulse = flick(unit, {c.pull, 0, 0});
        EXPECT_NEAR(impulse, c.impulse, 0.01f);
        EXPECT_EQ(state().playerPasses, c.passes);
        EXPECT_EQ(state().playerShoots, c.shoots);
        // A pull that is too short must not use up the turn.
        EXPECT_EQ(state().canShoot, c.impulse == 0);
        if (c.impulse > 0) {
            EXPECT_LT(unit.GetComponent<Rigidbody>()->velocity().x, 0) << "kicked away from the pull";
        }
    }
}

TEST_F(FlickTest, OnlyTheUnitsTagAndTheTurnFlagsDecideWhoMayFlick) {
    // The first four rows pair each side with each turn. The last two set both flags at once,
    // where the crazy setting alone decides.
    struct Case {
        const char* what;
        UnitSide side;
        bool playersTurn, opponentsTurn, crazy;
        bool kicks;
    };
    const Case cases[] = {
        {"side B unit in side A's turn", UnitSide::Player2, true, false, false, false},
        {"side A unit in side A's turn", UnitSide::Player, true, false, false, true},
        {"side B unit in side B's turn", UnitSide::Player2, false, true, false, true},
        {"side A unit in side B's turn", UnitSide::Player, false, true, false, false},
        {"both flags, crazy off", UnitSide::Player2, true, true, false, false},
        {"both flags, crazy on", UnitSide::Player2, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::get().reset();
        PlayerPrefs::SetInt("IsCrazyMode", c.crazy ? 1 : 0);
        GameObject& unit = *lineUp(c.side)[3];
        MatchState& s = state();
        s.gameMode = GameMode::TwoPlayers;
        s.playersTurn = c.playersTurn;
        s.opponentsTurn = c.opponentsTurn;
        const float impulse = flick(unit, {-3, 0, 0});
        // A kick from this pull is about 80, so anything above 1 is clearly a kick and not
        // rounding.
        EXPECT_EQ(impulse > 1, c.kicks);
        EXPECT_EQ(s.canShoot, !c.kicks);
        // The shot is credited to the side of the unit that was flicked, so the other side's count
        // must stay at zero.
        const bool sideB = c.side == UnitSide::Player2;
        EXPECT_EQ(s.playerShoots, c.kicks && !sideB ? 1 : 0);
        EXPECT_EQ(s.opponentShoots, c.kicks && sideB ? 1 : 0);
    }
}

TEST_F(FlickTest, OneKickPerTurnAcrossAllUnits) {
    auto units = lineUp(UnitSide::Player);
    EXPECT_GT(flick(*units[3], {2, 0, 0}), 1);
    // The first kick has closed the turn for the whole side, so a different unit with the same
    // pull stays still.
    EXPECT_FLOAT_EQ(flick(*units[4], {2, 0, 0}), 0);
    EXPECT_EQ(state().playerShoots, 1);
}

TEST_F(FlickTest, KickHandsTheTurnToTheOtherSideOfTheKicker) {
    struct Case {
        int mode;
        UnitSide side;
        int roundAfter;
    };
    const Case cases[] = {
        {0, UnitSide::Player, 2},
        {1, UnitSide::Player, 2},
        {1, UnitSide::Player2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.side == UnitSide::Player ? " side A" : " side B"));
        Engine::get().reset();
        PlayerPrefs::SetInt("GameMode", c.mode);
        GameObject& gc = GameObject::Create("_GameController");
        gc.setTag("GameController");
        auto& gm = gc.AddComponent<GlobalGameManager>();
        auto units = lineUp(c.side);
        frames(1);
        // The match opens with side A to play, so side B needs the turn handed over before its
        // flick can count.
        if (c.side == UnitSide::Player2) gm.setNewRound(1);
        EXPECT_GT(flick(*units[3], {-3, 0, 0}), 1);
        EXPECT_TRUE(state().shootHappened);
        // The turn does not change at the moment of the kick; this wait lets the controller finish
        // the round.
        seconds(5.1f);
        EXPECT_EQ(state().round, c.roundAfter);
    }
}

// The whole path: press picked on the disc, the follower under the pointer, release anywhere.
TEST_F(FlickTest, PointerPullAimsAndKicksOppositeThePull) {
    GameObject& camObj = GameObject::Create("Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, -1, -10.5f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 9.5f;
    GameObject& unit = *lineUp(UnitSide::Player)[3];
    const Vector3 at = unit.transform().position();
    auto screen = [&](Vector3 world) { return cam.WorldToScreenPoint(world).xy(); };

    // The pointer is moved onto the disc before the press, so the press is picked at the unit's
    // own position.
    InputEvents::pointerMove(screen(at));
    InputEvents::pointerDown(screen(at));
    frames(1);
    // Pull down and to the left, well past the cap.
    InputEvents::pointerMove(screen(at + Vector3{-2.4f, -2.4f, 0}));
    frames(2);
    EXPECT_TRUE(findTaggedObject("helperArrow")->activeSelf());
    EXPECT_TRUE(findTaggedObject("aimArrowBody")->activeSelf());
    // The end marker mirrors the pointer through the unit's centre. The pull is about 3.39 long,
    // beyond the cap of 3.0, but the marker keeps its full length; a capped one would sit only
    // 2.12 away on each axis.
    const Vector3 end = findTaggedObject("mouseHelperEnd")->transform().position();
    EXPECT_NEAR(end.x, at.x + 2.4f, 0.05f);
    EXPECT_NEAR(end.y, at.y + 2.4f, 0.05f);

    InputEvents::pointerUp(screen(at + Vector3{-2.4f, -2.4f, 0}));
    frames(1);
    EXPECT_FALSE(findTaggedObject("helperArrow")->activeSelf());
    const Vector3 v = unit.GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, 0);
    // A diagonal pull must give an equally diagonal kick, so the two components match.
    EXPECT_NEAR(v.x, v.y, 0.05f);
    EXPECT_EQ(state().playerShoots, 1);
}

}  // namespace
