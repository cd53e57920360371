/*
 * Pins down the rules of a league season: which teams enter, how fixtures are paired, how results
 * feed the counters and the table, and what creating or deleting a season does to the stored
 * slots. Some tests use hand-built teams or a bare League, while others build a season from a
 * small catalogue of made-up teams. Seasons that go through League::Create also become the current
 * league and write a slot file, so the order of Create, LoadData and deleteInstance calls matters
 * there.
 */
#include "competitions_fixture.h"

#include <algorithm>
#include <limits>
#include <set>

#include "competitions/match_model.h"

namespace {

using Pairs = std::vector<std::vector<std::pair<int, int>>>;

// One inner list per round, in match order, with teamA's id first. Comparing the result therefore
// also fixes the order of matches and which side is named first.
Pairs pairsOf(const League& l) {
    Pairs out;
    for (const auto& r : l.Rounds) {
        auto& round = out.emplace_back();
        for (const auto& m : r.roundMatches) round.emplace_back(m->teamA->teamId, m->teamB->teamId);
    }
    return out;
}

// Builds a table entry that belongs to no season. The sum for played starts from 0LL so it is done
// in 64 bits: two counters at 2147483647 add up to 4294967294 and are cut back to 2147483647
// instead of overflowing int.
std::shared_ptr<Team> standing(int id, int win, int draw, int lost, int scored, int conceded) {
    auto t = std::make_shared<Team>();
    t->teamId = id;
    t->win = win;
    t->draw = draw;
    t->lost = lost;
    // Saturating, so a standing at the counters' limit can be built without overflowing here.
    t->played = static_cast<int>(std::min<long long>(std::numeric_limits<int>::max(), 0LL + win + draw + lost));
    t->goalScored = scored;
    t->goalCon = conceded;
    return t;
}

}  // namespace

TEST_F(CompetitionTest, FixturesFollowTheCircleMethodInCatalogueOrder) {
    catalogue(teamRows(1, 2, "TWO") + teamRows(11, 4, "FOUR"), leagueRow(6, "TWO") + leagueRow(7, "FOUR"));
    EXPECT_EQ(pairsOf(*buildLeague(6, 1)), (Pairs{{{1, 2}}}));
    // Team 14 stays fixed while the other three rotate: 11,12,13, then 12,13,11, then 13,11,12.
    // The first of the three meets 14 and the remaining two meet each other. The player being 12
    // does not change the pairing.
    EXPECT_EQ(pairsOf(*buildLeague(7, 12)), (Pairs{{{11, 14}, {12, 13}}, {{12, 14}, {13, 11}}, {{13, 14}, {11, 12}}}));
}

TEST_F(CompetitionTest, TwentyFourTeamsMeetEachOtherOnceAndPlayEveryRound) {
    catalogue(teamRows(1, 24, "BIG"), leagueRow(6, "BIG"));
    auto l = buildLeague(6, 5);
    ASSERT_EQ(l->Rounds.size(), 23u);
    std::set<std::pair<int, int>> met;
    for (const auto& r : l->Rounds) {
        ASSERT_EQ(r.roundMatches.size(), 12u);
        EXPECT_EQ(r.roundMatches[0]->teamB->teamId, 24);  // the last team anchors the circle
        // A fresh set for each round: twelve matches naming 24 different ids mean that no team
        // plays twice in it.
        std::set<int> playing;
        for (const auto& m : r.roundMatches) {
            playing.insert(m->teamA->teamId);
            playing.insert(m->teamB->teamId);
            // Ordering the two ids makes 3-5 and 5-3 the same pair, so emplace fails if two teams
            // meet again with the sides swapped.
            EXPECT_TRUE(met.emplace(std::min(m->teamA->teamId, m->teamB->teamId),
                                    std::max(m->teamA->teamId, m->teamB->teamId)).second);
        }
        EXPECT_EQ(playing.size(), 24u);
    }
    // 23 rounds of 12 matches give 276 fixtures, which equals 24 * 23 / 2. With no repeats, every
    // pair has met exactly once.
    EXPECT_EQ(met.size(), 24u * 23u / 2u);
    // The fixtures hold the season's own entries.
    EXPECT_EQ(l->Rounds[3].roundMatches[0]->teamB, l->teams.back());
}

TEST_F(CompetitionTest, SeasonTeamsCapOddCountAndThePlayersPlace) {
    // 25 teams listing BIG, 7 listing ODD, and team 500 in no league; team 40 lists ODD twice.
    catalogue(teamRows(1, 25, "BIG") + teamRows(31, 7, "ODD") + teamRow(40, 70, "ODD-ODD") + teamRow(500, 70, "NONE"),
              leagueRow(6, "BIG") + leagueRow(7, "ODD") + leagueRow(8, "NONE"));
    // A season holds at most 24 teams, so league 6 loses its 25th. A player's team outside the
    // selection takes the last place: player 25 or 500 replaces 24. That replacement is also what
    // reports "Player Object not found", which is what notFound expects.
    struct Case {
        int league, player;
        std::vector<int> expected;
        bool notFound;
    } cases[] = {
        {6, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, false},
        {6, 25, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25}, true},
        // 31..37 and 40 (once) make 8: even, so all play.
        {7, 31, {31, 32, 33, 34, 35, 36, 37, 40}, false},
        {6, 500, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 500}, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since the count below must cover this build alone.
        errors.clear();
        auto l = buildLeague(c.league, c.player);
        EXPECT_EQ(ids(l->teams), c.expected) << c.league << "/" << c.player;
        ASSERT_NE(l->getPlayerTeamObj(), nullptr);
        EXPECT_EQ(l->getPlayerTeamObj()->teamId, c.player);
        EXPECT_EQ(std::count_if(l->teams.begin(), l->teams.end(), [](auto& t) { return t->playerTeam; }), 1);
        EXPECT_EQ(errorsContaining("Player Object not found"), c.notFound ? 1 : 0) << c.league << "/" << c.player;
    }
}

// Pairing needs an even number, so one of the seven teams must go. For player 2 that is the last
// one, 7; when the player is 7 the drop moves one place up and 6 goes instead.
TEST_F(CompetitionTest, OddLeagueDropsItsLastTeamOrTheOneBeforeThePlayer) {
    catalogue(teamRows(1, 7, "ODD"), leagueRow(7, "ODD"));
    EXPECT_EQ(ids(buildLeague(7, 2)->teams), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ids(buildLeague(7, 7)->teams), (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

TEST_F(CompetitionTest, ResultsCountGoalsAlwaysAndTheTableOnlyWhenAsked) {
    auto a = standing(1, 0, 0, 0, 0, 0), b = standing(2, 0, 0, 0, 0, 0);
    MatchModel knockout(a, b);
    // With false as the last argument the goals are still added, but played and the win, draw and
    // loss counters stay as they were.
    knockout.endMatch(1, 3, false);
    EXPECT_EQ(knockout.getWinner(), b);
    EXPECT_EQ(std::tie(a->goalScored, a->goalCon, a->played, b->goalScored, b->goalCon, b->played),
              std::make_tuple(1, 3, 0, 3, 1, 0));
    // The same two entries carry on from the match above, so table counters build up across the
    // matches. A level score has no winner and gives both sides a draw.
    MatchModel level(a, b);
    level.endMatch(2, 2, true);
    EXPECT_EQ(level.getWinner(), nullptr);
    EXPECT_EQ(std::tie(a->draw, b->draw, a->played), std::make_tuple(1, 1, 1));
    // The sides are swapped here, so 0-1 is a win for a, the second-named team. With the earlier
    // draw, a has 3 + 1 = 4 points and b has 1.
    MatchModel won(b, a);
    won.endMatch(0, 1, true);
    EXPECT_EQ(std::make_tuple(a->win, b->lost, a->getPoint(), b->getPoint()), std::make_tuple(1, 1, 4, 1));
}

TEST_F(CompetitionTest, TableCountersFromAFileAtTheLimitStopThere) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    auto a = standing(1, kMax, kMax, 0, kMax, 0), b = standing(2, 0, 0, kMax, 0, kMax);
    a->played = kMax;
    MatchModel(a, b).endMatch(5, 0, true);
    // Points are worked out as three per win plus one per draw, which here would be 8589934588,
    // far beyond int. The derived values must stop at the limit just as the stored counters do.
    EXPECT_EQ(std::make_tuple(a->played, a->win, a->goalScored, a->getPoint(), a->getGoalDifference()),
              std::make_tuple(kMax, kMax, kMax, kMax, kMax));
    EXPECT_EQ(std::make_tuple(b->lost, b->goalCon, b->getGoalDifference()),
              std::make_tuple(kMax, kMax, -kMax));
}

TEST_F(CompetitionTest, LeagueIdAtTheTopOfTheRangeGetsNoLeagueCup) {
    catalogue(teamRows(1, 8, "TOP"), leagueRow(2147483647, "TOP"));
    auto& c = DataImportManager::Instance();
    EXPECT_EQ(c.getLeagueById(2147483647)->leagueId, 2147483647);
    // The id is the largest a signed 32-bit integer can hold, so a cup id formed by adding to it
    // could not be represented; a wrapped one would show up here as negative.
    for (const auto& cup : c.cups) EXPECT_GT(cup->cupId, 0);  // no id wrapped round
}

TEST_F(CompetitionTest, PlayersResultIsRecordedFromTheirSideAndTheRestOfTheRoundSimulated) {
    catalogue(teamRows(11, 4, "FOUR"), leagueRow(7, "FOUR"));
    auto& c = DataImportManager::Instance();
    auto l = League::Create(c.getLeagueById(7), c.getTeamById(11), 7, 11, 2);
    EXPECT_EQ(League::getInstance(), l);
    EXPECT_TRUE(std::filesystem::exists(dataFile("league-2.json")));
    EXPECT_EQ(pf::PlayerPrefs::GetInt("league-started"), 1);

    // The first argument is the player's own goals whichever side they are on. In round 2 the
    // player is teamB, so 0-2 is stored as scoreA 2 and scoreB 0.
    l->onPlayerMatchOver(3, 1);  // round 1: 11 - 14, player first-named
    l->onPlayerMatchOver(0, 2);  // round 2: 13 - 11, player second-named
    const auto& r1 = *l->Rounds[0].roundMatches[0];
    // Index 1, because the second round pairs 12 with 14 before 13 with 11.
    const auto& r2 = *l->Rounds[1].roundMatches[1];
    EXPECT_EQ(std::tie(r1.scoreA, r1.scoreB), std::make_tuple(3, 1));
    EXPECT_EQ(std::tie(r2.teamB->teamId, r2.scoreA, r2.scoreB), std::make_tuple(11, 2, 0));
    for (const auto& t : l->teams) EXPECT_EQ(t->played, 2) << t->teamId;  // the others' matches count too
    auto player = l->getPlayerTeamObj();
    EXPECT_EQ(std::tie(player->win, player->lost, player->goalScored, player->goalCon), std::make_tuple(1, 1, 3, 3));
    EXPECT_EQ(l->currentRound, 2);
    EXPECT_EQ(League::getSavedLeague(2)->currentRound, 2);  // saved after each round

    // The third and last round. currentRound becomes 3, equal to the number of rounds, and that is
    // the finished state; nextRound must not move it any further.
    l->onPlayerMatchOver(1, 1);
    EXPECT_TRUE(l->isFinished());
    EXPECT_EQ(l->getPlayerNextMatch(), nullptr);
    EXPECT_EQ(l->getCurrentRound(), nullptr);
    l->nextRound();
    EXPECT_EQ(l->currentRound, 3);
    // A result after the last round changes nothing and is reported.
    auto before = pf::json::writeIndentedWithRefs(*l);
    // Comparing the whole serialised season catches a change in any stored field, not just the
    // score.
    l->onPlayerMatchOver(5, 0);
    EXPECT_EQ(pf::json::writeIndentedWithRefs(*l), before);
    EXPECT_EQ(errorsContaining("already over"), 1);
}

TEST_F(CompetitionTest, TableOrdersByPointsThenWinsThenGoalDifference) {
    // A bare season with hand-made standings. Teams 1, 2 and 3 all have 12 points: 1 has fewer
    // wins and ranks below the others despite its +20, then +5 puts 3 ahead of 2 with +1. Team 5
    // scored the most goals and is still last.
    League l;
    // 12 points each: four wins rank above three wins and three draws whatever the goals.
    l.teams = {standing(1, 3, 3, 0, 20, 0), standing(2, 4, 0, 1, 5, 4), standing(3, 4, 0, 1, 9, 4),
               standing(4, 5, 0, 0, 5, 0), standing(5, 0, 0, 5, 30, 40)};
    l.teams[0]->playerTeam = true;
    EXPECT_EQ(ids(l.getSortedList()), (std::vector<int>{4, 3, 2, 1, 5}));
    EXPECT_EQ(ids(l.teams), (std::vector<int>{1, 2, 3, 4, 5}));  // its own list keeps its order
    EXPECT_EQ(l.getPlayerRank(), 4);
    EXPECT_EQ(l.getPlayerPoint(), 12);
    l.teams[0]->playerTeam = false;
    // Ranks count from 1, so 0 means that no team is marked as the player's.
    EXPECT_EQ(l.getPlayerRank(), 0);
    EXPECT_EQ(l.getPlayerPoint(), 0);
}

TEST_F(CompetitionTest, DeletingASeason) {
    catalogue(teamRows(1, 4, "FOUR"), leagueRow(7, "FOUR"));
    // Without a current league, -1 touches nothing, not even the key.
    pf::PlayerPrefs::SetInt("league-started", 1);
    League::deleteInstance(-1);
    EXPECT_TRUE(pf::PlayerPrefs::HasKey("league-started"));

    auto& c = DataImportManager::Instance();
    League::Create(c.getLeagueById(7), c.getTeamById(1), 7, 1, 3);
    League::Create(c.getLeagueById(7), c.getTeamById(2), 7, 2, 1);
    // Only the file of slot 3 is removed, yet the instance and the key go although slot 1 was
    // current. The season in slot 1 remains on disk.
    League::deleteInstance(3);  // another slot than the current one: the current is cleared too
    EXPECT_FALSE(League::hasInstance());
    EXPECT_FALSE(std::filesystem::exists(dataFile("league-3.json")));
    EXPECT_TRUE(std::filesystem::exists(dataFile("league-1.json")));
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("league-started"));
    // -1 needs a current league to find its slot, so slot 1 has to be loaded again first.
    ASSERT_NE(League::LoadData(1), nullptr);
    League::deleteInstance(-1);
    EXPECT_FALSE(std::filesystem::exists(dataFile("league-1.json")));
}
