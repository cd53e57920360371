// Whole matches against the CPU with side A played by the autoplay driver, and what the end pays.
#include <gtest/gtest.h>

#include <sstream>

#include "match/autoplay.h"
#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/automation/script_runner.h"
#include "platform/core/scene_manager.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"

using namespace pf;

namespace {

class AutoplayMatchTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Coins paid at the end of a match go into the real CoinManager, the same place the tests
        // read with GetCoin.
        services.addCoins = [](int n) { CoinManager::AddCoin(n); };
    }
    void TearDown() override {
        // The driver's switch is static and outlives the fixture, so a test that turned it on
        // would otherwise leave it on for the next one.
        AutoplayDriver::setEnabled(false);
        MatchTest::TearDown();
    }
    // Writes the preferences before the scene loads, then runs three frames so the controller
    // exists by the time it is looked up. The lookup is dereferenced unchecked: a scene without a
    // tagged controller crashes here.
    GlobalGameManager& start() {
        PlayerPrefs::SetInt("GameMode", 0);
        PlayerPrefs::SetInt("GameTime", 0);  // one minute
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        return *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>();
    }
};

TEST_F(AutoplayMatchTest, BothSidesPlayAMinuteAndTheEndPaysByTheResult) {
    installAutoplay(true);
    start();
    // A one-minute match plus two seconds of slack.
    seconds(62);
    ASSERT_TRUE(state().gameIsFinished);
    EXPECT_GT(state().playerShoots + state().playerPasses, 3);  // side A flicked through the pointer
    EXPECT_GT(state().opponentShoots, 3);
    // The score is not fixed in advance, so the pay is worked out from it: 2-1 expects 10, 1-1
    // expects 3 and 0-1 expects 0.
    const int expected = state().playerGoals > state().opponentGoals ? 10 : state().playerGoals == state().opponentGoals ? 3 : 0;
    EXPECT_EQ(CoinManager::GetCoin(), expected);
    EXPECT_EQ(match().scene.coinText->text, "+" + std::to_string(expected));
    EXPECT_TRUE(match().scene.coinPanel->activeSelf());
}

TEST_F(AutoplayMatchTest, ScriptCommandTurnsTheDriverOffAndOn) {
    installAutoplay(false);
    start();
    std::ostringstream out, err;
    ScriptRunner runner({0.02f, &out, &err});
    seconds(3);
    EXPECT_EQ(state().playerShoots + state().playerPasses, 0);
    ASSERT_EQ(runner.runLine("autoplay on", 1), 0) << err.str();
    seconds(2);
    // The same side made no shot or pass in the three seconds before the command, so this one
    // flick comes from the driver.
    EXPECT_EQ(state().playerShoots + state().playerPasses, 1);
    EXPECT_EQ(runner.runLine("autoplay sideways", 2), 1);
}

TEST_F(AutoplayMatchTest, ForfeitedOnlineOpponentGivesTheWinWhateverTheScore) {
    GlobalGameManager& gm = start();
    state().isOnline = true;
    state().opponentDisconnected = true;
    state().opponentForfeited = true;
    int saved[2] = {-1, -1};
    bool won = false;
    services.saveMatchToProfile = [&](const MatchResultReport& r) {
        saved[0] = r.goalsA, saved[1] = r.goalsB;
        won = r.win();
    };
    state().opponentGoals = 2;
    gm.manageGameFinishState();
    EXPECT_EQ(CoinManager::GetCoin(), 15);
    EXPECT_TRUE(won) << "the statistics count the win the coins paid";
    EXPECT_EQ(saved[0], 0);  // with the real score
    EXPECT_EQ(saved[1], 2);
}

}  // namespace
