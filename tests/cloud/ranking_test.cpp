// Reading one day's board, filling its rows and the countdown to the board's close.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "cloud/leaderboard_daily_controller.h"
#include "cloud/ranking.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_factory.h"
#include "tests/common/engine_test.h"

namespace {

using namespace pitchflick::gamecloud;
using nlohmann::json;

// The player these tests look for. readRanking marks a list entry as theirs when its userId is
// "me", and takes the name and country from here for a row it has to add itself.
const BoardViewer kMe{"me", "Lina", "PT"};

// A well-formed list entry. It carries no rank and no draw count, so the cases built on it also
// show that both may be absent from the list.
json entry(const char* id, const char* name, int points) {
    return {{"userId", id}, {"name", name}, {"totalScore", points}, {"country", "FR"}, {"win", 2}, {"lost", 1}};
}

// What each answer shape puts on the board: ranks, own rows and separators, or a failure.
TEST(Ranking, AnswerShapesGiveTheExpectedRows) {
    // `fails` defaults to false, so only the throwing cases set it; their `rows` stay empty and
    // are not compared.
    struct Case {
        const char* what;
        json result;
        std::vector<std::string> rows;  // "rank:name:points", "me" marks the player's row, "---" a separator
        bool fails = false;
    };
    // Ranks follow the position in the list: Ana comes first and gets 1, the player comes second
    // and gets 2.
    const json top = json::array({entry("a", "Ana", 9), entry("me", "Lina", 4)});
    const json others = json::array({entry("a", "Ana", 9), entry("b", "Bo", 7)});
    // The cases keep three kinds of missing rank apart. With no playerRank at all, the player
    // still gets a separator and a row with rank -1 and 0 points. With a null rank, neither is
    // added. With a playerRank that lacks the rank key, reading throws.
    const std::vector<Case> cases = {
        {"the player in the top list: their row only", {{"leaderboard", top}}, {"1:Ana:9", "2:Lina:4 me"}},
        {"outside the list, with the server's rank",
         {{"leaderboard", others}, {"playerRank", {{"rank", 61}, {"totalScore", 1}, {"draw", 1}}}},
         {"1:Ana:9", "2:Bo:7", "---", "61:Lina:1 me"}},
        {"outside the list, no rank sent", {{"leaderboard", others}}, {"1:Ana:9", "2:Bo:7", "---", "-1:Lina:0 me"}},
        {"a rank the server left empty adds nothing",
         {{"leaderboard", others}, {"playerRank", {{"rank", nullptr}, {"totalScore", 3}}}},
         {"1:Ana:9", "2:Bo:7"}},
        {"an empty day still shows the player", {{"leaderboard", json::array()}}, {"---", "-1:Lina:0 me"}},
        {"not a map", json::array(), {}, true},
        {"no list", {{"board", others}}, {}, true},
        {"an entry without a name", {{"leaderboard", {{{"userId", "a"}, {"totalScore", 3}}}}}, {}, true},
        {"an entry without points", {{"leaderboard", {{{"userId", "a"}, {"name", "Ana"}}}}}, {}, true},
        {"an entry without a user", {{"leaderboard", {{{"name", "Ana"}, {"totalScore", 3}}}}}, {}, true},
        {"points that are not a number", {{"leaderboard", {{{"userId", "a"}, {"name", "Ana"}, {"totalScore", "lots"}}}}},
         {}, true},
        {"a rank map without its rank", {{"leaderboard", others}, {"playerRank", {{"totalScore", 3}}}}, {}, true},
    };
    for (const Case& c : cases) {
        // All cases share the same assertions, so the trace is what names the failing one.
        SCOPED_TRACE(c.what);
        if (c.fails) {
            // The loop moves on after this check, because the plain call below would let the
            // exception end the test and skip the remaining cases.
            EXPECT_THROW(readRanking(c.result, kMe, WallClock::now()), std::runtime_error);
            continue;
        }
        Ranking r = readRanking(c.result, kMe, WallClock::now());
        std::vector<std::string> rows;
        // Each row is flattened to one string, so a single comparison covers order, rank, name,
        // points and ownership. Rank 61 with 1 point for the player becomes "61:Lina:1 me".
        for (const Rank& k : r.ranks)
            rows.push_back(k.emptyRow ? "---"
                                      : std::to_string(k.rank) + ":" + k.Name() + ":" + std::to_string(k.totalScore) +
                                            (k.isCurrentUser ? " me" : ""));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(Ranking, OwnRowTakesTheStoredCountryAndTheServersResults) {
    // The rank is sent as the string "12" here and as a number in the case table, so both forms
    // have to be read. No country is sent, so "PT" can only come from kMe.
    json result = {{"leaderboard", json::array()},
                   {"playerRank", {{"rank", "12"}, {"totalScore", 5}, {"win", 1}, {"draw", 2}, {"lost", 3}}}};
    Ranking r = readRanking(result, kMe, WallClock::now());
    // An assertion that stops the test, since ranks[1] is read next. Index 0 holds the separator
    // that precedes an added own row.
    ASSERT_EQ(r.ranks.size(), 2u);
    const Rank& own = r.ranks[1];
    EXPECT_EQ(own.country, "PT");
    EXPECT_EQ(own.rank, 12);
    EXPECT_EQ(own.won, 1);
    EXPECT_EQ(own.draw, 2);
    EXPECT_EQ(own.lost, 3);
}

TEST(Ranking, AgeOfAnAnswer) {
    Ranking r;
    r.refreshTime = WallClock::now();
    EXPECT_EQ(r.secondSinceRefresh(r.refreshTime + std::chrono::seconds(61)), 61);
    EXPECT_FALSE(r.wasRefreshedYesterday(r.refreshTime + std::chrono::seconds(1)));
    EXPECT_TRUE(r.wasRefreshedYesterday(r.refreshTime + std::chrono::hours(24)));
    // Still true after 40 days, so the check is not limited to the day just before.
    EXPECT_TRUE(r.wasRefreshedYesterday(r.refreshTime + std::chrono::hours(24 * 40)));
}

TEST(Ranking, DayKeysAreUtcDays) {
    // 2026-03-01 00:30 UTC: yesterday is the last day of February.
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_min = 30;
    // timegm reads the fields as UTC, where mktime would apply the machine's own zone and shift
    // the expected day.
    auto t = WallClock::from_time_t(timegm(&tm));
    EXPECT_EQ(utcDayKey(t, 0), "2026-03-01");
    EXPECT_EQ(utcDayKey(t, -1), "2026-02-28");
    EXPECT_EQ(utcDayKey(t, -2), "2026-02-27");
}

class BoardRowTest : public EngineTest {};

TEST_F(BoardRowTest, RowTextsAndThePlayersColour) {
    using namespace pf;
    Canvas& canvas = ui::CreateCanvas("Board");
    GameObject& go = ui::CreateObject("Row", canvas.transform(), {0, 0, 600, 40});
    auto& row = go.AddComponent<LeaderBoardRankController>();
    // The texts are children of the row object, and the returned pointers are wired by hand below,
    // before populate() writes through them.
    auto text = [&](const char* n) { return &ui::CreateText(go.transform(), n, "", {0, 0, 10, 10}); };
    row.rankText = text("rank");
    row.nameText = text("name");
    row.pointsText = text("points");
    row.playedText = text("played");
    row.wonText = text("won");
    row.lostText = text("lost");
    row.drawText = text("draw");
    row.background = &go.AddComponent<Image>();
    // Taken before the first populate(), so the check compares with the real starting colour
    // instead of a fixed value.
    const Color before = row.background->color;

    // rank and played keep their defaults here. The row then shows "-" for the rank, raises -3
    // points to "0" and counts 2 + 1 + 4 = 7 games.
    Rank unknown;
    unknown.setName("Lina");
    unknown.totalScore = -3;
    unknown.won = 2;
    unknown.lost = 1;
    unknown.draw = 4;
    row.populate(unknown);
    EXPECT_EQ(row.rankText->text, "-");
    EXPECT_EQ(row.pointsText->text, "0");
    EXPECT_EQ(row.playedText->text, "7") << "played 0 shows won + lost + draw";
    EXPECT_EQ(row.background->color, before) << "only the player's row turns green";

    // The copy keeps results that add up to 7, so a shown "9" proves that a played count, when
    // given, wins over the sum.
    Rank me = unknown;
    me.rank = 3;
    me.played = 9;
    me.isCurrentUser = true;
    row.populate(me);
    EXPECT_EQ(row.rankText->text, "3");
    EXPECT_EQ(row.playedText->text, "9");
    EXPECT_EQ(row.background->color, LeaderBoardRankController::kCurrentUserColor);
}

TEST_F(BoardRowTest, CountDownToTheNextUtcMidnight) {
    using namespace pf;
    Canvas& canvas = ui::CreateCanvas("Clock");
    GameObject& go = ui::CreateObject("CountDown", canvas.transform(), {0, 0, 100, 30});
    go.SetActive(false);
    auto& clock = go.AddComponent<CountDown>();
    clock.hours = &ui::CreateText(go.transform(), "h", "", {0, 0, 10, 10});
    clock.minutes = &ui::CreateText(go.transform(), "m", "", {0, 0, 10, 10});
    clock.seconds = &ui::CreateText(go.transform(), "s", "", {0, 0, 10, 10});
    struct Case { int h, m, s; const char* shown; };
    // The shown time is 24:00:00 minus the time of day: 23:30:15 leaves 00:29:45, and one second
    // past midnight leaves 23:59:59.
    for (Case c : {Case{23, 30, 15, "00:29:45"}, Case{0, 0, 1, "23:59:59"}, Case{13, 5, 0, "10:55:00"}}) {
        std::tm tm{};
        tm.tm_year = 126;
        tm.tm_mon = 11;
        tm.tm_mday = 24;
        tm.tm_hour = c.h;
        tm.tm_min = c.m;
        tm.tm_sec = c.s;
        const auto at = WallClock::from_time_t(timegm(&tm));
        // The time is captured by value, because the component keeps this function after `at` goes
        // out of scope at the end of the pass.
        clock.clock = [at] { return at; };
        clock.tick();
        EXPECT_EQ(clock.hours->text + ":" + clock.minutes->text + ":" + clock.seconds->text, c.shown);
    }
}

}  // namespace
