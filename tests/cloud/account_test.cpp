// The account from the game's side, end to end: the real binary against a real cloud service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <ctime>
#include <httplib.h>

#include "tests/cloud/game_against_cloud.h"

namespace {

using cloudgame::Outcome;
using cloudgame::Sandbox;

// Takes the first file in directory order whose name starts with "prefs" and ends in ".json".
// Parsing runs with exceptions off, so malformed text comes back as a discarded value instead of
// throwing, and a folder without such a file gives JSON null.
nlohmann::json prefsOf(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        auto name = e.path().filename().string();
        if (name.rfind("prefs", 0) == 0 && e.path().extension() == ".json") {
            std::ifstream in(e.path());
            return nlohmann::json::parse(in, nullptr, false);
        }
    }
    return nullptr;
}

// Put in front of a script so that the lines after it run against a signed-in account. The await
// gives up after 15 seconds and the game then exits with 1, which the exit code checks turn into a
// test failure.
const char* kConnected = "await state account /connected true 15\n";

TEST(Account, FirstStartRegistersAGuestAndARestartKeepsIt) {
    Sandbox box("first");
    Outcome first = box.script("p1", std::string(kConnected) + "print state account\n");
    ASSERT_EQ(first.code, 0) << first.output;
    std::smatch m;
    // Matches the whole account object, so an added, missing or reordered key fails here. The
    // country is PT because Sandbox starts its service with that value. The two groups capture the
    // guest name, "guest_" and exactly nine letters or digits, and the user id for the restart
    // below.
    std::regex account(R"re(\{"connected":true,"country":"PT","loading":false,"name":"(guest_[A-Za-z0-9]{9})","userId":"([^"]+)"\})re");
    ASSERT_TRUE(std::regex_search(first.output, m, account)) << first.output;
    std::string name = m[1], id = m[2];

    // The token is the player's alone and never reaches the log.
    auto signin = box.gameFolder("p1") / "cloud_signin.json";
    struct stat st {};
    ASSERT_EQ(::stat(signin.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions: read
    // and write for the owner, nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(signin);
    // The sign-in file is keyed by service address, so the lookup needs the same url() that the
    // game was started with.
    auto token = nlohmann::json::parse(in)[box.url()]["token"].get<std::string>();
    for (const auto& e : std::filesystem::directory_iterator(box.gameFolder("p1"))) {
        if (e.path().extension() != ".log") continue;
        std::ifstream log(e.path());
        std::string text((std::istreambuf_iterator<char>(log)), {});
        EXPECT_EQ(text.find(token), std::string::npos) << e.path();
    }

    // The same player name leads to the same data folder, so this second process finds what the
    // first one stored. A newly registered guest would have another id and fail the first
    // expectation.
    Outcome again = box.script("p1", std::string(kConnected) + "expect state account /userId " + id +
                                         "\nexpect state account /name " + name + "\n");
    EXPECT_EQ(again.code, 0) << again.output;
}

TEST(Account, NothingIsStoredWhenTheServiceIsUnreachableAndTheGamePlays) {
    Sandbox box("offline", /*withCloud*/ false);
    // The sandbox has no service, so url() gives the loopback port where nothing listens. The two
    // seconds let the connection attempt fail before the script checks that no account was stored,
    // and the scene change then shows that play goes on.
    Outcome r = box.script("p1", "wait 2\nexpect state account /connected false\nexpect absent userId\n"
                                 "expect absent userCountry\nscene Game-v3-sc\nwait 1\nexpect scene Game-v3-sc\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Account, SignOutForgetsTheAccount) {
    Sandbox box("signout");
    // Signs in first, so that there is an account for the sign-out to forget.
    ASSERT_EQ(box.script("p1", kConnected).code, 0);
    // Uses the folder and service address of the run above, because the stored account belongs to
    // that pair.
    Outcome out = cloudgame::run(std::string(PITCHFLICK_BINARY) + " --data-dir " + box.gameFolder("p1").string() +
                                 " --cloud " + box.url() + " --sign-out");
    ASSERT_EQ(out.code, 0) << out.output;
    auto prefs = prefsOf(box.gameFolder("p1"));
    // Searching the dumped text finds the key at any depth, and the quotes keep a longer key that
    // merely contains the word from matching.
    EXPECT_EQ(prefs.dump().find("\"userId\""), std::string::npos) << prefs.dump();
    EXPECT_EQ(prefs.dump().find("\"username\""), std::string::npos) << prefs.dump();
}

TEST(Await, TimesOutWithWhatItSawLast) {
    Sandbox box("await");
    // No account has the id "nobody", so the await runs out its half second and the script exits
    // with 1.
    Outcome r = box.script("p1", "await state account /userId nobody 0.5\n");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("last seen"), std::string::npos) << r.output;
    // The first await is met, so the failure comes from the second one, and its message has to
    // name the scene that was really open.
    Outcome s = box.script("p1", "scene Config-sc\nawait scene Config-sc 5\nawait scene Menu-sc 0.3\n");
    EXPECT_EQ(s.code, 1) << s.output;
    EXPECT_NE(s.output.find("found Config-sc"), std::string::npos) << s.output;
}

}  // namespace

namespace {

// The board is asked for by UTC day, so local time would name the wrong day near midnight in other
// zones. The text takes ten characters and a terminator, which fits the 16 bytes.
std::string todayUtc() {
    std::time_t t = std::time(nullptr);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", std::gmtime(&t));
    return buf;
}

// Two games with their own folders finish matches; the day's board ranks them by their results.
TEST(MatchUpload, FinishedMatchesReachTheDailyBoard) {
    Sandbox box("upload");
    // One goal for A and none against makes a win, while the script below ends its match without a
    // goal and so draws. The waits after "match end" keep the game running for a while before the
    // script finishes.
    const std::string match = "scene Game-v3-sc\nwait 1\nmatch goal A\nwait 3\nmatch end\nwait 2\n";
    const std::string drawn = "scene Game-v3-sc\nwait 1\nmatch end\nwait 2\n";
    Outcome winner = box.script("winner", std::string(kConnected) + match + match + "wait 1\nprint state account\n");
    ASSERT_EQ(winner.code, 0) << winner.output;
    Outcome drawer = box.script("drawer", std::string(kConnected) + drawn + "wait 1\nprint state account\n");
    ASSERT_EQ(drawer.code, 0) << drawer.output;

    // The board is read through a third, anonymous account that has played nothing, so it must not
    // add a row to the two expected.
    httplib::Client http(box.url());
    auto signin = http.Post("/v1/auth/anonymous", "{}", "application/json");
    ASSERT_TRUE(signin);
    auto token = nlohmann::json::parse(signin->body)["token"].get<std::string>();
    nlohmann::json ask = {{"data", {{"date", todayUtc()}, {"playerId", ""}}}};
    auto board = http.Post("/v1/functions/getLeaderboardByDate", {{"Authorization", "Bearer " + token}}, ask.dump(),
                           "application/json");
    ASSERT_TRUE(board);
    ASSERT_EQ(board->status, 200) << board->body;
    auto rows = nlohmann::json::parse(board->body)["result"]["leaderboard"];
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    // Two wins at three points each make 6 and the single draw makes 1, so this also checks that
    // the higher total comes first.
    EXPECT_EQ(rows[0]["totalScore"], 6) << rows.dump();
    EXPECT_EQ(rows[1]["totalScore"], 1) << rows.dump();
    // Both scripts end by printing their account, so finding the row's user id in that output ties
    // the score to the right player.
    EXPECT_NE(winner.output.find(rows[0]["userId"].get<std::string>()), std::string::npos);
    EXPECT_NE(drawer.output.find(rows[1]["userId"].get<std::string>()), std::string::npos);
}

}  // namespace
