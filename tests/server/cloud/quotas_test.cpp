// Write quotas route by route: an account's own, an address's (the players behind one router,
// told apart through a trusted proxy), and each off at 0. The clock is the test's, so waits are
// exact and nothing sleeps.
#include <functional>
#include <thread>

#include "server/cloud/clock.h"
#include "server/cloud/sql_connection.h"
#include "server/cloud/storage.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;
using pitchflick::cloud::CloudConfig;

namespace {

constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kFirstDay = 1798070400000LL;  // 2026-12-24 00:00 UTC

struct Sent {
    int status = 0;
    int retryAfter = 0;  // the Retry-After header, 0 when none
};

struct Step {
    int player;           // 0, 1 or 2
    const char* address;  // where the request comes from, behind the trusted proxy
    int atSeconds;        // since the case began
    int status;
};

struct QuotaCase {
    const char* label;
    std::function<void(CloudConfig&)> settings;
    std::vector<Step> steps;
};

}  // namespace

class Quotas : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        config.assetsDir.clear();
        config.trustedProxies = {"127.0.0.1"};
    }

    Sent send(const std::string& method, const std::string& path, const json& body, const Account& who,
              const std::string& address) {
        httplib::Headers h = {{"Authorization", "Bearer " + who.token}, {"X-Forwarded-For", address}};
        auto r = method == "PUT" ? caller().raw().Put(path, h, body.dump(), "application/json")
                                 : caller().raw().Post(path, h, body.dump(), "application/json");
        if (!r) return {-1, 0};
        return {r->status, r->has_header("Retry-After") ? std::stoi(r->get_header_value("Retry-After")) : 0};
    }

    // Each case on a fresh server (so in-memory buckets start full), fresh players and a day of
    // its own (so per-day counts start at 0). `route` sends step `i` for a player from an address.
    void runCases(const std::vector<QuotaCase>& cases,
                  const std::function<Sent(const Account&, const std::string&, int)>& route) {
        const CloudConfig base = config;
        int index = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            config = base;
            c.settings(config);
            const std::int64_t begin = kFirstDay + 2 * kDayMs * index++;
            nowMs_ = begin;
            start();
            std::vector<Account> players = {caller().signIn(), caller().signIn(), caller().signIn()};
            int i = 0;
            for (const auto& s : c.steps) {
                SCOPED_TRACE("step " + std::to_string(i));
                nowMs_ = begin + std::int64_t{s.atSeconds} * 1000;
                auto sent = route(players[s.player], s.address, i++);
                EXPECT_EQ(sent.status, s.status);
                if (s.status == 429) EXPECT_GT(sent.retryAfter, 0);
            }
            stop();
        }
    }

    std::unique_ptr<pitchflick::cloud::SqlConnection> database() {
        auto address = config.databaseAddress();
        return pitchflick::cloud::isPostgresAddress(address) ? pitchflick::cloud::openPostgres(address)
                                                             : pitchflick::cloud::openSqlite(address, false);
    }
};
CLOUD_BACKENDS(Quotas);

// Only the setting under test limits anything; the rest are off.
void quotasOff(CloudConfig& c) {
    c.documentsPerMinute = c.analyticsEventsPerMinute = c.crashReportsPerDay = 0;
    c.saveMatchBurst = c.saveMatchPerDay = 0;
    c.feedbackPerHour = 0;
    c.playersPerAddress = 0;
}

TEST_P(Quotas, DocumentWrites) {
    const char* home = "203.0.113.7";
    const char* away = "198.51.100.9";
    runCases(
        {
            {"two a minute per player, then one every 30 s",
             [](CloudConfig& c) { quotasOff(c), c.documentsPerMinute = 2; },
             {{0, home, 0, 200}, {0, home, 1, 200}, {0, home, 2, 429}, {1, home, 2, 200}, {0, home, 32, 200},
              {0, home, 33, 429}}},
            {"an address writes as much as two players together",
             [](CloudConfig& c) { quotasOff(c), c.documentsPerMinute = 2, c.playersPerAddress = 2; },
             {{0, home, 0, 200}, {0, home, 0, 200}, {1, home, 0, 200}, {1, home, 0, 200}, {2, home, 0, 429},
              {2, away, 0, 200}}},
            {"IPv6 callers count by their /64",
             [](CloudConfig& c) { quotasOff(c), c.documentsPerMinute = 1, c.playersPerAddress = 1; },
             {{0, "2001:db8:1:2::10", 0, 200}, {1, "2001:db8:1:2:ffff::1", 0, 429}, {1, "2001:db8:1:3::10", 0, 200}}},
            {"0 is off", [](CloudConfig& c) { quotasOff(c); },
             {{0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}}},
        },
        [&, written = 0](const Account& who, const std::string& address, int) mutable {
            return send("PUT", "/v1/users/me", {{"name", "named" + std::to_string(written++)}}, who, address);
        });
}

TEST_P(Quotas, SaveMatchTakesResultsNoFasterThanMatchesArePlayed) {
    const char* home = "203.0.113.7";
    runCases(
        {
            {"a burst of three, then one a minute",
             [](CloudConfig& c) { quotasOff(c), c.saveMatchBurst = 3, c.saveMatchMinSeconds = 60; },
             {{0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 1, 429}, {1, home, 1, 200},
              {0, home, 59, 429}, {0, home, 60, 200}, {0, home, 61, 429}, {0, home, 300, 200}}},
            {"at most four a day, whatever the pace",
             [](CloudConfig& c) { quotasOff(c), c.saveMatchBurst = 1, c.saveMatchMinSeconds = 1, c.saveMatchPerDay = 4; },
             {{0, home, 0, 200}, {0, home, 10, 200}, {0, home, 20, 200}, {0, home, 30, 200}, {0, home, 40, 429},
              {0, home, 3600, 429}, {0, home, 86400, 200}}},
            {"an address sends as many as one player",
             [](CloudConfig& c) {
                 quotasOff(c), c.saveMatchBurst = 2, c.saveMatchMinSeconds = 60, c.playersPerAddress = 1;
             },
             {{0, home, 0, 200}, {1, home, 0, 200}, {2, home, 0, 429}, {2, "198.51.100.9", 0, 200}}},
            {"0 is off", [](CloudConfig& c) { quotasOff(c); },
             {{0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}}},
        },
        [&](const Account& who, const std::string& address, int) {
            return send("POST", "/v1/functions/saveMatch", {{"data", matchData(who.id, 'w')}}, who, address);
        });
}

TEST_P(Quotas, AnalyticsAreChargedByWhatTheyStore) {
    const char* home = "203.0.113.7";
    // Steps send a small event, or (in the second case) one storing about 3 KB: six 512-byte units.
    auto events = [](bool big) {
        json params = json::object();
        if (big)
            for (int p = 0; p < 25; ++p) params["p" + std::to_string(p)] = std::string(100, 'v');
        return json{{"events", {{{"name", "screen_view"}, {"params", params}}}}};
    };
    bool sizeCase = false;
    runCases(
        {
            {"ten small events at once at one a minute, then one a minute",
             [](CloudConfig& c) { quotasOff(c), c.analyticsEventsPerMinute = 1; },
             {{0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200},
              {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200},
              {0, home, 0, 429}, {1, home, 0, 200}, {0, home, 59, 429}, {0, home, 60, 200}}},
            {"a large event costs its size",
             [&](CloudConfig& c) { quotasOff(c), c.analyticsEventsPerMinute = 1, sizeCase = true; },
             {{0, home, 0, 200}, {0, home, 0, 429}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200},
              {0, home, 0, 200}, {0, home, 0, 429}}},
            {"an address sends as much as one player",
             [&](CloudConfig& c) { quotasOff(c), c.analyticsEventsPerMinute = 1, c.playersPerAddress = 1, sizeCase = false; },
             {{0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200},
              {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200}, {0, home, 0, 200},
              {1, home, 0, 429}, {1, "198.51.100.9", 0, 200}}},
        },
        [&](const Account& who, const std::string& address, int i) {
            return send("POST", "/v1/analytics", events(sizeCase && i < 2), who, address);
        });

    // A batch above what the quota ever allows at once is refused as too large, not "later".
    config.analyticsEventsPerMinute = 1;
    start();
    auto a = caller().signIn();
    json batch = {{"events", json::array()}};
    for (int i = 0; i < 11; ++i) batch["events"].push_back({{"name", "screen_view"}});
    EXPECT_EQ(send("POST", "/v1/analytics", batch, a, home).status, 413);
}

TEST_P(Quotas, CrashReportsAreAFewADayWithRepeatsFolded) {
    const char* home = "203.0.113.7";
    // The stack each step sends: repeats of one crash carry the same one.
    const std::vector<std::string> stacks = {"a\nmain", "b\nmain", "c\nmain", "a\nmain", "c\nmain", "c\nmain", "d\nmain"};
    runCases(
        {
            {"two stacks a day; a third waits for the next day, repeats always fold",
             [](CloudConfig& c) { quotasOff(c), c.crashReportsPerDay = 2; },
             {{0, home, 0, 200}, {0, home, 1, 200}, {0, home, 2, 429}, {0, home, 3, 200}, {0, home, 86400, 200},
              {0, home, 86401, 200}, {1, home, 86402, 200}}},
            {"an address sends as many as one player",
             [](CloudConfig& c) { quotasOff(c), c.crashReportsPerDay = 2, c.playersPerAddress = 1; },
             {{0, home, 0, 200}, {1, home, 0, 200}, {1, home, 0, 429}, {1, "198.51.100.9", 0, 200}}},
        },
        [&](const Account& who, const std::string& address, int i) {
            return send("POST", "/v1/crash", {{"message", "boom"}, {"stack", stacks[i]}}, who, address);
        });
}

TEST_P(Quotas, FeedbackFromOneAddressIsLimitedAsOnePlayersIs) {
    runCases({{"an address sends as many as one player",
               [](CloudConfig& c) { quotasOff(c), c.feedbackPerHour = 2, c.playersPerAddress = 1; },
               {{0, "203.0.113.7", 0, 200}, {1, "203.0.113.7", 0, 200}, {2, "203.0.113.7", 0, 429},
                {2, "198.51.100.9", 0, 200}, {2, "198.51.100.9", 0, 200}, {2, "198.51.100.9", 0, 429}}}},
             [&](const Account& who, const std::string& address, int) {
                 return send("POST", "/v1/functions/sendEmail",
                             {{"data", {{"user", "fan (PT)"}, {"message", "hello"}}}}, who, address);
             });
}

// The attack that filled the board: one token, many results at once. Three count, and the
// board shows exactly those three.
TEST_P(Quotas, ResultsPouredInAtOnceLeaveTheBoardExact) {
    config.saveMatchPerDay = 200;
    start();
    auto a = caller().signIn();
    ASSERT_EQ(caller().put("/v1/users/me", {{"name", "pourer"}}, a.token).status, 200);
    std::atomic<int> saved{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            Caller c(port());
            for (int i = 0; i < 10; ++i) {
                auto status = c.call("saveMatch", matchData(a.id, 'w'), a.token).status;
                if (status == 200) ++saved;
                if (status == 429) ++refused;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(refused, 57);
    const auto today = pitchflick::cloud::utcDay(pitchflick::cloud::systemNowMs());
    auto board = caller().call("getLeaderboardByDate", {{"date", today}, {"playerId", a.id}}, a.token).body["result"];
    ASSERT_EQ(board["leaderboard"].size(), 1u);
    EXPECT_EQ(board["leaderboard"][0]["totalScore"], 9);
    EXPECT_EQ(board["leaderboard"][0]["played"], 3);
}

TEST_P(Quotas, ALongCrashReportKeepsTheHeadOfItsStack) {
    config.crashReportBytes = 4096;
    start();
    auto a = caller().signIn();
    std::string stack;
    for (int i = 0; stack.size() < 20000; ++i) stack += "frame " + std::to_string(i) + " in some_function()\n";
    auto r = caller().post("/v1/crash", json({{"message", "deep"}, {"stack", stack}}).dump(), a.token);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    auto db = database();
    db->prepare("reports", "SELECT report FROM crash_reports");
    auto rows = db->run("reports", {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_LE(rows[0].text(0).size(), 4096u);
    auto report = json::parse(rows[0].text(0));
    EXPECT_EQ(report["stackTrimmed"], true);
    const auto kept = report["stack"].get<std::string>();
    EXPECT_GT(kept.size(), 2000u);
    EXPECT_EQ(stack.compare(0, kept.size(), kept), 0);
    EXPECT_EQ(kept.back(), '\n');  // whole frames only
}

// The pace and the day's count live in the database: a restart (or another instance) starts
// no new burst.
TEST_P(Quotas, ThePaceOfResultsHoldsAcrossARestart) {
    nowMs_ = kFirstDay;
    start();
    auto a = caller().signIn();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(caller().call("saveMatch", matchData(a.id, 'w'), a.token).status, 200);
    stop();
    start();
    EXPECT_EQ(caller().call("saveMatch", matchData(a.id, 'w'), a.token).status, 429);
    nowMs_ = kFirstDay + 60000;
    EXPECT_EQ(caller().call("saveMatch", matchData(a.id, 'w'), a.token).status, 200);
}
