// The menu's account panels end to end: the real game binary against a real cloud service on
// loopback, driven through the panels' own buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "server/cloud/operator_commands.h"
#include "server/cloud/storage.h"
#include "tests/cloud/game_against_cloud.h"
#include "tests/cloud/interactive_game.h"

namespace {

using cloudgame::Outcome;
using cloudgame::Sandbox;
using nlohmann::json;

// Connected, past the menu's first second, the rating face kept shut.
const std::string kOnMenu = "await state account /connected true 15\nscene Menu-sc\nwait 1.2\n";
const std::string kRated = "--pref rated=1 --pref language2=en";

// The last `print state TOPIC` line of a run's output.
json lastState(const std::string& output, const std::string& firstKey) {
    json found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{\"" + firstKey + "\"", 0) == 0) found = json::parse(line, nullptr, false);
    return found;
}

std::string accountName(const std::string& output) { return lastState(output, "connected").value("name", ""); }


std::string attempt(const std::string& typed) { return "tap innitChange\ntype " + typed + "\ntap confirmChange\n"; }
const std::string kProfile = kOnMenu + "tap infoButton\nwait 0.3\nexpect state profile /open true\n";

TEST(ProfilePanel, RenameKeepsToFourToTenCharactersAndFreeNames) {
    Sandbox box("rename");
    // Another player takes a name first.
    Outcome first = box.script("taken", kProfile + attempt("Kicker") + "await state profile /name Kicker 10\n", kRated);
    ASSERT_EQ(first.code, 0) << first.output;

    const std::string lines = kProfile
        // Three and eleven characters: refused here, nothing asked of the service.
        + attempt("abc") + "expect state profile /nameLengthError true\nexpect state profile /lastRename nameLength\n" +
        attempt("abcdefghijk") + "expect state profile /nameLengthError true\n"
        // The other player's name: the service says it is taken.
        + attempt("Kicker") + "await state profile /errorUsername true 10\nexpect state profile /nameLengthError false\n"
        // The same name as players read it.
        + attempt("KICKER") + "await state profile /lastRename usernameAlreadyExists 10\n"
        // A right-to-left override: refused here as the service would, shown as a refused name.
        + attempt("\"Zed\u202E9\"") + "expect state profile /errorUsername true\n"
        "expect state profile /lastRename nameCharacters\n"
        // Four characters with spaces round them: accepted without the spaces.
        + attempt("\"  Zed9  \"") + "await state profile /name Zed9 10\nexpect state profile /errorUsername false\n"
        "expect state account /name Zed9\nexpect pref username Zed9\nexpect text userNameTextOut Zed9\n";
    Outcome renamed = box.script("renamer", lines, kRated);
    ASSERT_EQ(renamed.code, 0) << renamed.output;

    // The service keeps the new name: the next start reads it back.
    Outcome again = box.script("renamer", kOnMenu + "expect state account /name Zed9\nexpect state profile /name Zed9\n",
                               kRated);
    EXPECT_EQ(again.code, 0) << again.output;
}

const std::string kWonMatch = "scene Game-v3-sc\nwait 1\nmatch goal A\nwait 3\nmatch end\nwait 2\n";
const std::string kDrawnMatch = "scene Game-v3-sc\nwait 1\nmatch end\nwait 2\n";
const std::string kBoard = "tap leaderboardButton\nwait 0.5\nawait state leaderboard /loading false 10\n"
                           "print state leaderboard\n";

TEST(DailyBoard, TwoGamesSeeBothPlayersInOrder) {
    Sandbox box("board");
    ASSERT_EQ(box.script("winner", kOnMenu + kWonMatch + kWonMatch, kRated).code, 0);
    ASSERT_EQ(box.script("drawer", kOnMenu + kDrawnMatch, kRated).code, 0);
    for (const char* player : {"winner", "drawer"}) {
        SCOPED_TRACE(player);
        Outcome r = box.script(player, kOnMenu + kBoard + "print state account\n", kRated);
        ASSERT_EQ(r.code, 0) << r.output;
        json board = lastState(r.output, "date");
        const std::string me = accountName(r.output);
        ASSERT_EQ(board["rows"].size(), 2u) << board.dump();
        const json& top = board["rows"][0];
        const json& second = board["rows"][1];
        EXPECT_EQ(top["rank"], 1);
        EXPECT_EQ(top["totalScore"], 6);
        EXPECT_EQ(top["won"], 2);
        EXPECT_EQ(second["rank"], 2);
        EXPECT_EQ(second["totalScore"], 1);
        EXPECT_EQ(second["draw"], 1);
        const bool winner = std::string(player) == "winner";
        EXPECT_EQ((winner ? top : second)["name"], me);
        EXPECT_TRUE((winner ? top : second)["isCurrentUser"].get<bool>());
        EXPECT_FALSE((winner ? second : top)["isCurrentUser"].get<bool>());
        EXPECT_EQ(top["country"], "PT");
        EXPECT_FALSE(board["ownRowPinned"].get<bool>()) << "the player's row is in sight";
    }
}

TEST(DailyBoard, APlayerBelowTheTopFiftySeesASeparatorAndTheirRank) {
    Sandbox box("below");
    {
        // Sixty players with at least one win today: everybody is ahead of a single draw.
        auto storage = pitchflick::cloud::openStorage({(box.cloudFolder() / "cloud.sqlite3").string(), 1, false});
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        pitchflick::cloud::seedBoard(*storage, 60, 1, 10, now, 7);
    }
    Outcome r = box.script("late", kOnMenu + kDrawnMatch + "scene Menu-sc\nwait 1.2\n" + kBoard, kRated);
    ASSERT_EQ(r.code, 0) << r.output;
    json board = lastState(r.output, "date");
    EXPECT_TRUE(board["ownRowPinned"].get<bool>()) << "the player's row, far down the list, is kept in sight";
    json rows = board["rows"];
    ASSERT_EQ(rows.size(), 52u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(rows[i]["rank"], i + 1);
        EXPECT_FALSE(rows[i]["isCurrentUser"].get<bool>());
    }
    EXPECT_TRUE(rows[50]["emptyRow"].get<bool>());
    EXPECT_TRUE(rows[51]["isCurrentUser"].get<bool>());
    EXPECT_EQ(rows[51]["rank"], 61);
    EXPECT_EQ(rows[51]["totalScore"], 1);
    EXPECT_EQ(rows[51]["draw"], 1);
}

TEST(OutOfReach, TheBoardSaysItIsWaitingAndTheProfileShowsANameMeanwhile) {
    Sandbox box("out-of-reach", /*withCloud*/ false);
    const std::string board = "scene Menu-sc\nwait 1.2\ntap leaderboardButton\nwait 5\n"
                              "expect state leaderboard /waitingForConnection false\nwait 6\n"
                              "expect state leaderboard /waitingForConnection true\nexpect state leaderboard /loading true\n"
                              "expect active WaitingPanel/leaderboardRetry\ntap leaderboardRetry\nwait 0.5\n"
                              "expect state leaderboard /retries 1\nexpect state leaderboard /waitingForConnection true\n"
                              "tap leaderboardClose\nwait 0.5\n";
    const std::string profile = "tap infoButton\nwait 0.3\nprint state profile\nscene Login-sc\nwait 0.5\nprint state lobby\n";
    struct Case { const char* label; std::string prefs; bool standIn; };
    for (const Case& c : {Case{"never named", "", true}, Case{"named on an earlier start", " --pref username=Zed9", false}}) {
        SCOPED_TRACE(c.label);
        Outcome r = box.script(c.standIn ? "fresh" : "named", board + profile, kRated + c.prefs);
        ASSERT_EQ(r.code, 0) << r.output;
        const json shown = lastState(r.output, "coin");
        const std::string name = shown.value("name", "");
        EXPECT_EQ(shown.value("nameIsStandIn", !c.standIn), c.standIn) << shown.dump();
        if (c.standIn) {
            EXPECT_TRUE(std::regex_match(name, std::regex("Player_[0-9]{4}"))) << name;
            EXPECT_EQ(lastState(r.output, "autoJoinIn").value("name", ""), name) << "the lobby's name too";
        } else {
            EXPECT_EQ(name, "Zed9");
        }
    }
}

TEST(DailyBoard, TheServiceStoppingMidRunLeavesTheGamePlayableWithTheErrorShown) {
    Sandbox box("stopped");
    cloudgame::InteractiveGame game(box.gameCommand("p1", kRated + " --script -"));
    game.send(kOnMenu + kBoard);
    ASSERT_TRUE(game.waitFor("\"shownDate\"", 30)) << game.output();

    box.stopCloud();
    game.send("tap prevDayButton\nawait state leaderboard /error true 10\nexpect active ErrorPanel\n"
              "expect state leaderboard /loading false\ntap leaderboardClose\nwait 0.5\n"
              // A match still plays to its end, and the menu comes back with the board's error.
              + kWonMatch + "expect state account /connected true\nscene Menu-sc\nwait 1.2\n"
              "await state leaderboard /error true 10\ntap gameMode_1\nwait 1.5\nexpect scene Config-sc\n");
    EXPECT_EQ(game.finish(60), 0) << game.output();
}

}  // namespace

namespace {

TEST(FeedbackPanel, LowRatingsWriteToUsAndHighOnesOnlyLogTheStorePageWithoutAWindow) {
    Sandbox box("feedback");
    const std::string page = "https://pitchflick.example/rate-test";
    const std::string lines = kOnMenu +
        "tap infoButton\nwait 0.3\ntap homeRateButton\nwait 0.3\nexpect state feedback /face rating\n"
        // Two stars: the message face, and a message that reaches the service.
        "tap star-2\ntap rateButton\nexpect state feedback /face email\nexpect state feedback /rated 1\n"
        "tap emailInputField\ntype The ball is too fast\ntap sendEmailButton\nawait state feedback /success true 10\n"
        "tap closeButton2\nwait 0.5\nexpect state feedback /open false\n"
        // Five stars: the store page, which a run without a window only logs.
        "tap infoButton\nwait 0.3\ntap homeRateButton\nwait 0.3\ntap star-5\ntap rateButton\nwait 0.5\n"
        "expect state feedback /open false\nexpect state feedback /storePageOpened " + page + "\n";
    std::filesystem::create_directories(box.gameFolder("p1"));
    std::ofstream(box.gameFolder("p1") / "script.txt") << lines;
    Outcome r = cloudgame::run("PITCHFLICK_STORE_PAGE=" + page + " " +
                               box.gameCommand("p1", kRated + " --script " + (box.gameFolder("p1") / "script.txt").string()));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Store page (not opened without a window): " + page), std::string::npos) << r.output;

    auto storage = pitchflick::cloud::openStorage({(box.cloudFolder() / "cloud.sqlite3").string(), 1, false});
    auto feedback = storage->listFeedback(5);
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(feedback[0].message, "The ball is too fast");
}

TEST(FeedbackPanel, TwoMessagesInOneVisitArriveApart) {
    Sandbox box("two-messages");
    // The back key between the two must not bring the first one back into the box.
    const std::string send = "tap sendEmailButton\nawait state feedback /success true 10\n";
    Outcome r = box.script("p1", kOnMenu + "tap infoButton\nwait 0.3\ntap homeContactButton\nwait 0.3\n"
                                           "tap emailInputField\ntype The first\n" + send +
                                           "key escape\nwait 0.3\ntap emailInputField\ntype The second\n" + send,
                           kRated);
    ASSERT_EQ(r.code, 0) << r.output;
    auto storage = pitchflick::cloud::openStorage({(box.cloudFolder() / "cloud.sqlite3").string(), 1, false});
    auto feedback = storage->listFeedback(5);
    ASSERT_EQ(feedback.size(), 2u);
    EXPECT_EQ(feedback[0].message, "The second");
    EXPECT_EQ(feedback[1].message, "The first");
}

}  // namespace
