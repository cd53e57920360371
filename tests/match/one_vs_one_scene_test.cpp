// The one-against-one scene: one disc a side, each on its fixed spot.
#include <gtest/gtest.h>

#include "match/match_scene_names.h"
#include "match/one_vs_one_scene.h"
#include "match_fixture.h"
#include "platform/core/scene_manager.h"

using namespace pf;

namespace {

// Loads the one-against-one scene once per game mode and checks that each side has a single disc,
// resting on its spot.
class OneVsOneTest : public MatchTest {};

TEST_F(OneVsOneTest, EachSideLinesUpASingleUnitOnItsSpot) {
    struct Case {
        int gameMode;
        const char* tagA;
        const char* tagB;
        Vector3 spotB;
    };
    // Against a second player, side B mirrors side A at x = 3.6; against the CPU its disc has
    // another tag and stands far back at x = 14.
    for (const Case& c : {Case{1, "Player", "Player_2", {3.6f, -0.86f, -0.5f}},
                          Case{0, "Player", "Opponent", {14, -0.75f, -0.5f}}}) {
        SCOPED_TRACE(c.gameMode);
        PlayerPrefs::SetInt("GameMode", c.gameMode);
        registerOneVsOneScene(services);
        SceneManager::LoadScene(kOneVsOneScene);
        seconds(1.5f);
        ASSERT_EQ(SceneManager::ActiveSceneName(), kOneVsOneScene);
        auto a = GameObject::FindGameObjectsWithTag(c.tagA);
        auto b = GameObject::FindGameObjectsWithTag(c.tagB);
        // The second pass loads over the first without an engine reset, so a count of one also
        // shows that the earlier disc is gone. It guards the indexing below too.
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        const Vector3 pa = a[0]->transform().position(), pb = b[0]->transform().position();
        EXPECT_NEAR(pa.x, -3.6f, 0.05f);
        EXPECT_NEAR(pa.y, -0.86f, 0.05f);
        EXPECT_NEAR(pb.x, c.spotB.x, 0.05f);
        EXPECT_NEAR(pb.y, c.spotB.y, 0.05f);
        EXPECT_EQ(match().teams.playerTeam.size(), 1u);
    }
}

}  // namespace
