// The real binary: what it says about scenes and displays, and the trophy counter across matches.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/game_run.h"

namespace {

using gamerun::Outcome;
using gamerun::run;

class GameBinary : public gamerun::GameScriptTest {
protected:
    std::string game() const { return std::string(PITCHFLICK_BINARY) + " --data-dir " + dataDir().string(); }
};

TEST_F(GameBinary, UnknownSceneListsTheScenes) {
    Outcome r = run(game() + " --headless --scene NoSuch");
    EXPECT_EQ(r.code, 2);
    for (const char* scene : {"NoSuch", "Init-sc", "Menu-sc", "Config-sc", "Game-v3-sc", "1v1"})
        EXPECT_NE(r.output.find(scene), std::string::npos) << scene << " in " << r.output;
}

// With no display SDL may offer only drivers that show nothing; the game refuses them (bounded
// by a timeout, in case it ever runs invisibly again).
TEST_F(GameBinary, WithoutADisplayTheGameSaysSoAndPointsToHeadless) {
    Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 " + game());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

// A win against the CPU counts a trophy; a draw or a loss does not; the menu shows the count.
TEST_F(GameBinary, EveryWinAgainstTheCpuCountsATrophy) {
    const char* match = "scene Game-v3-sc\nwait 1\n";
    Outcome r = runLines(std::string("pref set language2 string en\n") + match + "match goal A\nwait 3\nmatch end\nwait 2\n" +
                   "expect pref PlayerWins 1\n" + match + "match end\nwait 2\nexpect pref PlayerWins 1\n" + match +
                   "match goal B\nwait 3\nmatch end\nwait 2\nexpect pref PlayerWins 1\n" +
                   "scene Menu-sc\nwait 0.5\nexpect text winsText 1\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
