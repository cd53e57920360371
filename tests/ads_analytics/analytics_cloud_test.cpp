// Analytics end to end: the real game against a real cloud service on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/ads_analytics/analytics_cloud_support.h"
#include "tests/cloud/game_against_cloud.h"

namespace {

using cloudgame::Outcome;
using cloudgame::Sandbox;
using nlohmann::json;

// Put in front of a script so that play begins only after the account reports that it is
// connected.
const char* kConnected = "await state account /connected true 15\n";
// A whole match with one goal. Played with the switch on, the same steps produce game_started and
// game_finished, so silence after it means something.
const char* kMatch = "scene Game-v3-sc\nwait 1\nmatch goal A\nwait 3\nmatch end\nwait 2\n";

// The service's folder is a sibling of the players' folders. Only the parent of gameFolder("x") is
// used, so the player name does not matter.
std::filesystem::path cloudFolder(const Sandbox& box) { return box.gameFolder("x").parent_path() / "cloud"; }

// Takes the first userId from the printed account state, which must have no space around the
// colon. Empty text means none was found, and the caller asserts against that.
std::string userIdIn(const std::string& output) {
    std::smatch m;
    std::regex id(R"re("userId":"([^"]+)")re");
    return std::regex_search(output, m, id) ? m[1].str() : "";
}

TEST(AnalyticsCloud, EventsReachTheServiceWithTheirParametersAndTheLanguage) {
    // The script waits until game_finished is counted as sent before it ends, so the database can
    // be read straight afterwards. The account is printed last to learn which user the stored rows
    // should belong to.
    Sandbox box("events");
    // A friendly started from the configuration screen, played to its end.
    Outcome r = box.script("p1", std::string(kConnected) +
                                     "pref set GameMode int 0\nscene Config-sc\ntap Btn-Start\nawait scene Game-v3-sc 5\n"
                                     "wait 1\nmatch goal A\nwait 3\nmatch end\nwait 2\n"
                                     "await state analytics /sent/game_finished 1 15\nprint state account\n");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string user = userIdIn(r.output);
    ASSERT_FALSE(user.empty()) << r.output;

    auto events = cloudgame::storedEvents(cloudFolder(box));
    // First event with this name whose parameters include every pair in `where`; other parameters
    // are ignored, and an empty `where` matches on the name alone. A missing key reads as null and
    // so does not match 1 or "1P". The result points into `events`, which must stay unchanged
    // while it is used.
    auto find = [&](const std::string& name, const json& where = json::object()) -> const cloudgame::StoredEvent* {
        for (const auto& e : events)
            if (e.name == name && std::all_of(where.items().begin(), where.items().end(),
                                              [&](const auto& kv) { return e.params.value(kv.key(), json()) == kv.value(); }))
                return &e;
        return nullptr;
    };
    const auto* finished = find("game_finished");
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->userId, user);
    // Work on a copy: values that differ from run to run are checked for type and then erased, so
    // that what is left can be compared exactly and an unexpected extra parameter fails the test.
    json params = finished->params;
    for (const char* key : {"team_name", "teamB_name"}) {
        ASSERT_TRUE(params.contains(key) && params[key].is_string()) << params.dump();
        EXPECT_FALSE(params[key].get<std::string>().empty()) << params.dump();
        params.erase(key);
    }
    ASSERT_TRUE(params["game_duration"].is_number_integer()) << params.dump();
    params.erase("game_duration");
    EXPECT_EQ(params, (json{{"goal_A", 1}, {"goal_B", 0}, {"game_mode", "1P"}, {"disconnected", 0}, {"GG", 0}}));
    EXPECT_EQ(finished->userProperties, (json{{"language", "English"}}));

    const auto* started = find("game_started");
    ASSERT_NE(started, nullptr);
    // A friendly sends eight parameters. A competition match sends seven, without formationB, so
    // the count and that key together tell the two kinds apart.
    EXPECT_EQ(started->params.size(), 8u) << started->params.dump();
    EXPECT_TRUE(started->params.contains("formationB")) << started->params.dump();
    EXPECT_EQ(started->params.value("game_mode", ""), "1P") << started->params.dump();
    // The two defaults differ on purpose: were team_name absent from both events, "" against "-"
    // would still fail.
    EXPECT_EQ(started->params.value("team_name", ""), finished->params.value("team_name", "-"));
    EXPECT_NE(find("team_selected", {{"player_number", 1}, {"game_mode", "1P"}}), nullptr);
    EXPECT_NE(find("team_selected", {{"player_number", 3}}), nullptr);

    EXPECT_NE(find("login"), nullptr);
    EXPECT_NE(find("screen_view", {{"screen_name", "Menu"}, {"screen_class", "GameScene"}}), nullptr);
    EXPECT_NE(find("screen_view", {{"screen_name", "Game-v3-sc"}, {"screen_class", "GameScene"}}), nullptr);
}

// With the player's switch off nothing leaves: no event, no crash report, not even one written
// while the switch was on.
TEST(AnalyticsCloud, WithTheSwitchOffNothingLeavesTheMachine) {
    Sandbox box("refused");
    const auto crashes = box.gameFolder("p1") / "crash_reports";
    std::filesystem::create_directories(box.gameFolder("p1"));
    // First run with the switch untouched: the deliberate crash must leave a report behind, or the
    // later check that it was deleted unsent would prove nothing.
    Outcome crashed = cloudgame::run(std::string(PITCHFLICK_BINARY) + " --headless --data-dir " +
                                     box.gameFolder("p1").string() + " --cloud " + box.url() + " --crash-test");
    ASSERT_NE(crashed.code, 0) << crashed.output;
    ASSERT_FALSE(std::filesystem::is_empty(crashes));

    const std::string off = "--pref usageStatsConsent=0";
    Outcome r = box.script("p1", std::string(kConnected) + kMatch + "wait 4\nprint state analytics\n" +
                                     "expect state analytics /crashReports/deletedUnsent 1\n" +
                                     "expect state analytics /consent false\n",
                           off);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("\"dropped\":{"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(crashes));

    // Here the crash happens with the switch already off. The non-zero exit code shows that it did
    // crash, so the empty folder means no report was written.
    Outcome again = cloudgame::run(std::string(PITCHFLICK_BINARY) + " --headless --data-dir " +
                                   box.gameFolder("p1").string() + " " + off + " --crash-test=signal");
    ASSERT_NE(again.code, 0) << again.output;
    EXPECT_TRUE(std::filesystem::is_empty(crashes)) << "a report was written with the switch off";

    // The last word is the service's own: its database must hold nothing from any of the three
    // runs.
    EXPECT_TRUE(cloudgame::storedEvents(cloudFolder(box)).empty());
    EXPECT_TRUE(cloudgame::storedCrashes(cloudFolder(box)).empty());
}

}  // namespace
