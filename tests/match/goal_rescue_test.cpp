#include <gtest/gtest.h>

#include "match_fixture.h"
#include "match/opponent_unit_controller.h"
#include "match/pitch_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

class GoalRescueTest : public MatchTest {};

TEST_F(GoalRescueTest, UnitAtRestInsideAGoalMovesToTheFirstFreeSpotNearItsGoalLine) {
    struct Case {
        UnitSide side;
        float mirror;   // -1: the goal at negative x
        float lineX;    // column origin of the side's search
    };
    const Case cases[] = {
        {UnitSide::Player, -1, 14.5f},
        {UnitSide::Opponent, 1, 14.56f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side == UnitSide::Player ? "human unit" : "CPU unit");
        Engine::get().reset();
        buildPitchPhysics({});
        auto units = buildUnits(c.side);
        frames(1);
        // Park the others away from the goal line, then one unit in the goal and one blocker
        // on the first row, 1.5 from the line.
        for (size_t i = 2; i < units.size(); ++i)
            units[i]->GetComponent<Rigidbody>()->MovePosition({c.mirror * 3, -7.5f + 3.0f * i, -0.5f});
        GameObject& stuck = *units[0];
        GameObject& blocker = *units[1];
        stuck.GetComponent<Rigidbody>()->MovePosition({c.mirror * 15.2f, -1, -0.5f});
        blocker.GetComponent<Rigidbody>()->MovePosition({c.mirror * 13, -1, -0.5f});
        frames(1);

        // Row 0 spots blocked: the line itself (the probe reaches into the goal trigger) and
        // every spot within a disc's width of the blocker. The first free one is 3.5 in.
        const Vector3 expected{c.mirror * (c.lineX - 3.5f), -1, -0.5f};
        const int testedSpots = 8;
        seconds(testedSpots * 0.05f + 1 + 0.3f, 1.0f / 60);
        const Vector3 p = stuck.transform().position();
        EXPECT_NEAR(p.x, expected.x, 1e-3f);
        EXPECT_NEAR(p.y, expected.y, 1e-3f);
        EXPECT_TRUE(stuck.GetComponent<Collider>()->enabled());
        EXPECT_FALSE(stuck.GetComponent<Rigidbody>()->isKinematic());
        EXPECT_EQ(GameObject::Find("CC-0-7"), nullptr) << "probes are cleaned up";
    }
}

}  // namespace
