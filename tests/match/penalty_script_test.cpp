// The shoot-out played by the game itself, from the menu to the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PenaltyScript, AShootOutFromTheMenuTileToTheEndPanel) {
    // The process id in the folder name keeps two runs at once from sharing a log or saved data,
    // and the removal below clears what an earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("pf-penalty-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/match/scripts/penalty_from_menu.txt";
    const std::string log = (dir / "run.log").string();
    const std::string cmd = std::string(PITCHFLICK_BINARY) + " --headless --seed 7 --data-dir " + (dir / "data").string() +
                            " --pref language2=en --script " + script + " > " + log + " 2>&1";
    // std::system returns a wait status, not the exit code, so WEXITSTATUS unpacks it below. The
    // log text is read only if that check fails.
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    EXPECT_EQ(WEXITSTATUS(status), 0) << std::string(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
}

}  // namespace
