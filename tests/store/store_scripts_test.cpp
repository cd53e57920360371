// The store's end-to-end scripts, run by the game itself against a fresh data folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/game_run.h"

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/store/scripts/";

class StoreScripts : public gamerun::GameScriptTest {
protected:
    // The script's "@OUT@" names this test's folder, where its screenshots go.
    int play(const std::string& script) {
        return GameScriptTest::play(kScripts + script, "--seed 7 --pref language2=en");
    }
};

}  // namespace

TEST_F(StoreScripts, BoughtStadiumAndRingAreChosenAndPlayed) {
    ASSERT_EQ(play("buy_choose_play.txt"), 0);
    EXPECT_GT(std::filesystem::file_size(dir_ / "match.png"), 10000u);
}

TEST_F(StoreScripts, ShopHubLeadsToBothShowcasesAndBack) { ASSERT_EQ(play("shop_hub.txt"), 0); }
