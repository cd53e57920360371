// Player statistics: counting matches by kind, competitions, totals and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>

#include "competitions/user_profile.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "tests/common/log_capture.h"

namespace {

// Exercises the player's statistics by changing them through UserProfile and reading them back
// from user.json in a folder made for each test. SetUp points the data folder there and drops the
// shared instance, so the next getInstance loads from that place. Tests that need a particular
// file must therefore write it before their first getInstance. reread() drops the instance again
// to imitate a restart, which shows what was really saved. Logged errors gather in errors_, which
// tells a quiet load from a damaged one.
class UserProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::log::setConsoleEnabled(false);
        // The process id and the test's name keep runs that happen side by side out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-profile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        pf::files::setDataFolder(dir_.string());
        // Must follow setDataFolder: the next getInstance then loads from the new folder instead
        // of handing back a profile kept from an earlier test.
        UserProfile::resetInstance();
    }
    void TearDown() override {
        UserProfile::resetInstance();
        pf::files::setDataFolder("");
        // Console logging is a global setting, so it is turned back on for the tests that follow.
        pf::log::setConsoleEnabled(true);
        std::filesystem::remove_all(dir_);
    }
    static std::string fileText() {
        std::ifstream in(UserProfile::filePath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns a copy, so the result does not depend on the shared instance, which a later call
    // resets. The tests do not touch references taken before this call.
    static UserProfile reread() {
        UserProfile::resetInstance();
        return UserProfile::getInstance();
    }

    std::filesystem::path dir_;
    LogCapture log_;
    // A shorthand for the list inside log_. Members initialise in declaration order, so log_ has
    // to come first.
    std::vector<std::string>& errors_ = log_.errors;
};

TEST_F(UserProfileTest, FirstUseWritesAZeroedProfileWithIds) {
    UserProfile& p = UserProfile::getInstance();
    EXPECT_EQ(p.getTotalSinglePlayerGamesPlayed(), 0);
    // Nothing has been saved explicitly: the first getInstance alone must create the file.
    ASSERT_TRUE(std::filesystem::exists(dir_ / "user.json"));
    auto doc = nlohmann::json::parse(fileText());
    EXPECT_EQ(doc["$id"], "1");
    EXPECT_EQ(doc["userStats"]["$id"], "2");
    for (const char* record : {"singlePlayerStats", "multiplayerStats", "leagueStats"}) {
        const auto& r = doc["userStats"][record];
        EXPECT_TRUE(r["$id"].is_string()) << record;
        for (const char* counter : {"gameWon", "gameLost", "gameDrawn", "goalScored", "goalConceded"})
            EXPECT_EQ(r[counter], 0) << record << "." << counter;
    }
    EXPECT_EQ(doc["userStats"]["leagueStats"]["leaguePlayed"], 0);
    EXPECT_EQ(doc["userStats"]["leagueStats"]["leagueWon"], 0);
    // Indented, as the other save files.
    EXPECT_NE(fileText().find("\n  \"userStats\""), std::string::npos);
}

TEST_F(UserProfileTest, EachMatchCountsInItsOwnRecordAndSurvivesARestart) {
    UserProfile& p = UserProfile::getInstance();
    p.saveMatch(false, false, 3, 1);  // single-player win
    p.saveMatch(true, false, 1, 3);   // online loss
    p.saveMatch(false, true, 2, 2);   // league draw
    p.saveMatch(true, true, 1, 0);    // an online-looking competition match counts as league
    p.saveMatch(true, false, 0, 2, UserProfile::Outcome::Won);  // online forfeit win, 0-2 as it stood

    UserProfile q = reread();
    const UserStats& s = q.userStats;
    EXPECT_EQ(s.singlePlayerStats.gameWon, 1);
    EXPECT_EQ(s.singlePlayerStats.goalScored, 3);
    EXPECT_EQ(s.singlePlayerStats.goalConceded, 1);
    EXPECT_EQ(s.multiplayerStats.gameLost, 1);
    EXPECT_EQ(s.multiplayerStats.gameWon, 1);
    EXPECT_EQ(s.multiplayerStats.goalScored, 1);
    EXPECT_EQ(s.multiplayerStats.goalConceded, 5);
    EXPECT_EQ(s.multiplayerStats.getGamePlayed(), 2);
    EXPECT_EQ(s.leagueStats.gameDrawn, 1);
    EXPECT_EQ(s.leagueStats.gameWon, 1);
    EXPECT_EQ(s.leagueStats.goalScored, 3);
    // Single-player totals take the league record in and leave online out.
    EXPECT_EQ(q.getTotalSinglePlayerGamesWon(), 2);
    EXPECT_EQ(q.getTotalSinglePlayerGamesDrawn(), 1);
    EXPECT_EQ(q.getTotalSinglePlayerGamesLost(), 0);
    EXPECT_EQ(q.getTotalSinglePlayerGoalsScored(), 6);
    EXPECT_EQ(q.getTotalSinglePlayerGoalsConceded(), 3);
    EXPECT_EQ(q.getTotalSinglePlayerGamesPlayed(), 3);
}

TEST_F(UserProfileTest, LeagueEndCountsSeasonsAndTitles) {
    UserProfile::getInstance().leagueEnd(true);
    UserProfile::getInstance().leagueEnd(false);
    UserProfile q = reread();
    // Both calls count a season, but only the one given true adds a title.
    EXPECT_EQ(q.userStats.leagueStats.leaguePlayed, 2);
    EXPECT_EQ(q.userStats.leagueStats.leagueWon, 1);
    EXPECT_EQ(q.userStats.leagueStats.getGamePlayed(), 0);  // seasons are not matches
}

TEST_F(UserProfileTest, CountersStopAtTheirMaximumInsteadOfTurningNegative) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Written before the first getInstance, which loads it. The goal counter starts one below the
    // maximum, so the clamp is tested on a step that jumps past the limit as well as on counters
    // already there.
    std::ofstream(dir_ / "user.json") << R"({"userStats": {"singlePlayerStats": {"gameWon": 2147483647, "goalScored": 2147483646},
        "leagueStats": {"gameWon": 2147483647, "goalScored": 5, "leaguePlayed": 2147483647, "leagueWon": 2147483647}}})";
    UserProfile& p = UserProfile::getInstance();
    p.saveMatch(false, false, 3, 0);
    p.leagueEnd(true);
    UserProfile q = reread();
    EXPECT_EQ(q.userStats.singlePlayerStats.gameWon, kMax);
    // 2147483646 + 3 would pass the maximum by 2, and signed overflow is undefined in C++, so the
    // counter must stop at the limit.
    EXPECT_EQ(q.userStats.singlePlayerStats.goalScored, kMax);
    EXPECT_EQ(q.userStats.leagueStats.leaguePlayed, kMax);
    EXPECT_EQ(q.userStats.leagueStats.leagueWon, kMax);
    // The totals need a clamp of their own: both records already hold the maximum number of wins,
    // and their sum does not fit an int.
    EXPECT_EQ(q.getTotalSinglePlayerGamesWon(), kMax);
    EXPECT_EQ(q.getTotalSinglePlayerGoalsScored(), kMax);
    EXPECT_EQ(q.getTotalSinglePlayerGamesPlayed(), kMax);
}

TEST_F(UserProfileTest, TemporaryLeftByAKilledSaveIsClearedAtTheNextStart) {
    UserProfile::getInstance().saveMatch(false, false, 1, 0);
    // Imitates a save cut off before its temporary replaced user.json: the JSON is incomplete,
    // while the real file still holds the match saved above.
    std::ofstream(dir_ / ".user.json.tmp-Ab12Cd") << "{\"userStats\": {\"singleP";
    UserProfile q = reread();
    EXPECT_EQ(q.userStats.singlePlayerStats.gameWon, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / ".user.json.tmp-Ab12Cd"));
    // Clearing the leftover is routine and must not be logged as an error.
    EXPECT_TRUE(errors_.empty());
}

TEST_F(UserProfileTest, ReadsMembersByNameAndIgnoresUnknownOnes) {
    // The members stand in another order than usual, and several counters are absent; those must
    // read as zero.
    std::ofstream(dir_ / "user.json")
        << R"({"$id":"1","extra":true,"userStats":{"$id":"2","leagueStats":{"$id":"5","leagueWon":4,"gameWon":2},
              "singlePlayerStats":{"goalScored":7,"$id":"3"}}})";
    UserProfile& p = UserProfile::getInstance();
    EXPECT_EQ(p.userStats.leagueStats.leagueWon, 4);
    EXPECT_EQ(p.userStats.singlePlayerStats.goalScored, 7);
    // Zero single-player wins, as that counter is absent, plus two league wins. The four in
    // leagueWon are titles and do not count as matches.
    EXPECT_EQ(p.getTotalSinglePlayerGamesWon(), 2);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(UserProfileTest, DamagedFileIsMovedAsideAndANewProfileStarts) {
    // Nested 100000 levels deep, so a reader that called itself once per level could run out of
    // stack. The other two cases are a text that breaks off and a counter of the wrong type.
    const std::string deep = "{\"userStats\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& damaged : {std::string("{\"userStats\": {"),
                                       std::string("{\"userStats\": {\"leagueStats\": {\"gameWon\": \"x\"}}}"), deep}) {
        SCOPED_TRACE(damaged.substr(0, 40));
        // Each case needs a dropped instance, an empty folder and an empty error list, or the
        // counts below would include the case before it.
        UserProfile::resetInstance();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        errors_.clear();
        std::ofstream(dir_ / "user.json") << damaged;
        UserProfile& p = UserProfile::getInstance();
        EXPECT_EQ(p.getTotalSinglePlayerGamesPlayed(), 0);
        ASSERT_EQ(errors_.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(errors_[0].rfind("Error loading user profile: ", 0), 0u) << errors_[0];
        int files = 0;
        bool keptOld = false;
        for (auto& e : std::filesystem::directory_iterator(dir_)) {
            ++files;
            std::ifstream in(e.path());
            std::stringstream s;
            s << in.rdbuf();
            // The old file is recognised by its content, so the test does not depend on the name
            // it was given when moved aside.
            if (s.str() == damaged) keptOld = true;
        }
        EXPECT_EQ(files, 2);  // the fresh profile and the damaged one beside it
        EXPECT_TRUE(keptOld);
        // The replacement profile must be fully usable: a match saved now has to survive a
        // restart.
        p.saveMatch(false, false, 1, 0);
        EXPECT_EQ(reread().userStats.singlePlayerStats.gameWon, 1);
    }
}

}  // namespace
