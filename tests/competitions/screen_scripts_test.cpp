// The end-to-end scripts of the competition screens, run by the game itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/game_run.h"

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/competitions/scripts/";

class ScreenScripts : public gamerun::GameScriptTest {
protected:
    int play(const std::string& script, const std::string& options = "") {
        return GameScriptTest::play(kScripts + script, "--pref language2=en " + options);
    }
};

}  // namespace

// Two runs of the game: the season is left after two rounds and reopened from its slot after
// the restart, then played to the champion panel.
TEST_F(ScreenScripts, SixTeamSeasonFromTheMenuToTheChampionAcrossARestart) {
    ASSERT_EQ(play("league_season_first_rounds.txt", "--pref favLeagueA-2=18 --pref favTeamA-2=337"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "league-1.json"));
    ASSERT_EQ(play("league_season_resumed.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "league-1.json"));
}

TEST_F(ScreenScripts, SixteenTeamCupWithGroupsToItsChampion) {
    ASSERT_EQ(play("cup_with_groups.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "cup-0.json"));
}
