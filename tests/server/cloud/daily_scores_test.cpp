// "saveMatch" day maps and the "getLeaderboardByDate" board.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "server/cloud/clock.h"
#include "server/cloud/storage.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;
using pitchflick::cloud::utcDay;

class DailyScores : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // These pour results in far faster than matches are played; the pace has its own tests.
        config.saveMatchBurst = config.saveMatchPerDay = config.playersPerAddress = 0;
    }
    json board(const Account& who, const std::string& day) {
        auto r = caller().call("getLeaderboardByDate", {{"date", day}, {"playerId", who.id}}, who.token);
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.body["result"];
    }
    json dayMap(const Account& who, const std::string& day) {
        return caller().get("/v1/users/me", who.token).body["score-d-" + day];
    }
    void name(const Account& who, const std::string& n) {
        ASSERT_EQ(caller().put("/v1/users/me", {{"name", n}, {"country", "BR"}}, who.token).status, 200);
    }
};
CLOUD_BACKENDS(DailyScores);

TEST_P(DailyScores, ConcurrentSavesLoseNothing) {
    start();
    std::vector<Account> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(caller().signIn());
        name(players.back(), "player" + std::to_string(i));
    }
    constexpr int kThreads = 8, kCalls = 15;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Caller c(port());
            for (int i = 0; i < kCalls; ++i) {
                const auto& p = players[(t + i) % players.size()];
                if (c.call("saveMatch", matchData(p.id, "wdl"[i % 3]), p.token).status != 200) ++failures;
            }
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(failures, 0);
    const auto today = utcDay(pitchflick::cloud::systemNowMs());
    int played = 0;
    for (const auto& p : players) {
        auto m = dayMap(p, today);
        played += m["played"].get<int>();
        EXPECT_EQ(m["played"], m["win"].get<int>() + m["draw"].get<int>() + m["lost"].get<int>());
        EXPECT_EQ(m["totalScore"], 3 * m["win"].get<int>() + m["draw"].get<int>());
    }
    EXPECT_EQ(played, kThreads * kCalls);
}

TEST_P(DailyScores, MatchesLandOnTheUtcDayOfTheServer) {
    // 2026-03-31 23:59:59.999 UTC, then the first millisecond of April.
    const std::int64_t lastMs = 1775001599999LL;
    // Set before start(), so the server sees this time from its first reading of the clock.
    nowMs_ = lastMs;
    start();
    auto a = caller().signIn();
    name(a, "night");
    ASSERT_EQ(caller().call("saveMatch", matchData(a.id, 'w'), a.token).status, 200);
    // The server keeps running while its clock passes midnight, so the day has to be worked out
    // for each save.
    nowMs_ = lastMs + 1;
    ASSERT_EQ(caller().call("saveMatch", matchData(a.id, 'd'), a.token).status, 200);
    ASSERT_EQ(caller().call("saveMatch", matchData(a.id, 'd'), a.token).status, 200);
    // A win is worth 3 points and a draw 1: one win gives 3 here, and the two draws on the next
    // day give 2.
    EXPECT_EQ(dayMap(a, "2026-03-31"), json({{"win", 1}, {"lost", 0}, {"draw", 0}, {"played", 1}, {"totalScore", 3}}));
    EXPECT_EQ(dayMap(a, "2026-04-01"), json({{"win", 0}, {"lost", 0}, {"draw", 2}, {"played", 2}, {"totalScore", 2}}));
    EXPECT_EQ(board(a, "2026-03-31")["leaderboard"][0]["totalScore"], 3);
    EXPECT_EQ(board(a, "2026-04-01")["leaderboard"][0]["totalScore"], 2);
    EXPECT_EQ(board(a, "2026-04-02")["leaderboard"].size(), 0u);
}

TEST_P(DailyScores, BoardMatchesABruteForceRanking) {
    start();
    const std::string day = utcDay(pitchflick::cloud::systemNowMs());
    // A crowd with many ties, written directly, and a few real players who play through the API.
    auto storage = pitchflick::cloud::openStorage({config.databaseAddress(), 2, false});
    // A fixed seed, and a generator whose sequence the standard defines, give the same crowd on
    // every run.
    std::mt19937 random(7);
    struct Row {
        std::string id;
        std::int64_t total;
        bool banned;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 240; ++i) {
        pitchflick::cloud::UserRecord u;
        // 7919 % 240 is 239, so the ids are all different and run crowd1000, crowd1239, crowd1238
        // and so on downwards. Insertion order is thus nearly the reverse of id order and can't
        // pass for the right way to break ties.
        u.id = "crowd" + std::to_string(1000 + (i * 7919) % 240);
        u.name = "c" + u.id;
        u.country = "AR";
        pitchflick::cloud::DayScore s;
        // Totals go from 0 to 3 * 5 + 3 = 18, at most 19 values for 240 users, so ties are
        // certain.
        s.win = random() % 6;
        s.draw = random() % 4;
        s.lost = random() % 3;
        s.played = s.win + s.draw + s.lost;
        s.totalScore = 3 * s.win + s.draw;
        storage->seedUser(u, "hash-" + u.id, {{day, s}});
        // Bans seven users, i = 5, 42, 79 and so on to 227, and leaves 233 of the crowd to be
        // ranked.
        bool banned = i % 37 == 5;
        if (banned) storage->setBanned(u.id, true);
        rows.push_back({u.id, s.totalScore, banned});
    }
    std::vector<Account> players;
    for (int i = 0; i < 4; ++i) {
        players.push_back(caller().signIn());
        name(players.back(), "real" + std::to_string(i));
        // The real players win 0, 3, 6 and 9 matches for 0, 9, 18 and 27 points. The last one
        // beats the whole crowd, whose best possible total is 18, and the first never plays.
        for (int m = 0; m < i * 3; ++m)
            ASSERT_EQ(caller().call("saveMatch", matchData(players.back().id, 'w'), players.back().token).status, 200);
        // Player 0 has no score for the day and so gets no row: rankOf gives -1 and the board must
        // not rank them.
        if (i > 0) rows.push_back({players.back().id, 9 * i, false});
    }
    std::vector<Row> expected;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(expected), [](const Row& r) { return !r.banned; });
    // The order that the service has to reproduce: higher total first, equal totals by ascending
    // id.
    std::sort(expected.begin(), expected.end(),
              [](const Row& x, const Row& y) { return x.total != y.total ? x.total > y.total : x.id < y.id; });
    auto rankOf = [&](const std::string& id) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (expected[i].id == id) return static_cast<int>(i) + 1;
        return -1;
    };

    auto result = board(players[1], day);
    const auto& list = result["leaderboard"];
    ASSERT_EQ(list.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]["userId"], expected[i].id);
        EXPECT_EQ(list[i]["totalScore"], expected[i].total);
        for (const char* key : {"name", "country", "played", "win", "lost", "draw"}) EXPECT_TRUE(list[i].contains(key));
    }
    for (const auto& p : players) {
        SCOPED_TRACE(p.id);
        auto r = board(p, day);
        int rank = rankOf(p.id);
        bool listed = rank >= 1 && rank <= 50;
        // The board carries "playerRank" only for a caller who has a rank but falls outside the 50
        // listed; a listed, unplayed or banned caller gets none.
        EXPECT_EQ(r.contains("playerRank"), !listed && rank > 0);
        if (r.contains("playerRank")) {
            EXPECT_EQ(r["playerRank"]["rank"], rank);
            EXPECT_EQ(r["playerRank"]["totalScore"], expected[rank - 1].total);
        }
    }
    // The same answer again: ties are broken the same way every time.
    EXPECT_EQ(board(players[1], day)["leaderboard"], list);
}

TEST_P(DailyScores, BannedPlayersLeaveTheBoardAndRanksCloseUp) {
    start();
    auto a = caller().signIn(), b = caller().signIn(), c = caller().signIn();
    name(a, "aaaa");
    name(b, "bbbb");
    name(c, "cccc");
    for (int i = 0; i < 3; ++i) caller().call("saveMatch", matchData(a.id, 'w'), a.token);
    for (int i = 0; i < 2; ++i) caller().call("saveMatch", matchData(b.id, 'w'), b.token);
    caller().call("saveMatch", matchData(c.id, 'd'), c.token);
    auto storage = pitchflick::cloud::openStorage({config.databaseAddress(), 1, false});
    // The totals are 9, 6 and 1. With the leader banned, the other two must move up to first and
    // second on the next request.
    ASSERT_TRUE(storage->setBanned(a.id, true));
    const auto today = utcDay(pitchflick::cloud::systemNowMs());
    auto r = board(c, today);
    ASSERT_EQ(r["leaderboard"].size(), 2u);
    EXPECT_EQ(r["leaderboard"][0]["userId"], b.id);
    EXPECT_EQ(r["leaderboard"][1]["userId"], c.id);
    EXPECT_FALSE(board(a, today).contains("playerRank"));
    // A ban takes the player off the board but leaves their own profile readable.
    EXPECT_EQ(caller().get("/v1/users/me", a.token).body["is_banned"], true);
}

TEST_P(DailyScores, BadCallsAreRefusedWithAReason) {
    start();
    auto a = caller().signIn();
    // Each of these bodies starts from a valid win and breaks one rule, so the 400 can be traced
    // to that rule.
    json wrongType = matchData(a.id, 'w');
    wrongType["match"]["win"] = "yes";
    json twoOutcomes = matchData(a.id, 'w');
    twoOutcomes["match"]["lost"] = true;
    json noneOutcome = matchData(a.id, 'w');
    // Clearing the win leaves all three outcome flags false.
    noneOutcome["match"]["win"] = false;
    json hugeGoals = matchData(a.id, 'w', 100000);
    json noMatch = {{"userId", a.id}};
    struct Case {
        const char* label;
        const char* function;
        json data;
    };
    const Case cases[] = {
        {"outcome of the wrong type", "saveMatch", wrongType},
        {"two outcomes", "saveMatch", twoOutcomes},
        {"no outcome", "saveMatch", noneOutcome},
        {"goals out of range", "saveMatch", hugeGoals},
        {"no match", "saveMatch", noMatch},
        {"date not a day", "getLeaderboardByDate", {{"date", "2026-02-30"}, {"playerId", a.id}}},
        {"date of the wrong form", "getLeaderboardByDate", {{"date", "24/12/2026"}}},
        {"date missing", "getLeaderboardByDate", {{"playerId", a.id}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = caller().call(c.function, c.data, a.token);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.body["error"]["status"], "INVALID_ARGUMENT");
        EXPECT_FALSE(r.body["error"]["message"].get<std::string>().empty());
    }
    // Signing in alone makes no profile, so the 404 also shows that none of the refused calls
    // stored anything.
    EXPECT_EQ(caller().get("/v1/users/me", a.token).status, 404);
}

TEST_P(DailyScores, RanksStayExactThroughTiesAbsencesAndRisingScores) {
    start();
    const std::string day = utcDay(pitchflick::cloud::systemNowMs());
    auto storage = pitchflick::cloud::openStorage({config.databaseAddress(), 2, false});
    // A crowd on three scores, their ids starting with characters on both sides of any real id, so
    // a player's ties fall before and after it and across first characters.
    std::map<std::string, std::int64_t> totals;
    std::set<std::string> banned;
    const std::string leads = "09AMZamz";
    for (int i = 0; i < 72; ++i) {
        pitchflick::cloud::UserRecord u;
        // Eight leading characters and three scores over 72 users put 24 on each of 3, 6 and 9
        // points, with every leading character three times in each group.
        u.id = leads.substr(i % leads.size(), 1) + "tie" + std::to_string(100 + i);
        u.name = "n" + u.id;
        pitchflick::cloud::DayScore s;
        s.win = 1 + i % 3;
        s.played = s.win;
        s.totalScore = 3 * s.win;
        storage->seedUser(u, "hash-" + u.id, {{day, s}});
        totals[u.id] = s.totalScore;
    }
    // The banned set and the storage must change together, because rankOf works from the one and
    // the service from the other.
    banned.insert("Ztie104");  // 6 points
    ASSERT_TRUE(storage->setBanned("Ztie104", true));

    // A slow reference ranking, rebuilt on each call because totals and bans change as the test
    // goes on. Negated totals make an ascending sort put the highest first and break ties by id.
    auto rankOf = [&](const std::string& id) {
        std::vector<std::pair<std::int64_t, std::string>> order;
        for (const auto& [who, total] : totals)
            if (!banned.count(who)) order.push_back({-total, who});
        std::sort(order.begin(), order.end());
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i].second == id) return static_cast<std::int64_t>(i) + 1;
        return std::int64_t{-1};
    };
    // Asks the storage for every known user, including those beyond the 50 that the board lists; a
    // banned user must have no rank at all.
    auto expectEveryRank = [&] {
        for (const auto& [id, total] : totals) {
            SCOPED_TRACE(id);
            auto r = storage->rankOfDay(day, id);
            ASSERT_EQ(r.has_value(), !banned.count(id));
            if (!r) continue;
            EXPECT_EQ(r->rank, rankOf(id));
            EXPECT_EQ(r->score.totalScore, total);
        }
    };

    auto player = caller().signIn(), idle = caller().signIn();
    name(player, "climber");
    name(idle, "watcher");
    // No score on a day: the board answers without a rank, for an empty day as for a full one.
    EXPECT_FALSE(board(idle, "2020-01-01").contains("playerRank"));
    EXPECT_EQ(board(idle, "2020-01-01")["leaderboard"].size(), 0u);
    EXPECT_FALSE(board(idle, day).contains("playerRank"));
    expectEveryRank();

    // The player climbs from last place through each tie group to the top of the list.
    const struct {
        char outcome;
        std::int64_t total;
    } steps[] = {{'l', 0}, {'l', 0}, {'w', 3}, {'d', 4}, {'w', 7}, {'d', 8}, {'w', 11}};
    // With one of the crowd banned, 0 points means rank 72. At 3 points 24 + 23 = 47 users are
    // ahead, so the id decides where in ranks 48 to 71 or 72 the player falls; 4 points gives 48,
    // 7 and 8 give 25, and 11 gives 1.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.total);
        ASSERT_EQ(caller().call("saveMatch", matchData(player.id, step.outcome), player.token).status, 200);
        // Updated before rankOf is called, which reads this map for the expected rank.
        totals[player.id] = step.total;
        const auto expected = rankOf(player.id);
        auto r = board(player, day);
        const auto& list = r["leaderboard"];
        // The id is dealt out by the server, so at 3 points the player may land on either side of
        // the cut at 50; both forms of the answer are covered.
        if (expected <= 50) {
            ASSERT_GE(list.size(), static_cast<std::size_t>(expected));
            EXPECT_EQ(list[expected - 1]["userId"], player.id);
            EXPECT_FALSE(r.contains("playerRank"));
        } else {
            ASSERT_TRUE(r.contains("playerRank"));
            EXPECT_EQ(r["playerRank"]["rank"], expected);
            EXPECT_EQ(r["playerRank"]["totalScore"], step.total);
        }
        // One player's rise pushes others down, so everyone is checked again after each step.
        expectEveryRank();
    }
    EXPECT_FALSE(board(idle, day).contains("playerRank"));

    // A board rewritten by the seeding tool moves players down as well as up.
    pitchflick::cloud::UserRecord moved;
    moved.id = "ztie107";
    moved.name = "nztie107";
    // Seeding the same id again replaces its day: ztie107 falls from 6 points to 0 and becomes the
    // last of all.
    storage->seedUser(moved, "hash-ztie107", {{day, {0, 1, 0, 1, 0}}});
    totals["ztie107"] = 0;
    // Lifting the ban brings Ztie104 back with the 6 points it had, which moves those behind it
    // down by one.
    banned.erase("Ztie104");
    ASSERT_TRUE(storage->setBanned("Ztie104", false));
    expectEveryRank();
}
