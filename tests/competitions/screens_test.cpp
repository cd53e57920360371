// The league and cup screens driven in process: slots, setup, table, next match, bracket.
#include <nlohmann/json.hpp>

#include "catalogue/difficulty_levels.h"
#include "competitions/screens/fixtures.h"
#include "competitions/screens/league_table.h"
#include "competitions/screens/next_match.h"
#include "competitions/screens/save_slots.h"
#include "competitions/screens/screen_states.h"
#include "competitions/screens/setup_screens.h"
#include "competitions/user_profile.h"
#include "platform/automation/object_lookup.h"
#include "screens_fixture.h"
#include "store/coin_manager.h"

using pf::PlayerPrefs;

namespace {
// Id of the k-th team of a league, in the order the catalogue lists them. There is no bounds
// check, so k has to stay below the number of teams in that league.
int teamOf(DataImportManager& c, int leagueId, int k = 0) { return c.getTeamsForLeague(leagueId)[size_t(k)]->teamId; }
}  // namespace

// A knockout label comes from total - round, where total is the index of the final and the group
// rounds are included in both. With total 5 and three group rounds, round 3 is two away and gives
// QUARTER_FINALS, round 4 is one away and gives SEMI_FINALS, and round 5 gives FINAL. A distance
// of 3 means the round of 16 and a distance of 4 the round of 32; any other distance, such as 9 -
// 3 = 6, falls back to FINAL.
TEST(FixtureLabels, NameCupRoundsByTheirDistanceToTheFinal) {
    struct Case {
        bool league;
        int round, total, groups;
        const char* key;
        // Used with the ROUND key: the round counted from one for leagues and group stages, or 32
        // for the round of 32. The other keys expect 0.
        int number;
    };
    const Case cases[] = {
        {true, 0, 9, 0, "ROUND", 1},           {true, 18, 9, 0, "ROUND", 19},  // leagues count, whatever the total
        {false, 2, 5, 3, "ROUND", 3},          // third group round
        {false, 0, 4, 0, "ROUND", 32},         {false, 1, 4, 0, "ROUND_16", 0},
        {false, 3, 5, 3, "QUARTER_FINALS", 0}, {false, 4, 5, 3, "SEMI_FINALS", 0},
        {false, 5, 5, 3, "FINAL", 0},          {false, 3, 9, 3, "FINAL", 0},  // any other distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.round << "/" << c.total << " groups " << c.groups);
        RoundLabel l = fixtureRoundLabel(c.league, c.round, c.total, c.groups);
        EXPECT_EQ(l.key, c.key);
        EXPECT_EQ(l.number, c.number);
    }
}

// League saves go to slots 0 and 3 and a cup save to slot 1, so that neither popup could pass by
// showing the files of the other kind. The last part follows the slot number from the tapped row
// to the setup screen.
TEST_F(ScreenTest, SlotPopupListsTheSavedCompetitionsOfItsKind) {
    auto& c = shipped();
    // The last argument is the slot, which also names the save file: slot 3 is stored as
    // league-3.json.
    League::Create(c.getLeagueById(6), c.getTeamById(teamOf(c, 6)), 6, teamOf(c, 6), 0);
    League::Create(c.getLeagueById(7), c.getTeamById(teamOf(c, 7, 2)), 7, teamOf(c, 7, 2), 3);
    Cup::Create(c.getCupById(2), teamOf(c, 6), 1, false);
    ASSERT_EQ(run("scene Empty\n"), "");

    openLeagueSlots();
    auto slots = slotsState();
    EXPECT_EQ(slots["kind"], "league");
    EXPECT_TRUE(MenuController::savePanelOpen);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool filled = i == 0 || i == 3;
        EXPECT_EQ(slots["rows"][i]["filled"], filled);
        // A row offers add or delete but not both, so each lookup has to come back null exactly
        // when the other finds its button.
        EXPECT_EQ(pf::automation::findObject("SaveSlot-" + std::to_string(i) + "/add", false) != nullptr, !filled);
        EXPECT_EQ(pf::automation::findObject("SaveSlot-" + std::to_string(i) + "/delete", false) != nullptr, filled);
    }
    EXPECT_EQ(slots["rows"][3]["competitionId"], 7);
    EXPECT_EQ(slots["rows"][3]["teamId"], teamOf(c, 7, 2));
    EXPECT_EQ(slots["rows"][3]["name"], c.getLeagueById(7)->getName(true) + " - " + c.getTeamById(teamOf(c, 7, 2))->getName(true));
    EXPECT_EQ(slots["rows"][1]["name"], "-");

    openCupSlots();
    slots = slotsState();
    EXPECT_EQ(slots["kind"], "cup");
    // Only slot 1 is filled here. Slots 0 and 3 hold league saves and must look free in the cup
    // popup.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(slots["rows"][i]["filled"], i == 1) << i;

    // An empty row and its add button both start a new competition in that slot.
    for (const char* target : {"SaveSlot-4", "SaveSlot-5/add"}) {
        SCOPED_TRACE(target);
        // Cleared on each pass, so that a slot number left by the pass before cannot satisfy the
        // check below.
        PlayerPrefs::DeleteKey("cup-index");
        ASSERT_EQ(run("scene Empty\n"), "");
        openCupSlots();
        ASSERT_EQ(run(std::string("tap ") + target + "\nwait 0.2\nexpect scene CupConfig-sc\n"), "");
        // "SaveSlot-" is nine characters long, so target[9] is the slot digit: '4' for the row and
        // '5' for the add button.
        EXPECT_EQ(PlayerPrefs::GetInt("cup-index", -1), target[9] - '0');
        EXPECT_FALSE(MenuController::savePanelOpen);
    }
}

// One confirmation popup serves both leagues and cups, so it must not keep an earlier request. The
// cup delete in slot 2 is opened and closed first, then the league delete of the same slot is
// confirmed; a remembered cup request would remove cup-2.json instead.
TEST_F(ScreenTest, DeleteConfirmationDeletesOnlyWhatItWasLastOpenedFor) {
    auto& c = shipped();
    auto current = League::Create(c.getLeagueById(6), c.getTeamById(teamOf(c, 6)), 6, teamOf(c, 6), 4);
    League::Create(c.getLeagueById(6), c.getTeamById(teamOf(c, 6)), 6, teamOf(c, 6), 2);
    Cup::Create(c.getCupById(2), teamOf(c, 6), 2, false);
    // Slot 4 is made the current season, so that deleting slot 2 is a delete of some other season
    // than the one in memory.
    League::setInstance(current);
    ASSERT_EQ(run("scene Empty\n"), "");
    openCupSlots();
    ASSERT_EQ(run("tap SaveSlot-2/delete\nexpect active CompetitionDelete\nexpect active CompetitionDelete/cupQuestion\n"
                  "tap CompetitionDelete/closeButton\nexpect inactive CompetitionDelete\n"), "");
    openLeagueSlots();
    ASSERT_EQ(run("tap SaveSlot-2/delete\nexpect active CompetitionDelete/leagueQuestion\n"
                  "tap CompetitionDelete/delete\nexpect inactive CompetitionDelete\n"), "");
    EXPECT_FALSE(std::filesystem::exists(dataFile("league-2.json")));
    EXPECT_TRUE(std::filesystem::exists(dataFile("league-4.json")));
    EXPECT_TRUE(std::filesystem::exists(dataFile("cup-2.json")));
    // The popup has not been reopened since the delete, so this also checks that its rows were
    // refreshed in place.
    auto slots = slotsState();
    EXPECT_EQ(slots["kind"], "league");
    EXPECT_EQ(slots["rows"][2]["filled"], false);
    EXPECT_EQ(slots["rows"][4]["filled"], true);
    // Deleting a saved season drops the current one from memory, whichever it was.
    EXPECT_FALSE(League::hasInstance());
}

TEST_F(ScreenTest, CupTilesLandInTheGridOfTheirId) {
    using Grid = CupConfigSelectorController::Grid;
    // The pairs 5/6 and 9999/10000 stand on either side of a limit between two grids. For Custom
    // only the one id 100000 is tested, so its lower limit is not fixed here.
    const std::pair<int, Grid> cases[] = {{5, Grid::ClubContinental}, {6, Grid::National}, {9999, Grid::National},
                                          {10000, Grid::ClubNational}, {100000, Grid::Custom}, {1, Grid::ClubContinental}};
    for (auto [id, grid] : cases) EXPECT_EQ(CupConfigSelectorController::gridFor(id), grid) << id;

    auto& c = shipped();
    ASSERT_EQ(run("scene CupConfig-sc\n"), "");
    auto* selector = pf::GameObject::Find("CupConfigSelectorController")->GetComponent<CupConfigSelectorController>();
    // Counts the tiles over all four grids. The check inside the loop finds a tile in the wrong
    // grid, but only the total can reveal a cup that has no tile at all.
    size_t shown = 0;
    for (Grid g : {Grid::ClubContinental, Grid::National, Grid::ClubNational, Grid::Custom})
        for (CupSelectionController* tile : selector->tiles(g)) {
            EXPECT_EQ(CupConfigSelectorController::gridFor(tile->cupId), g) << tile->cupId;
            ++shown;
        }
    EXPECT_EQ(shown, c.cups.size());
    // A tile opens the club panel for its cup; the switch shows for cup 10 only.
    ASSERT_EQ(run("tap Cup-10\nexpect active ConfigLeagueCup\nexpect inactive cupPanel\nexpect active wcToggle\n"
                  "tap Btn-Back-Cup\nexpect active cupPanel\nexpect inactive ConfigLeagueCup\ntap Cup-2\n"
                  "expect inactive wcToggle\n"), "");
}

// Both cups go through the same panel, and the preference random-wc has to change for cup 10
// alone.
TEST_F(ScreenTest, StartingACupWritesTheRandomDrawOnlyForCupTen) {
    shipped();
    for (int cupId : {10, 2}) {
        SCOPED_TRACE(cupId);
        // 7 is a marker that can be told from a written value: after cup 10 it has to be replaced
        // by 0, after cup 2 it must still be there.
        PlayerPrefs::SetInt("random-wc", 7);
        ASSERT_EQ(run("scene CupConfig-sc\ntap Cup-" + std::to_string(cupId) + "\nwait 0.1\n"), "");
        auto* panel = pf::GameObject::Find("ConfigLeagueCup")->GetComponent<ConfigLeagueCup>();
        // Called directly instead of through a tap, so no frame runs before the checks and the
        // panel can still be read after the start.
        panel->startCup();
        EXPECT_EQ(PlayerPrefs::GetInt("cup-id", 0), cupId);
        EXPECT_EQ(PlayerPrefs::GetInt("random-wc", -1), cupId == 10 ? 0 : 7);
        EXPECT_EQ(PlayerPrefs::GetInt("team-id", 0), panel->teamId);
        // Without this the comparison above could pass with both sides at 0, the default for a
        // missing key.
        EXPECT_NE(panel->teamId, 0);
    }
}

TEST_F(ScreenTest, LeagueSetupOffersLeaguesWithMoreThanOneTeamAndStartsThePickedTeam) {
    // League 1 gets four teams and league 2 a single one, which leaves nobody to play against, so
    // only league 1 may be offered.
    catalogue(teamRows(1, 4, "AAA") + teamRow(9, 70, "SOLO"), leagueRow(1, "AAA") + leagueRow(2, "SOLO"));
    PlayerPrefs::SetInt("league-index", 0);
    ASSERT_EQ(run("scene LeagueConfig-sc\nwait 0.1\ntap p1-TBR\nwait 0.3\n"), "");
    auto* screen = pf::GameObject::Find("ConfigLeagueController")->GetComponent<ConfigLeagueController>();
    ASSERT_EQ(screen->leagueList.size(), 1u);
    EXPECT_EQ(screen->leagueList[0]->leagueId, 1);
    // The browsed team is the one started.
    const int browsed = screen->browsedTeams()[size_t(screen->p1TeamCounter)]->teamId;
    // The browsed id was copied before this tap, because the tap replaces the scene that owns the
    // screen. The pointer must not be used from here on.
    ASSERT_EQ(run("tap Btn-Start\nwait 0.1\nexpect scene LeagueTable-sc\n"), "");
    EXPECT_EQ(League::getInstance()->playerId, browsed);
    EXPECT_EQ(League::getInstance()->index, 0);
    // The started team is also stored as the favourite.
    EXPECT_EQ(PlayerPrefs::GetInt("favTeamA-2", 0), browsed);
}

// The season is paid when its table is opened after the last round. The test plays one season with
// a single win and one with three, then opens the table again to see that neither coins nor
// statistics grow a second time.
TEST_F(ScreenTest, SeasonEndPaysThePlayersWinsOnceWhetherOrNotChampion) {
    // Four teams, three rounds; the player's results are set, the others' simulated.
    catalogue(teamRows(1, 4, "AAA"), leagueRow(1, "AAA"));
    for (int wins : {1, 3}) {
        SCOPED_TRACE(wins);
        // Reset for each pass, so that the balance afterwards is the prize alone.
        CoinManager::SetCoin(0);
        auto& c = DataImportManager::Instance();
        auto league = League::Create(c.getLeagueById(1), c.getTeamById(2), 1, 2, 5);
        // The first rounds are won 1-0 and the rest lost 0-2. With wins = 1 the results are 1-0,
        // 0-2, 0-2, which makes three points; with wins = 3 they make nine.
        for (int r = 0; r < 3; ++r) league->onPlayerMatchOver(r < wins ? 1 : 0, r < wins ? 0 : 2);
        // The profile keeps its totals from one pass to the next, so the checks compare against
        // the values before the table opens instead of fixed numbers.
        const int seasonsBefore = UserProfile::getInstance().userStats.leagueStats.leaguePlayed;
        const int titlesBefore = UserProfile::getInstance().userStats.leagueStats.leagueWon;
        ASSERT_EQ(run("scene LeagueTable-sc\n"), "");
        auto* screen = pf::GameObject::Find("LigueController")->GetComponent<LigueController>();
        ASSERT_TRUE(screen->seasonEnded());
        EXPECT_EQ(CoinManager::GetCoin(), wins);
        EXPECT_EQ(screen->championsPanelController->prize, wins);
        const bool champion = screen->championsPanelController->champion->playerTeam;
        // With one win the player has three points, and so does each of the two teams that beat
        // them. Those two also meet each other: a win lifts one of them to at least six and a draw
        // lifts both to at least four, so somebody is always above the player, however the
        // simulated matches end.
        EXPECT_EQ(champion, wins == 3);  // three wins top a four-team table, one never does
        EXPECT_EQ(UserProfile::getInstance().userStats.leagueStats.leaguePlayed, seasonsBefore + 1);
        EXPECT_EQ(UserProfile::getInstance().userStats.leagueStats.leagueWon, titlesBefore + (champion ? 1 : 0));
        ASSERT_EQ(run("expect active championsPanel\nexpect text coin " + std::to_string(wins) +
                      "\nexpect state table /rows/0/badge trophy\nexpect state table /rows/3/badge null\n"), "");
        // The slot is free and the season gone; the finished season's start leads to the menu.
        EXPECT_FALSE(std::filesystem::exists(dataFile("league-5.json")));
        EXPECT_FALSE(League::hasInstance());
        // The champion panel is closed first, then the start button is tapped.
        ASSERT_EQ(run("tap closeButton\ntap startButton\nwait 0.1\nexpect scene Menu-sc\n"), "");
        // Opening the screen again pays nothing more.
        ASSERT_EQ(run("scene LeagueTable-sc\n"), "");
        EXPECT_EQ(CoinManager::GetCoin(), wins);
        EXPECT_EQ(UserProfile::getInstance().userStats.leagueStats.leaguePlayed, seasonsBefore + 1);
    }
}

// Six teams meet once each in five rounds, numbered 0 to 4. The table therefore opens on round 4,
// next has to stop there instead of wrapping or running past the end, and prev still goes back to
// 3.
TEST_F(ScreenTest, FinishedSeasonOpensOnItsLastRoundWhereNextDoesNothing) {
    catalogue(teamRows(1, 6, "AAA"), leagueRow(1, "AAA"));
    auto& c = DataImportManager::Instance();
    auto league = League::Create(c.getLeagueById(1), c.getTeamById(1), 1, 1, 0);
    while (!league->isFinished()) league->onPlayerMatchOver(0, 0);
    ASSERT_EQ(run("scene LeagueTable-sc\ntap closeButton\nexpect state fixtures /round 4\ntap nextRound\nexpect state fixtures /round 4\n"
                  "tap prevRound\nexpect state fixtures /round 3\n"), "");
}

TEST_F(ScreenTest, LaunchKeysOfALeagueMatch) {
    auto& c = shipped();
    const int player = teamOf(c, 6, 3);
    auto league = League::Create(c.getLeagueById(6), c.getTeamById(player), 6, player, 0);
    PlayerPrefs::SetInt("draw-allowed", 1);
    PlayerPrefs::DeleteKey("draw-allowed");
    PlayerPrefs::SetInt("favField", 99);  // beyond the pitches: the first one
    PlayerPrefs::SetInt("favFormationA", 1);
    PlayerPrefs::SetInt("favMode", 1);
    ASSERT_EQ(run("scene LeagueTable-sc\ntap startButton\nwait 0.1\nexpect scene NextMatch-sc\n"), "");
    const std::pair<const char*, int> table[] = {{"league-id", 6}, {"league-id-2", 6}, {"team-id", player},
                                                 {"team-id-2", league->getPlayerNextMatch()->getOpponenentId()},
                                                 {"is-league", 1}, {"is-cup", 0}, {"GameMode", 0}};
    for (auto [key, value] : table) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("draw-allowed"));

    ASSERT_EQ(run("frames 2\ntap difficultyBtnLeft\nwait 0.3\ntap Btn-Start\nwait 0.1\nexpect scene Game-v3-sc\n"), "");
    // One level weaker than Normal, where new players start.
    const std::pair<const char*, int> launch[] = {
        {"PlayerFormation", 1}, {"Player2Formation", 4}, {"OpponentFormation", 2}, {"IsCrazyMode", 1},
        {"GameField", 0},       {"league-id", 6},       {"team-id", player},      {"league-id-2", 6},
        {"GameMode", 0},        {"difficulty", difficulty::kEasy}, {"favField", 0},     {"favMode", 1}};
    for (auto [key, value] : launch) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
}

// The same cup is launched twice, once in its group stage and once in its first knockout round,
// because only the second may forbid a draw.
TEST_F(ScreenTest, LaunchKeysOfACupKnockoutMatch) {
    auto& c = shipped();
    const int player = teamOf(c, 6);
    auto cup = Cup::Create(c.getCupById(2), player, 0, false);
    ASSERT_NE(cup, nullptr);
    // A group match leaves draws to the match's default.
    ASSERT_EQ(run("scene CupTable-sc\ntap startButton\nwait 0.1\nexpect scene NextMatch-sc\nexpect absent draw-allowed\n"), "");
    while (cup->currentRound < cup->nbOfRoundGroup && cup->isPlayerQualified()) cup->onPlayerMatchOver(3, 0);
    // A precondition for the rest: if the player had gone out in the groups there would be no
    // match to launch, and the opponent lookup below would use a null pointer.
    ASSERT_TRUE(cup->getPlayerNextMatch());
    // The rounds were played on the cup object while another scene was open, so the table is
    // loaded again to pick up the new round. The knockout match needs a winner, hence draw-allowed
    // 0.
    ASSERT_EQ(run("scene CupTable-sc\ntap startButton\nwait 0.1\nexpect scene NextMatch-sc\nexpect pref draw-allowed 0\n"
                  "expect pref is-cup 1\nexpect pref is-league 0\nexpect pref cup-id 2\nframes 2\n"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("team-id-2", 0), cup->getPlayerNextMatch()->getOpponenentId());
    auto* next = pf::GameObject::Find("LeagueNextMatchController")->GetComponent<LeagueNextMatchController>();
    EXPECT_TRUE(next->hasBadge());
    // The badge step takes the cup's id, which the start then writes as the league.
    ASSERT_EQ(run("tap Btn-Start\nwait 0.1\nexpect pref league-id 2\nexpect pref team-id " + std::to_string(player) + "\n"), "");
}

// Each case is opened twice: right after the draw, to see which view comes first, and again at the
// final, when all the columns the cup has must be filled.
TEST_F(ScreenTest, BracketColumnsFollowTheCupsSizeAndGroups) {
    auto& c = shipped();
    struct Case {
        int size;
        bool groups;
        bool r16, qf;
    };
    // A group stage takes the place of the first knockout round. Sixteen teams with groups go on
    // to the quarter-finals, so there is no round of 16 column; sixteen without groups start in
    // it. Eight with groups go straight to the semi-finals, and thirty-two with groups enter at
    // the round of 16.
    const Case cases[] = {{8, true, false, false}, {8, false, false, true},  {16, true, false, true},
                          {16, false, true, true}, {32, true, true, true},   {32, false, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.size << (k.groups ? " with groups" : " without"));
        // Size and format of cup 1 are set before Create, which draws the groups and fixtures.
        store->cupSizes[1] = k.size;
        store->cupGroups[1] = k.groups;
        auto cup = Cup::Create(c.getCupById(1), c.cups.empty() ? 1 : c.getCupTeams(1)[0]->teamId, 0, true);
        ASSERT_NE(cup, nullptr);
        // Passing through the Empty scene makes the table build its view anew for the cup just
        // created instead of keeping the one from the case before.
        ASSERT_EQ(run("scene Empty\nscene CupTable-sc\n"), "");
        // The match view until the knockouts start (a 32-team cup without groups opens with its
        // round of 32 there too).
        EXPECT_EQ(bracketState()["shown"], !k.groups && k.size != 32);
        while (!cup->cupFinished) cup->onPlayerMatchOver(2, 0);
        // Reopened at the final: every column of the cup is filled, fixture k in slot k.
        Cup::setInstance(cup);
        // totalRounds is the index of the final, not a count: the final is rounds[totalRounds] and
        // the semi-finals are one entry before it.
        cup->currentRound = cup->totalRounds;
        ASSERT_EQ(run("scene Empty\nscene CupTable-sc\n"), "");
        auto b = bracketState();
        EXPECT_EQ(b["shown"], true);
        EXPECT_EQ(b["stage"], "Finals");
        EXPECT_EQ(b["hasRoundOf16"], k.r16);
        EXPECT_EQ(b["hasQuarterFinals"], k.qf);
        // Columns hold fixtures, not teams, so the round of 16 has eight entries and the
        // quarter-finals four. A column the cup does not have must be empty.
        EXPECT_EQ(b["columns"]["R16"].size(), k.r16 ? 8u : 0u);
        EXPECT_EQ(b["columns"]["QF"].size(), k.qf ? 4u : 0u);
        EXPECT_EQ(b["columns"]["SF"].size(), 2u);
        // This one is an ASSERT because the lines below index the first entry.
        ASSERT_EQ(b["columns"]["Final"].size(), 1u);
        const auto& final = cup->rounds[size_t(cup->totalRounds)].roundMatches[0];
        EXPECT_EQ(b["columns"]["Final"][0]["teamA"], final->teamA->teamId);
        EXPECT_EQ(b["champion"], final->getWinner()->teamId);
        // Looks at the second semi-final on purpose: the first slot alone would not show whether
        // the fixtures keep their order.
        EXPECT_EQ(b["columns"]["SF"][1]["teamB"], cup->rounds[size_t(cup->totalRounds - 1)].roundMatches[1]->teamB->teamId);
    }
}

TEST_F(ScreenTest, BracketAtTheSemiFinalsShowsUnplayedScoresAsDashes) {
    auto& c = shipped();
    auto cup = Cup::Create(c.getCupById(2), c.getCupTeams(2)[0]->teamId, 0, false);
    while (cup->currentRound < cup->totalRounds - 1) cup->onPlayerMatchOver(2, 0);
    // The loop stops with the semi-finals drawn but not played, so their scores have no value yet
    // and must read as a dash, not as 0. The two view buttons then have to switch between the
    // match view and the bracket.
    ASSERT_EQ(run("scene CupTable-sc\nexpect active knockoutPhasePanel\nexpect inactive matchViewPanel\n"
                  "expect state bracket /stage SemiFinals\nexpect inactive roundOf16th\nexpect active quarterFinals\n"
                  "expect text SF-0/scoreA -\nexpect text SF-1/scoreB -\ntap showMatchview\nexpect active matchViewPanel\n"
                  "tap showKnockout\nexpect active knockoutPhasePanel\n"), "");
}

TEST_F(ScreenTest, GroupTablesOpenOnThePlayersGroupAndWrap) {
    auto& c = shipped();
    auto cup = Cup::Create(c.getCupById(2), c.getCupTeams(2)[0]->teamId, 0, false);
    // The draw decides the player's group, so it is looked up through the playerTeam flag instead
    // of being assumed.
    int playerGroup = 0;
    for (size_t g = 0; g < cup->groups.size(); ++g)
        for (auto& t : cup->groups[g])
            if (t->playerTeam) playerGroup = int(g);
    ASSERT_EQ(run("scene CupTable-sc\nexpect state table /group " + std::to_string(playerGroup) + "\n"), "");
    auto rows = tableState()["rows"];
    bool playerShown = false;
    for (auto& r : rows) playerShown |= r["player"].get<bool>();
    EXPECT_TRUE(playerShown);
    // Going back wraps from group 0 to group 3, the last of four. That can only be checked when
    // the player was drawn into group 0; otherwise the tap merely has to work.
    ASSERT_EQ(run("tap prevGroupButton\n" + std::string(playerGroup == 0 ? "expect state table /group 3\n" : "")), "");
}

// Going out in the group stage ends the cup for the player, and the remaining matches are settled
// without them. Opening the table then shows the champion panel and pays one coin for the one win.
TEST_F(ScreenTest, PlayerOutInTheGroupsSeesTheChampionAtOnceWithTheirWinsAsPrize) {
    auto& c = shipped();
    CoinManager::SetCoin(0);
    auto cup = Cup::Create(c.getCupById(2), c.getCupTeams(2)[0]->teamId, 3, false);
    cup->onPlayerMatchOver(1, 0);
    cup->onPlayerMatchOver(0, 5);
    cup->onPlayerMatchOver(0, 5);
    ASSERT_TRUE(cup->cupFinished || cup->isPlayerQualified());
    // One win and two 0-5 defeats normally mean elimination, but the other results of the group
    // are simulated. If the player still goes through, the case cannot be tested and is skipped
    // instead of failing.
    if (!cup->cupFinished) GTEST_SKIP() << "the player went through on goals";
    std::string logged;
    int remaining = 0;
    // The hook captures two locals by reference, so it must not be called after this test body has
    // returned.
    CompetitionServices::logCupOver = [&](const std::string&, int, const std::string&, int, const std::string& player,
                                          int, int, int rest) {
        logged = player;
        remaining = rest;
    };
    ASSERT_EQ(run("scene CupTable-sc\nexpect active championsPanel\nexpect text coin 1\n"), "");
    EXPECT_EQ(CoinManager::GetCoin(), 1);
    // The expected value is -2: the hook receives the negative difference as it is, not cut off at
    // 0.
    EXPECT_EQ(remaining, 3 - 5);
    EXPECT_FALSE(logged.empty());
    EXPECT_FALSE(std::filesystem::exists(dataFile("cup-3.json")));
}

TEST_F(ScreenTest, OlderCupBrowserWrapsAndOpensTheClubPanel) {
    shipped();
    ASSERT_EQ(run("scene Empty\n"), "");
    auto& go = pf::GameObject::Create("Browser");
    auto& panelObject = pf::GameObject::Create("Panel");
    auto& panel = panelObject.AddComponent<ConfigLeagueCup>();
    // Inactive from the start, so that the check at the end shows the Continue tap switching it
    // on.
    panelObject.SetActive(false);
    auto& browser = go.AddComponent<ConfigCupController>();
    browser.configLeagueCup = &panel;
    browser.browser = &go;
    // One frame lets the components start, after which the browser has its list of cups.
    frames(1);
    const int n = int(browser.cups.size());
    // With a single cup the wrap could not be told from standing still, and cups[1] below would
    // not exist.
    ASSERT_GT(n, 1);
    // The selector starts at 0: one step left wraps to n - 1, the next step right wraps back to 0
    // and another gives 1.
    EXPECT_TRUE(browser.handleTap("c-TBL", nullptr));
    EXPECT_EQ(browser.selector, n - 1);
    browser.handleTap("c-TBR", nullptr);
    browser.handleTap("c-TBR", nullptr);
    EXPECT_EQ(browser.selector, 1);
    // The return value tells whether the browser took the tap, so a foreign name has to give
    // false.
    EXPECT_FALSE(browser.handleTap("elsewhere", nullptr));
    browser.handleTap("Btn-Continue", nullptr);
    EXPECT_EQ(panel.cupId, browser.cups[1]->cupId);
    EXPECT_TRUE(panelObject.activeSelf());
    EXPECT_FALSE(go.activeSelf());
}

// Asking for a new competition stores its slot number before anything is created. After backing
// out that number still points at slot 2, so opening slot 0 has to replace it, or the wrong slot
// would be loaded.
TEST_F(ScreenTest, ReopeningASlotAfterBackingOutOfASetupScreenShowsThatSlot) {
    auto& c = shipped();
    auto saved = League::Create(c.getLeagueById(7), c.getTeamById(teamOf(c, 7)), 7, teamOf(c, 7), 0);
    saved->onPlayerMatchOver(1, 0);
    // The season is dropped from memory, so the popup has to load it from its file.
    League::setInstance(nullptr);
    auto cup = Cup::Create(c.getCupById(2), teamOf(c, 6), 0, false);
    Cup::setInstance(nullptr);
    // New competitions asked for in slot 2, then the setup screens left with their back buttons.
    ASSERT_EQ(run("scene Empty\n"), "");
    openLeagueSlots();
    ASSERT_EQ(run("tap SaveSlot-2/add\nwait 0.2\nexpect scene LeagueConfig-sc\ntap Btn-Back\nwait 0.1\nexpect scene Menu-sc\n"), "");
    openCupSlots();
    ASSERT_EQ(run("tap SaveSlot-2/add\nwait 0.2\nexpect scene CupConfig-sc\ntap backButton\nwait 0.1\nexpect scene Menu-sc\n"), "");
    openLeagueSlots();
    // One match was played before the save, so the season reopens on round index 1; a fresh season
    // would show 0.
    ASSERT_EQ(run("tap SaveSlot-0\nwait 0.2\nexpect scene LeagueTable-sc\nexpect state fixtures /round 1\n"), "");
    EXPECT_EQ(League::getInstance()->leagueId, 7);
    // Backing out of the setup screen must not leave a save behind in the slot that was asked for.
    EXPECT_FALSE(std::filesystem::exists(dataFile("league-2.json")));
    ASSERT_EQ(run("scene Menu-sc\n"), "");
    openCupSlots();
    ASSERT_EQ(run("tap SaveSlot-0\nwait 0.2\nexpect scene CupTable-sc\n"), "");
    EXPECT_EQ(CupController::cup->cupId, 2);
    EXPECT_FALSE(std::filesystem::exists(dataFile("cup-2.json")));
}

TEST_F(ScreenTest, BackKeyOnTheSetupScreensGoesToTheMenu) {
    shipped();
    const std::pair<const char*, const char*> cases[] = {
        {"league setup", "scene LeagueConfig-sc\n"},
        {"cup tiles", "scene CupConfig-sc\nexpect active cupPanel\n"},
        {"cup club panel", "scene CupConfig-sc\ntap Cup-2\nexpect active ConfigLeagueCup\n"},
    };
    for (auto [what, open] : cases) {
        SCOPED_TRACE(what);
        ASSERT_EQ(run(std::string("scene Empty\n") + open + "wait 0.2\nkey escape\nframes 2\nexpect scene Menu-sc\n"), "");
    }
}
