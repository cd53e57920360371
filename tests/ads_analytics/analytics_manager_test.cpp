// The analytics manager in a running engine: what it keeps, what it drops, and the exact shape
// of every event.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "ads_analytics/analytics_manager.h"
#include "ads_analytics/analytics_page_tracker.h"
#include "ads_analytics/analytics_text.h"
#include "cloud/usage_consent.h"
#include "cloud/user_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "tests/common/engine_test.h"

using nlohmann::json;
using pitchflick::analytics::AnalyticsManager;
using pitchflick::analytics::AnalyticsPageTracker;
using pitchflick::gamecloud::UserManager;

namespace {

// Runs the manager in a test engine with two tiny scenes to load. The page tracker sits on the
// manager's own object and turns scene loads into screen_view events. AnalyticsInitialized is
// static and outlives a test, so it is cleared both before and after each one.
class AnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserManager::AnalyticsInitialized = false;
        pf::SceneManager::Register("Alpha-sc", [] { pf::GameObject::Create("alpha"); });
        pf::SceneManager::Register("Beta-sc", [] { pf::GameObject::Create("beta"); });
        manager().gameObject().AddComponent<AnalyticsPageTracker>();
    }
    void TearDown() override {
        UserManager::AnalyticsInitialized = false;
        EngineTest::TearDown();
    }
    static AnalyticsManager& manager() { return AnalyticsManager::Instance(); }
    // Queued events as {name, params} (the order of parameters is checked apart).
    static json queued() {
        json out = json::array();
        for (const auto& e : manager().uploader().queuedEvents()) {
            json j = pitchflick::analytics::toJson(e);
            out.push_back({{"name", j["name"]}, {"params", j["params"]}});
        }
        return out;
    }
    // The two frames let the load and the screen_view it causes happen before the caller looks at
    // the queue.
    void load(const char* scene) {
        pf::SceneManager::LoadScene(scene);
        frames(2);
    }
};

// Events logged before AnalyticsInitialized is set are counted under "dropped" by name and are not
// held back for later. A language chosen that early leaves no user property either.
TEST_F(AnalyticsTest, NothingIsKeptBeforeAnalyticsIsReadyAndScreensCountOnceItIs) {
    load("Alpha-sc");
    manager().LogGameFinished("Lions", "Tigers", 3, 2, 1, "1P", false);
    manager().logMailSent();
    manager().LogLanguageSelected("English");
    frames(3);
    EXPECT_TRUE(queued().empty()) << queued().dump();
    json s = manager().state();
    EXPECT_EQ(s["dropped"]["screen_view"], 1) << s.dump();
    EXPECT_EQ(s["dropped"]["game_finished"], 1) << s.dump();
    EXPECT_EQ(s["dropped"]["mail_sent"], 1) << s.dump();
    EXPECT_TRUE(s["userProperties"].empty()) << s.dump();

    // Ready: the service's login and its first screen, then one view per load, none of the
    // dropped events coming back.
    UserManager::AnalyticsInitialized = true;
    // One frame gives the manager its turn to see the flag; login and the "Menu" view are queued
    // by then, ahead of the scenes loaded below.
    frames(1);
    load("Beta-sc");
    load("Beta-sc");  // a reload counts as a view too
    // The whole array is compared, so order counts as well: two loads of Beta-sc give two views,
    // and the earlier Alpha-sc is absent.
    EXPECT_EQ(queued(), (json{{{"name", "login"}, {"params", json::object()}},
                              {{"name", "screen_view"}, {"params", {{"screen_name", "Menu"}, {"screen_class", "GameScene"}}}},
                              {{"name", "screen_view"}, {"params", {{"screen_name", "Beta-sc"}, {"screen_class", "GameScene"}}}},
                              {{"name", "screen_view"}, {"params", {{"screen_name", "Beta-sc"}, {"screen_class", "GameScene"}}}}}))
        << queued().dump();
}

// Table of one call per event. Each case starts from an empty queue, logs once, and compares name,
// parameters, value types and order with what was queued.
TEST_F(AnalyticsTest, EveryEventHasItsNameAndParametersInOrder) {
    UserManager::AnalyticsInitialized = true;
    frames(1);
    manager().uploader().discardQueued();  // the login and first screen of the service
    // The parameters are a vector of pairs because a json object sorts its keys and would hide a
    // change of order.
    struct Case {
        std::function<void(AnalyticsManager&)> log;
        const char* name;
        std::vector<std::pair<std::string, json>> params;  // in the order sent
    };
    // Some rows pin down details that are easy to break. Empty names are still sent as parameters,
    // while team_created carries none even when given "x". The last argument of LogGameFinished
    // becomes GG as 1 or 0, with disconnected fixed at 0. LogGameFinishedDisconnect sends
    // disconnected 1 and the mode "ONLINE", and has no GG at all. cup_selected puts team_id before
    // team_name, the reverse of league_selected.
    const Case cases[] = {
        {[](auto& m) { m.LogTeamLogoEdited(""); }, "team_logo_edited", {{"team_name", ""}}},
        {[](auto& m) { m.LogTeamCreated("x"); }, "team_created", {}},
        {[](auto& m) { m.LogTeamEdited(""); }, "team_edited", {{"team_name", ""}}},
        {[](auto& m) { m.LogLeagueCreated(""); }, "league_created", {{"league_name", ""}}},
        {[](auto& m) { m.LogLeagueEdited(""); }, "league_edited", {{"league_name", ""}}},
        {[](auto& m) { m.LogLeagueLogoEdited(""); }, "league_logo_edited", {{"league_name", ""}}},
        {[](auto& m) { m.LogStadiumPurchase("Arena"); }, "stadium_purchased", {{"stadium_name", "Arena"}}},
        {[](auto& m) { m.LogLeagueOver("Premier", 3, "Reds", 31, "Blues", 32, 2, 40); }, "league_over",
         {{"league_name", "Premier"}, {"league_id", 3}, {"champion_team", "Reds"}, {"champion_team_id", 31},
          {"player_team", "Blues"}, {"player_team_id", 32}, {"position", 2}, {"pts", 40}}},
        {[](auto& m) { m.LogCupOver("Cup", 10, "Reds", 31, "Blues", 32, 4, 1); }, "cup_over",
         {{"cup_name", "Cup"}, {"cup_id", 10}, {"champion_team", "Reds"}, {"champion_team_id", 31},
          {"player_team", "Blues"}, {"player_team_id", 32}, {"player_match_count", 4},
          {"remaining_match_count", 1}}},
        {[](auto& m) { m.LogGameStarted("A", "B", "1P", 1, 2, 3, 4, "NORMAL"); }, "game_started",
         {{"team_name", "A"}, {"teamB_name", "B"}, {"game_mode", "1P"}, {"formationA", 1}, {"formationB", 2},
          {"field", 3}, {"duration", 4}, {"mode", "NORMAL"}}},
        {[](auto& m) { m.LogCompetitionGameStarted("A", "B", "LEAGUE", 1, 3, 4, "CRAZY"); }, "game_started",
         {{"team_name", "A"}, {"teamB_name", "B"}, {"game_mode", "LEAGUE"}, {"formationA", 1}, {"field", 3},
          {"duration", 4}, {"mode", "CRAZY"}}},
        {[](auto& m) { m.LogGameFinished("A", "B", 5, 2, 2, "CUP", true); }, "game_finished",
         {{"team_name", "A"}, {"teamB_name", "B"}, {"game_duration", 5}, {"goal_A", 2}, {"goal_B", 2},
          {"game_mode", "CUP"}, {"disconnected", 0}, {"GG", 1}}},
        {[](auto& m) { m.LogGameFinishedDisconnect("A", "B", 5, 0, 1); }, "game_finished",
         {{"team_name", "A"}, {"teamB_name", "B"}, {"game_duration", 5}, {"goal_A", 0}, {"goal_B", 1},
          {"game_mode", "ONLINE"}, {"disconnected", 1}}},
        {[](auto& m) { m.LogLeagueSelected("Premier", 3, "Blues", 32); }, "league_selected",
         {{"league_name", "Premier"}, {"league_id", 3}, {"team_name", "Blues"}, {"team_id", 32}}},
        {[](auto& m) { m.LogTeamSelected("Blues", 32, "LEAGUE", 1); }, "team_selected",
         {{"team_name", "Blues"}, {"team_id", 32}, {"game_mode", "LEAGUE"}, {"player_number", 1}}},
        {[](auto& m) { m.LogCupSelected("Cup", 10, 32, "Blues"); }, "cup_selected",
         {{"cup_name", "Cup"}, {"cup_id", 10}, {"team_id", 32}, {"team_name", "Blues"}}},
        {[](auto& m) { m.logRating(4); }, "rate_app_", {{"rate", 4}}},
        {[](auto& m) { m.logMailSent(); }, "mail_sent", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.log(manager());
        // Exactly one event per call; a method that logged twice would fail here before its
        // parameters are looked at.
        ASSERT_EQ(manager().uploader().queuedEvents().size(), 1u);
        const auto& e = manager().uploader().queuedEvents().back();
        EXPECT_EQ(e.name, c.name);
        std::vector<std::pair<std::string, json>> params;
        // Values are held in a variant, and visiting it turns whichever type is inside into json,
        // so a number sent as text would not equal the expected number. The name is captured
        // through an alias because lambdas could not capture structured bindings before C++20.
        for (const auto& [name, value] : e.params)
            std::visit([&, &key = name](const auto& v) { params.emplace_back(key, json(v)); }, value);
        EXPECT_EQ(params, c.params);
        // Leaves the queue empty for the next case, which again expects a size of one.
        manager().uploader().discardQueued();
    }

    // The language is a user property and not an event of its own, so it is read from the state;
    // the non-ASCII letters must come through unchanged.
    manager().LogLanguageSelected("Türkçe");
    EXPECT_EQ(manager().state()["userProperties"], (json{{"language", "Türkçe"}}));
}

// Covers both sides of a refusal: what was already queued is thrown away, and what is logged
// afterwards is not queued. Both end up in the "dropped" counts.
TEST_F(AnalyticsTest, ThePlayersRefusalDropsNewEventsAndForgetsQueuedOnes) {
    UserManager::AnalyticsInitialized = true;
    frames(1);
    // The queue now holds login, the first screen_view and team_created.
    manager().LogTeamCreated("");
    ASSERT_GT(manager().uploader().queued(), 0u);
    pitchflick::gamecloud::setUsageStatsConsent(false);
    // The queue is emptied by the time a frame has run after the switch changes.
    frames(1);
    EXPECT_EQ(manager().uploader().queued(), 0u);
    manager().LogStadiumPurchase("Arena");
    load("Alpha-sc");
    EXPECT_EQ(manager().uploader().queued(), 0u);
    json s = manager().state();
    EXPECT_EQ(s["consent"], false);
    // team_created was queued and then forgotten, whereas stadium_purchased was turned away when
    // logged; each counts once.
    EXPECT_EQ(s["dropped"]["team_created"], 1) << s.dump();
    EXPECT_EQ(s["dropped"]["stadium_purchased"], 1) << s.dump();
    EXPECT_EQ(s["dropped"]["screen_view"], 2) << s.dump();  // the service's first screen and Alpha-sc

    pitchflick::gamecloud::setUsageStatsConsent(true);
    // Consent given again applies to the next call without waiting for a frame. A count of one
    // also shows that the events dropped during the refusal do not come back.
    manager().LogStadiumPurchase("Arena");
    EXPECT_EQ(manager().uploader().queued(), 1u);
}

TEST(AnalyticsText, ValuesAreValidUtf8CutBetweenCharacters) {
    // `max` counts bytes, not characters.
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
    };
    // A character that does not fit whole is left out: in the third row é takes bytes three and
    // four, so a limit of 3 leaves "ab", and in the fourth two Arabic letters fill four of the
    // five bytes. Each invalid byte becomes one U+FFFD, so the two-byte overlong slash gives two
    // of them and the three-byte surrogate three. The literals around \xFF are split because the
    // following b would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"plain", 100, "plain"},
        {"abcdef", 4, "abcd"},
        {"ab\xC3\xA9", 3, "ab"},                           // é would straddle the limit
        {"\xD8\xB9\xD8\xB1\xD8\xA8", 5, "\xD8\xB9\xD8\xB1"},  // Arabic, two-byte letters
        {"a\xFF" "b", 100, "a\xEF\xBF\xBD" "b"},             // a stray byte
        {"\xC0\xAF", 100, "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong slash
        {"\xED\xA0\x80", 100, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(pitchflick::analytics::boundedUtf8(c.in, c.max), c.out);
    }
}

}  // namespace
