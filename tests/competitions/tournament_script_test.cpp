// The ladder played by the game itself: the menu's tile, three real matches, the prize.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(TournamentScript, TheLadderFromTheMenuTileThroughThreeMatchesToThePrize) {
    const auto dir = std::filesystem::temp_directory_path() / ("pf-ladder-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script =
        std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/competitions/scripts/tournament_ladder.txt";
    const std::string log = (dir / "run.log").string();
    // The favourite team 6 is the sixth of the ladder's list (flag 5).
    const std::string cmd = std::string(PITCHFLICK_BINARY) + " --headless --seed 3 --data-dir " + (dir / "data").string() +
                            " --pref language2=en --pref favTeamA-2=6 --script " + script + " > " + log + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << std::string(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
}

}  // namespace
