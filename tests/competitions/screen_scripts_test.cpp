// The end-to-end scripts of the competition screens, run by the game itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/competitions/scripts/";

class ScreenScripts : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-screen-scripts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The script's exit code; its output goes to a log kept beside the data folder.
    int play(const std::string& script, const std::string& options = "") {
        const std::string cmd = std::string(PITCHFLICK_BINARY) + " --headless --data-dir " + (dir_ / "data").string() +
                                " --pref language2=en " + options + " --script " + kScripts + script + " > " +
                                (dir_ / (script + ".log")).string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        if (WEXITSTATUS(status) != 0) ADD_FAILURE() << script << ":\n" << log(script);
        return WEXITSTATUS(status);
    }
    std::string log(const std::string& script) const {
        std::ifstream in(dir_ / (script + ".log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir_;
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
