// The tournament ladder kept in the preference store: the draw of level A, the results that
// stay once tossed, the prize, and the screen that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "competitions/screens/tournament_ladder.h"
#include "competitions/screens/tournament_manager.h"
#include "platform/prefs/player_prefs.h"
#include "screens_fixture.h"
#include "tests/common/engine_test.h"

using namespace pf;

namespace {

// Drives the ladder through the preference store. A test sets PlayerFlag, calls ladder::openLevel
// to draw or resolve a level, stores a result with ladder::recordWithoutPlaying, and opens again
// so the view shows the outcome. Dice from scripted() make shuffles and tosses repeatable, and
// continueFrom then either sets up the next match or ends the ladder and returns to the menu.
// Results stay pending until the next openLevel, so the order of calls matters. A second fixture
// checks the same keys through the real screen, using scripted key presses and taps.
class TournamentLadderTest : public EngineTest {
protected:
    // Dice that roll from a list, so a test knows every draw.
    static ladder::Dice scripted(std::vector<bool> tosses, unsigned seed = 1) {
        // The lambdas outlive this call and may be copied, so their state sits behind shared
        // pointers: copies carry on one sequence instead of each restarting it.
        auto state = std::make_shared<unsigned>(seed);
        // Tosses start over when they run out, so {true} is a coin that falls the same way every
        // time. The list must not be empty, because the index is taken modulo its size.
        auto coins = std::make_shared<std::vector<bool>>(std::move(tosses));
        auto next = std::make_shared<size_t>(0);
        return {[state](int below) {
                    *state = *state * 1103515245u + 12345u;
                    // Uses the upper bits, as the low bits of such a generator repeat quickly.
                    // With seed 1 the first state is 1103527590, its upper half is 16838, and
                    // below = 7 gives 3. A below of 0 would divide by zero.
                    return static_cast<int>((*state >> 16) % static_cast<unsigned>(below));
                },
                [coins, next] { return (*coins)[(*next)++ % coins->size()]; }};
    }
    // Reads the eight places straight from the store, so a view can be compared with what was
    // really saved; -1 stands for a missing key.
    static std::vector<int> slots() {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(PlayerPrefs::GetInt("TournamentTeams" + std::to_string(i), -1));
        return v;
    }
};

TEST_F(TournamentLadderTest, LevelAPutsThePlayerFirstAndMovesEveryOtherFlag) {
    struct Case {
        int playerFlag;
        std::vector<int> before;  // the rivals in order, before the shuffle
    };
    // Flag 3 lies among the first eight, so it is left out of its own rivals. Flag 12 lies beyond
    // them, so the rivals are simply 0 to 6.
    for (const Case& c : {Case{3, {0, 1, 2, 4, 5, 6, 7}}, Case{12, {0, 1, 2, 3, 4, 5, 6}}}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("flag " + std::to_string(c.playerFlag) + " seed " + std::to_string(seed));
            PlayerPrefs::SetInt("PlayerFlag", c.playerFlag);
            // A stored level of 0 counts as a ladder not yet begun: openLevel draws afresh, and
            // the key itself must be gone afterwards.
            PlayerPrefs::SetInt("TorunamentLevel", 0);
            PlayerPrefs::SetInt("WinnersLevelA0", 6);  // an old ladder's key goes
            const ladder::LadderView v = ladder::openLevel(scripted({true}, seed));
            const std::vector<int> stored = slots();
            EXPECT_EQ(v.levelA, stored);
            ASSERT_EQ(stored[0], c.playerFlag);
            std::vector<int> rest(stored.begin() + 1, stored.end());
            // No rival may keep its place: for flag 3, slot 1 must not hold 0 and slot 4 must not
            // hold 4. This has to run before the sort, which loses the slot order; the sorted
            // comparison then shows that no flag was dropped or doubled.
            for (size_t i = 0; i < rest.size(); ++i) EXPECT_NE(rest[i], c.before[i]) << "slot " << i + 1;
            std::sort(rest.begin(), rest.end());
            EXPECT_EQ(rest, c.before);
            EXPECT_FALSE(PlayerPrefs::HasKey("WinnersLevelA0"));
            EXPECT_FALSE(PlayerPrefs::HasKey("TorunamentLevel"));
            EXPECT_EQ(v.label, "Start");
        }
    }
}

TEST_F(TournamentLadderTest, StoredResultsSurviveAReopenInsteadOfANewToss) {
    PlayerPrefs::SetInt("PlayerFlag", 0);
    ladder::openLevel(scripted({true}));
    const std::vector<int> a = slots();
    ASSERT_TRUE(ladder::recordWithoutPlaying(true));

    const ladder::LadderView first = ladder::openLevel(scripted({true, false, true}));
    // The first entry is the recorded win and the other three are the tosses true, false, true. A
    // 1 sends on the first of a pair and a 0 the second, so slots 4 and 5 yield a[5].
    EXPECT_EQ(first.resultsA, (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(first.levelB, (std::vector<int>{a[0], a[2], a[5], a[6]}));
    EXPECT_EQ(first.label, "Continue");
    EXPECT_TRUE(first.exitVisible);
    // Opened again with coins that would fall the other way: nothing changes.
    const ladder::LadderView again = ladder::openLevel(scripted({false}));
    EXPECT_EQ(again.resultsA, first.resultsA);
    EXPECT_EQ(again.levelB, first.levelB);

    // Continuing plays the player's semi-final against the other winner of its side.
    const auto next = ladder::continueFrom(1, nullptr, "Match", "Menu");
    EXPECT_EQ(next.scene, "Match");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerFlag", -1), a[0]);
    // Level B pairs its entries 0 and 1, so the rival is a[2], the winner of slots 2 and 3. No
    // prize is due here, and the call goes through with a null payout callback.
    EXPECT_EQ(PlayerPrefs::GetInt("OpponentFlag", -1), a[2]);
    EXPECT_EQ(PlayerPrefs::GetInt("IsTournament", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("draw-allowed", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("GameMode", -1), 0);
}

TEST_F(TournamentLadderTest, AFinalWonPaysThePrizeAndAFinalLostShowsTheOtherFinalist) {
    struct Case {
        bool won;
        const char* label;
        int champion;
        int paid;
    };
    for (const Case& c : {Case{true, "Finish", 4, 5000}, Case{false, "Oh No!!", 7, 0}}) {
        SCOPED_TRACE(c.label);
        PlayerPrefs::SetInt("PlayerFlag", 4);
        ladder::openLevel(scripted({true}));
        ASSERT_TRUE(ladder::recordWithoutPlaying(true));
        ladder::openLevel(scripted({true}));
        ASSERT_TRUE(ladder::recordWithoutPlaying(true));
        ladder::openLevel(scripted({false}));
        // Only openLevel receives dice, so the other semi-final is tossed in the third opening and
        // the rival cannot be read before it.
        const int rival = PlayerPrefs::GetInt("WinnersLevelB1", -1);
        ASSERT_TRUE(ladder::recordWithoutPlaying(c.won));
        EXPECT_FALSE(ladder::recordWithoutPlaying(true));  // no shortcut past the final

        const ladder::LadderView v = ladder::openLevel(scripted({true}));
        EXPECT_EQ(v.level, 3);
        EXPECT_EQ(v.label, c.label);
        EXPECT_FALSE(v.exitVisible);
        EXPECT_EQ(v.levelC, (std::vector<int>{4, rival}));
        // Three recorded results bring the level from 0 to 3, where level D starts with the
        // champion.
        EXPECT_EQ(v.levelD[0], c.won ? 4 : rival);

        int paid = 0;
        // Adding the amounts up, rather than noting that a call came, would expose a double
        // payout: a win must total exactly 5000.
        const auto next = ladder::continueFrom(3, [&](int amount) { paid += amount; }, "Match", "Menu");
        EXPECT_EQ(next.scene, "Menu");
        EXPECT_EQ(paid, c.paid);
        // The keys must be gone, or the next case would resume this finished ladder instead of
        // drawing a new one.
        EXPECT_FALSE(PlayerPrefs::HasKey("TorunamentLevel"));
        EXPECT_FALSE(PlayerPrefs::HasKey("WinnersLevelB0"));
        EXPECT_FALSE(PlayerPrefs::HasKey("TournamentTeams0"));
    }
}

TEST_F(TournamentLadderTest, ALostMatchEndsTheLadderWithExit) {
    PlayerPrefs::SetInt("PlayerFlag", 1);
    ladder::openLevel(scripted({true}));
    ASSERT_TRUE(ladder::recordWithoutPlaying(false));
    const ladder::LadderView v = ladder::openLevel(scripted({true}));
    EXPECT_EQ(v.label, "Exit");
    EXPECT_FALSE(v.exitVisible);
    // The player stands in slot 0, so after the loss the rival from slot 1 takes the first place
    // of level B.
    EXPECT_EQ(v.levelB[0], PlayerPrefs::GetInt("TournamentTeams1", -1));
    const auto next = ladder::continueFrom(1, [](int) { ADD_FAILURE() << "paid after a loss"; }, "Match", "Menu");
    EXPECT_EQ(next.scene, "Menu");
    EXPECT_FALSE(PlayerPrefs::HasKey("TournamentTeams0"));
}

}  // namespace

namespace {

class TournamentScreenTest : public ScreenTest {
protected:
    // The flag is static, so a true left behind would carry over into later tests.
    void TearDown() override {
        TournamentManager::shortcutsAllowed = false;
        ScreenTest::TearDown();
    }
};

// W and L would hand anyone the prize for a few key presses: only developers and scripts get them.
TEST_F(TournamentScreenTest, TheWinAndLossKeysWorkOnlyWhenAllowed) {
    shipped();
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        TournamentManager::shortcutsAllowed = allowed;
        // Clears the level so that the value read after the run comes from this key press: 1 if it
        // was accepted, the default 0 if not.
        pf::PlayerPrefs::DeleteKey("TorunamentLevel");
        ASSERT_EQ(run("scene Tournament-sc\nkey w\nwait 0.3\n"), "");
        EXPECT_EQ(pf::PlayerPrefs::GetInt("TorunamentLevel", 0), allowed ? 1 : 0);
        EXPECT_EQ(pf::PlayerPrefs::HasKey("TorunamentMatchResult"), allowed);
    }
}

// The exit button ends the ladder; the back key only leaves it.
TEST_F(TournamentScreenTest, ExitClearsTheLadderWhileTheBackKeyKeepsIt) {
    shipped();
    TournamentManager::shortcutsAllowed = true;
    ASSERT_EQ(run("scene Tournament-sc\nkey w\nwait 0.3\nexpect state tournament /level 1\nkey escape\nwait 0.3\n"
                  "expect scene Menu-sc\n"),
              "");
    EXPECT_EQ(pf::PlayerPrefs::GetInt("TorunamentLevel", -1), 1);
    // Depends on the run before it: the ladder kept by the back key reopens with the earlier win
    // in resultsA, and only then does the exit button wipe it.
    ASSERT_EQ(run("scene Tournament-sc\nexpect state tournament /resultsA/0 1\ntap BtnExit\nwait 0.8\nexpect scene Menu-sc\n"),
              "");
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("TorunamentLevel"));
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("TournamentTeams0"));
}

}  // namespace
