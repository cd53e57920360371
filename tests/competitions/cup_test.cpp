#include "competitions_fixture.h"

#include <set>

namespace {

// 40 teams: 11..30 in league 6 (strength rising with the id), 31..50 in league 7; cups 1
// (return legs), 2 (single legs) and 10 draw on league 6.
std::string cupTeams() { return CompetitionTest::teamRows(11, 20, "LA") + CompetitionTest::teamRows(31, 20, "LB"); }
const char* kCups =
    "1,Two Legs,ك,s,f,p,c1,C1,32,true\n"
    "2,One Leg,ك,s,f,p,c2,C2,32,false\n"
    "10,Nations,ك,s,f,p,c10,C10,32,true\n";

std::vector<int> sortedIds(const std::vector<std::shared_ptr<Team>>& teams) {
    std::vector<int> out;
    for (const auto& t : teams) out.push_back(t->teamId);
    std::sort(out.begin(), out.end());
    return out;
}

// The player's result, from their side: they win every match 2-0.
void playerWinsEverything(Cup& cup) {
    while (!cup.cupFinished) {
        ASSERT_NE(cup.getPlayerNextMatch(), nullptr) << "round " << cup.currentRound;
        cup.recordPlayerMatch(2, 0);
    }
}

}  // namespace

TEST_F(CompetitionTest, CupRoundCountsStagesAndAWinningRun) {
    catalogue(cupTeams(), leagueRow(6, "LA", "C1-C2-C10") + leagueRow(7, "LB", "C1-C2-C10"), kCups);
    struct Case {
        int cupId, size;
        bool groups;
        int groupRounds, totalRounds;
    } cases[] = {
        {2, 8, true, 3, 4},   {2, 16, true, 3, 5},  {2, 32, true, 3, 6},  {1, 8, true, 6, 7},
        {1, 16, true, 6, 8},  {1, 32, true, 6, 9},  {1, 8, false, 0, 2},  {1, 16, false, 0, 3},
        {1, 32, false, 0, 4}, {10, 32, true, 3, 6},  // cup 10 plays its groups once whatever it says
    };
    auto& c = DataImportManager::Instance();
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "cup " << k.cupId << " size " << k.size << " groups " << k.groups);
        store->cupSizes[k.cupId] = k.size;
        store->cupGroups[k.cupId] = k.groups;
        auto cup = Cup::Build(c.getCupById(k.cupId), 15, 0, true);
        ASSERT_NE(cup, nullptr);
        EXPECT_EQ(cup->teams.size(), size_t(k.size));
        EXPECT_EQ(cup->nbOfRoundGroup, k.groupRounds);
        EXPECT_EQ(cup->totalRounds, k.totalRounds);
        EXPECT_EQ(cup->groups.size(), k.groups ? size_t(k.size / 4) : 0u);
        if (!k.groups) {
            ASSERT_EQ(cup->rounds.size(), 1u);
            const auto& first = cup->rounds[0].roundMatches;
            ASSERT_EQ(first.size(), size_t(k.size / 2));
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(first[i]->teamA, cup->teams[i]);
                EXPECT_EQ(first[i]->teamB, cup->teams[k.size - 1 - i]);
            }
        }
        for (int r = 3; r < cup->nbOfRoundGroup; ++r) {  // return legs: the first legs reversed
            const auto& leg = cup->rounds[size_t(r)].roundMatches;
            const auto& firstLeg = cup->rounds[size_t(r - 3)].roundMatches;
            ASSERT_EQ(leg.size(), firstLeg.size());
            for (size_t i = 0; i < leg.size(); ++i)
                EXPECT_TRUE(leg[i]->teamA == firstLeg[i]->teamB && leg[i]->teamB == firstLeg[i]->teamA);
        }

        playerWinsEverything(*cup);
        ASSERT_EQ(cup->rounds.size(), size_t(k.totalRounds + 1));
        std::vector<size_t> fixtures, expected;
        for (const auto& r : cup->rounds) fixtures.push_back(r.roundMatches.size());
        for (int r = 0; r < k.groupRounds; ++r) expected.push_back(size_t(k.size / 2));
        for (size_t n = size_t(k.groups ? k.size / 4 : k.size / 2); n >= 1; n /= 2) expected.push_back(n);
        EXPECT_EQ(fixtures, expected);
        EXPECT_EQ(cup->currentRound, k.totalRounds);
        ASSERT_NE(cup->getCupWinner(), nullptr);
        EXPECT_TRUE(cup->getCupWinner()->playerTeam);
        // Group matches count among the wins.
        EXPECT_EQ(cup->getPlayerWins(), cup->playerMatchCount);
        EXPECT_EQ(cup->playerMatchCount, k.totalRounds + 1);
        for (const auto& r : cup->rounds)
            for (const auto& m : r.roundMatches) EXPECT_TRUE(m->finished);
    }
}

TEST_F(CompetitionTest, FixedDrawCupKeepsItsDefaultOrderAndPlaysGroupsInTurn) {
    catalogue(cupTeams(), leagueRow(6, "LA", "C10") + leagueRow(7, "LB"), kCups);
    std::vector<std::int32_t> seeded;
    for (int i = 50; i >= 19; --i) seeded.push_back(i);
    store->cupTeams[10] = seeded;
    auto cup = Cup::Build(DataImportManager::Instance().getCupById(10), 50, 0, false);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(ids(cup->teams), std::vector<int>(seeded.begin(), seeded.end()));
    EXPECT_EQ(ids(cup->groups[0]), (std::vector<int>{50, 49, 48, 47}));
    EXPECT_TRUE(cup->teams[0]->playerTeam);
    ASSERT_EQ(cup->rounds.size(), 3u);
    auto pair = [](const std::shared_ptr<MatchModel>& m) { return std::pair(m->teamA->teamId, m->teamB->teamId); };
    using P = std::pair<int, int>;
    // Group after group in each round: g0-g3, g1-g2 / g1-g3, g2-g0 / g2-g3, g0-g1.
    EXPECT_EQ(pair(cup->rounds[0].roundMatches[0]), P(50, 47));
    EXPECT_EQ(pair(cup->rounds[0].roundMatches[1]), P(49, 48));
    EXPECT_EQ(pair(cup->rounds[0].roundMatches[2]), P(46, 43));
    EXPECT_EQ(pair(cup->rounds[1].roundMatches[0]), P(49, 47));
    EXPECT_EQ(pair(cup->rounds[1].roundMatches[1]), P(48, 50));
    EXPECT_EQ(pair(cup->rounds[2].roundMatches[0]), P(48, 47));
    EXPECT_EQ(pair(cup->rounds[2].roundMatches[1]), P(50, 49));
    // With the random draw asked for, the order changes.
    auto drawn = Cup::Build(DataImportManager::Instance().getCupById(10), 50, 0, true);
    EXPECT_NE(ids(drawn->teams), ids(cup->teams));
    EXPECT_EQ(sortedIds(drawn->teams), sortedIds(cup->teams));
}

TEST_F(CompetitionTest, GroupsOrderByPointsThenGoalsAndPairWinnersWithTheOtherEndsRunnersUp) {
    catalogue(cupTeams(), leagueRow(6, "LA", "C2") + leagueRow(7, "LB"), kCups);
    store->cupSizes[2] = 16;
    auto cup = Cup::Build(DataImportManager::Instance().getCupById(2), 11, 0, true);
    ASSERT_EQ(cup->groups.size(), 4u);
    // Give each group a known table; the points are level in pairs so goals scored decide,
    // whatever the goal difference says.
    for (auto& g : cup->groups) {
        auto set = [](Team& t, int win, int scored, int conceded) {
            t.win = win;
            t.goalScored = scored;
            t.goalCon = conceded;
        };
        set(*g[0], 1, 2, 9);  // 3 points, 2 scored
        set(*g[1], 2, 3, 0);  // 6 points
        set(*g[2], 1, 5, 9);  // 3 points, 5 scored: ahead of g[0] despite the worse difference
        set(*g[3], 0, 8, 0);
    }
    std::vector<std::vector<int>> expectedGroups;
    for (const auto& g : cup->groups) expectedGroups.push_back({g[1]->teamId, g[2]->teamId, g[0]->teamId, g[3]->teamId});
    for (auto& m : cup->rounds[2].roundMatches) m->finished = true;  // the last group round, played
    cup->currentRound = 2;
    cup->simulateRound();
    for (size_t g = 0; g < 4; ++g) EXPECT_EQ(ids(cup->groups[g]), expectedGroups[g]) << g;

    ASSERT_EQ(cup->rounds.size(), 4u);
    auto winner = [&](int g) { return expectedGroups[size_t(g)][0]; };
    auto second = [&](int g) { return expectedGroups[size_t(g)][1]; };
    std::vector<std::pair<int, int>> quarterFinals;
    for (const auto& m : cup->rounds[3].roundMatches) quarterFinals.emplace_back(m->teamA->teamId, m->teamB->teamId);
    EXPECT_EQ(quarterFinals, (std::vector<std::pair<int, int>>{
                                 {winner(0), second(3)}, {second(0), winner(3)}, {winner(1), second(2)}, {second(1), winner(2)}}));
    // A second call neither plays the round again nor draws the next stage twice.
    cup->simulateRound();
    EXPECT_EQ(cup->rounds.size(), 4u);
}

TEST_F(CompetitionTest, PlayerOutInTheQuarterFinalsFinishesTheCupAtOnce) {
    catalogue(cupTeams(), leagueRow(6, "LA", "C2") + leagueRow(7, "LB"), kCups);
    store->cupSizes[2] = 16;
    auto& c = DataImportManager::Instance();
    auto cup = Cup::Create(c.getCupById(2), 12, 4, true);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(Cup::getInstance(), cup);
    EXPECT_EQ(pf::PlayerPrefs::GetInt("cup-started"), 1);
    for (int r = 0; r < 3; ++r) cup->onPlayerMatchOver(1, 0);  // nine points top any group
    ASSERT_EQ(cup->currentRound, 3);
    ASSERT_NE(cup->getPlayerNextMatch(), nullptr);
    EXPECT_EQ(cup->rounds[3].roundMatches.size(), 4u);

    // A level knockout result is refused and changes nothing.
    auto before = pf::json::writeIndentedWithRefs(*cup);
    EXPECT_THROW(cup->onPlayerMatchOver(1, 1), std::invalid_argument);
    EXPECT_EQ(pf::json::writeIndentedWithRefs(*cup), before);

    cup->onPlayerMatchOver(0, 2);
    EXPECT_TRUE(cup->cupFinished);
    EXPECT_EQ(cup->currentRound, cup->totalRounds);
    ASSERT_EQ(cup->rounds.size(), 6u);
    EXPECT_EQ(cup->rounds[4].roundMatches.size(), 2u);
    EXPECT_EQ(cup->rounds[5].roundMatches.size(), 1u);
    for (const auto& r : cup->rounds)
        for (const auto& m : r.roundMatches) EXPECT_TRUE(m->finished);
    ASSERT_NE(cup->getCupWinner(), nullptr);
    EXPECT_FALSE(cup->getCupWinner()->playerTeam);
    EXPECT_FALSE(cup->isPlayerQualified());
    EXPECT_EQ(cup->playerMatchCount, 4);
    EXPECT_EQ(cup->getPlayerWins(), 3);
    // Knockout results add goals only.
    auto player = cup->getPlayerTeam();
    EXPECT_EQ(std::tie(player->played, player->win, player->lost, player->goalCon), std::make_tuple(3, 3, 0, 2));
    auto saved = Cup::getSavedCup(4);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->cupFinished);
    // Nothing more to record.
    cup->onPlayerMatchOver(3, 0);
    EXPECT_EQ(errorsContaining("already over"), 1);
}

TEST_F(CompetitionTest, DraftFillsFromTheCupsLeaguesByStrengthThenFromAllTeams) {
    // League 6: 11..20 with strengths 50..95 (rising); league 7: 31..34; team 99 in no league.
    std::string teams;
    for (int i = 0; i < 10; ++i) teams += teamRow(11 + i, 50 + 5 * i, "LA");
    teams += teamRows(31, 4, "LB") + teamRow(99, 10, "NONE");
    catalogue(teams, leagueRow(6, "LA", "C2") + leagueRow(7, "LB") + leagueRow(8, "NONE"), kCups);
    auto& c = DataImportManager::Instance();
    store->cupSizes[2] = 8;
    struct Case {
        std::vector<std::int32_t> seeded, leagues;
        int player;
        std::vector<int> expected;  // sorted
    } cases[] = {
        // Seeded 20 and 31 (20 also plays in league 6, 31 named twice): the strongest
        // others of league 6 fill the rest.
        {{20, 31, 31}, {6}, 31, {14, 15, 16, 17, 18, 19, 20, 31}},
        // The player's team outside the draft takes the last place (the weakest drafted).
        {{20, 31}, {6}, 99, {15, 16, 17, 18, 19, 20, 31, 99}},
        // The leagues hold too few teams: the catalogue's list by name (T11 ... T20, T31 ...)
        // fills the cup, and the player replaces its last.
        {{}, {7}, 31, {11, 12, 13, 14, 15, 16, 17, 31}},
    };
    for (auto& k : cases) {
        store->cupTeams[2] = k.seeded;
        store->cupLeagues[2] = k.leagues;
        auto cup = Cup::Build(c.getCupById(2), k.player, 0, true);
        ASSERT_NE(cup, nullptr);
        EXPECT_EQ(sortedIds(cup->teams), k.expected) << k.player;
        ASSERT_NE(cup->getPlayerTeam(), nullptr);
        EXPECT_EQ(cup->getPlayerTeam()->teamId, k.player);
    }

    // Fewer teams than places in the whole catalogue: no cup, nothing saved.
    store->cupSizes[2] = 32;
    errors.clear();
    EXPECT_EQ(Cup::Create(c.getCupById(2), 11, 0, true), nullptr);
    EXPECT_EQ(errorsContaining("Not enough teams for cup 2"), 1);
    EXPECT_EQ(Cup::getInstance(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dataFile("cup-0.json")));
    // A size outside 8, 16 and 32 is refused the same way.
    store->cupSizes[2] = 12;
    EXPECT_EQ(Cup::Create(c.getCupById(2), 11, 0, true), nullptr);
    EXPECT_EQ(errorsContaining("the size must be 8, 16 or 32"), 1);
}
