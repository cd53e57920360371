/*
 * Checks how the import turns the three tables and the store's created records into linked teams,
 * leagues and cups. Each test writes its tables, adds store entries if it needs them, and then
 * wakes the service, which imports once. After that the tests look at lookups by id, the order of
 * lists, what unknown ids give and the automation states. A league's own cup is found under the
 * league id plus 10000.
 */
#include "catalogue_fixture.h"

#include "catalogue/catalogue_tables.h"
#include "platform/automation/state_registry.h"

using Strings = std::vector<std::string>;

// The cup takes the largest of 8, 16 and 32 that the league can fill: 15 teams give 8, 31 give 16
// and 40 give 32. Seven teams are too few, and leagues 1 and 5 get no cup although they have
// enough teams.
TEST_F(CatalogueTest, LeagueCupSizeFollowsTeamCountAndSkipsNationalLeagues) {
    struct Case {
        int leagueId, teams, cupSize;  // 0: no cup
    } cases[] = {{11, 7, 0}, {12, 8, 8}, {13, 15, 8}, {14, 16, 16}, {15, 31, 16}, {16, 32, 32}, {17, 40, 32},
                 {1, 40, 0}, {5, 16, 0}};
    std::string teams, leagues;
    // Runs on across the leagues so that no team id repeats: league 11 takes 1 to 7 and league 12
    // takes 8 to 15.
    int id = 1;
    for (auto& c : cases) {
        // A short name of its own for each league keeps its teams from joining another one.
        std::string s = "L" + std::to_string(c.leagueId);
        teams += teamRows(id, c.teams, s);
        id += c.teams;
        leagues += std::to_string(c.leagueId) + ",League " + std::to_string(c.leagueId) + ",lg,,دوري," + s + ",,,\n";
    }
    tables(teams, leagues);
    auto& dim = catalogue();
    for (auto& c : cases) {
        auto cup = dim.getCupById(c.leagueId + 10000);
        if (c.cupSize == 0) {
            EXPECT_EQ(cup, nullptr) << c.leagueId;
            continue;
        }
        ASSERT_NE(cup, nullptr) << c.leagueId;
        EXPECT_EQ(cup->size, c.cupSize) << c.leagueId;
        // The size does not limit who belongs to the cup: league 13 has an 8-team cup and all 15
        // teams remain its candidates.
        EXPECT_EQ(dim.getCupTeams(cup->cupId).size(), size_t(c.teams));
    }
    auto cup = dim.getCupById(10012);
    // The names come from the league's own name plus the word for cup in each language. Arabic
    // puts the word first, with a space before it.
    EXPECT_EQ(cup->cupName, "League 12 Cup");
    EXPECT_EQ(cup->arabicName, " كأس دوري");
    EXPECT_EQ(cup->spanishName, "League 12 Copa");
    EXPECT_EQ(cup->frenchName, "League 12 Coupe");
    EXPECT_EQ(cup->portugueseName, "League 12 Taça");
    EXPECT_EQ(cup->iconName, "lg");
    EXPECT_EQ(cup->shortName, "L12");
    EXPECT_FALSE(cup->groupTwoRounds);
    EXPECT_FALSE(cup->groups);
    // The league cup finds its league through the id relation.
    ASSERT_EQ(cup->getLeagues().size(), 1u);
    EXPECT_EQ(cup->getLeagues()[0]->leagueId, 12);
}

TEST_F(CatalogueTest, TeamsJoinLeaguesByTrimmedShortNameAndCupsByExactOne) {
    // The last column is split at each hyphen and the spaces stay, so team 1 belongs to " ESP "
    // and "CCT". Trimming lets it join league 6, while cup 2 asks for exactly "ESP" and misses it.
    tables("1,A,0,50,a,ا, ESP -CCT\n"
           "2,B,0,50,b,ب,ENG--CCT\n"
           "3,C,0,50,c,ج,ESP-ESP\n",
           "6,Liga,l6,, ,ESP,,CCT,ES\n7,Crown,l7,,,ENG,,CCT,GB\n8,Empty,l8,,,NONE,,,\n",
           "1,Trophy,a,s,f,p,i,CCT,2,true\n2,Spaced,a,s,f,p,i,ESP,2,true\n");
    auto& dim = catalogue();
    auto ids = [](const std::vector<std::shared_ptr<TeamObject>>& teams) {
        std::vector<int> out;
        for (auto& t : teams) out.push_back(t->teamId);
        return out;
    };
    EXPECT_EQ(ids(dim.getTeamsForLeague(6)), (std::vector<int>{1, 3, 3}));  // listed twice, added twice
    EXPECT_EQ(ids(dim.getTeamsForLeague(7)), (std::vector<int>{2}));
    EXPECT_EQ(ids(dim.getCupTeams(1)), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(dim.getCupTeams(2)), (std::vector<int>{3}));  // " ESP " does not match exactly
    EXPECT_TRUE(dim.getCupTeams(99).empty());
    // The two hyphens in a row leave an empty entry in the middle, which is kept.
    EXPECT_EQ(dim.teams[1]->leaguesShortName, (Strings{"ENG", "", "CCT"}));
    // A league without teams leaves the catalogue.
    EXPECT_EQ(dim.leagues.size(), 2u);
    // The import may have logged already; clearing leaves just the message of this lookup to
    // count.
    errors.clear();
    EXPECT_TRUE(dim.getTeamsForLeague(8).empty());
    EXPECT_EQ(errorsContaining("League with ID 8 not found."), 1);
}

TEST_F(CatalogueTest, CreatedRecordsComeFirstMostRecentFirstAndEmptyCreatedLeaguesStay) {
    tables(teamRows(1, 2, "ESP"), "6,Liga,l6,,,ESP,,,ES\n");
    auto makeTeam = [](int id, const char* league) {
        auto t = std::make_shared<TeamObject>();
        t->teamId = id;
        t->name = "_New Team";
        t->leaguesShortName = Strings{league};
        return t;
    };
    // The first team joins the created league 100001. The second joins the built-in ESP, which
    // leaves the created league 100002 empty on purpose.
    store->createdTeams = {makeTeam(100001, "CUSTOM_100001"), makeTeam(100002, "ESP")};
    for (int id : {100001, 100002}) {
        auto l = std::make_shared<LeagueObject>();
        l->leagueId = id;
        l->shortName = "CUSTOM_" + std::to_string(id);
        store->createdLeagues.push_back(l);
    }
    auto cup = std::make_shared<Cup32Teams>(100001);
    store->createdCups = {cup};

    auto& dim = catalogue();
    // Two rows from the table and two from the store. The store lists its teams in order of
    // creation, and the catalogue puts them in front in reverse.
    ASSERT_EQ(dim.teams.size(), 4u);
    EXPECT_EQ(dim.teams[0]->teamId, 100002);
    EXPECT_EQ(dim.teams[1]->teamId, 100001);
    EXPECT_EQ(dim.teams[0], store->createdTeams[1]);  // the store's own object, not a copy
    // Created leagues come first, most recent first; 100002 has no team yet and stays for the editor.
    ASSERT_EQ(dim.leagues.size(), 3u);
    EXPECT_EQ(dim.leagues[0]->leagueId, 100002);
    EXPECT_EQ(dim.leagues[1]->leagueId, 100001);
    EXPECT_EQ(dim.leagues[2]->leagueId, 6);
    EXPECT_EQ(dim.cups.front(), cup);
    // A created cup has no short name: no leagues and no seeded teams without store entries.
    EXPECT_TRUE(cup->getLeagues().empty());
    EXPECT_TRUE(cup->getDefaultTeams(false).empty());
}

TEST_F(CatalogueTest, UnknownIdsGivePlaceholdersThatAreNotAdded) {
    // The placeholders show this image, so it has to exist before the lookups below.
    image("Logos/default.png", pf::Color::red());
    tables(teamRows(1, 1, "ESP"), "6,Liga,l6,,,ESP,,,ES\n");
    auto& dim = catalogue();
    auto a = dim.getTeamById(42), b = dim.getTeamById(42);
    // Each lookup builds a new placeholder, so a change made to one is not seen by the next
    // caller.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->teamId, 999999);
    EXPECT_EQ(a->name, "Deleted Team");
    EXPECT_EQ(a->arabicName, "Unknown");
    EXPECT_FALSE(a->teamIcon.has_value());
    ASSERT_NE(a->teamTexture, nullptr);
    EXPECT_EQ(a->teamTexture->name, "default");
    // No logo name: the icon lookup has nothing, the sprite shows the default image already held.
    EXPECT_EQ(a->getTeamIcon(false, nullptr), nullptr);
    auto sprite = a->GetSprite();
    ASSERT_TRUE(sprite.has_value());
    EXPECT_EQ(sprite->texture, a->teamTexture);
    EXPECT_EQ(sprite->pivot.x, 0.5f);

    auto league = dim.getLeagueById(3);
    EXPECT_EQ(league->leagueId, 999999);
    EXPECT_EQ(league->leagueName, "Deleted League");
    EXPECT_EQ(league->arabicName, "Unknown");
    EXPECT_NE(league->leagueTexture, nullptr);
    // Cups have no placeholder: an unknown id gives null, and callers must check for it.
    EXPECT_EQ(dim.getCupById(3), nullptr);
    EXPECT_EQ(dim.teams.size(), 1u);
    EXPECT_EQ(dim.leagues.size(), 1u);
}

TEST_F(CatalogueTest, TeamListIsCutToTheFirstHundredByDisplayName) {
    std::string rows;
    for (int i = 0; i < 120; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%03d", 119 - i);  // the table lists them backwards
        rows += std::to_string(i + 1) + "," + name + ",0,50,x,ع,ESP\n";
    }
    tables(rows, "6,Liga,l6,,,ESP,,,ES\n");
    // The new name lives in the store and the row keeps N119, so the list has to sort by the name
    // shown.
    store->teamNames[1] = "A renamed";  // N119 shows first once renamed
    auto list = catalogue().getTeams();
    // Sorting comes before the cut: the renamed team and N000 to N098 make a hundred. Cutting
    // first would have kept the table's first hundred rows, N119 down to N020.
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list[0]->teamId, 1);
    EXPECT_EQ(list[1]->name, "N000");
    EXPECT_EQ(list[99]->name, "N098");
}

TEST_F(CatalogueTest, LeaguesAreOrderedByTheirOwnNameNotTheShownOne) {
    tables(teamRows(1, 1, "A") + teamRows(2, 1, "B") + teamRows(3, 1, "C"),
           "6,Charlie,i,,,A,,,\n7,Alpha,i,,,B,,,\n8,Bravo,i,,,C,,,\n");
    store->leagueNames[6] = "Aaa first by display";
    auto& dim = catalogue();
    std::vector<int> order;
    for (auto& l : dim.getLeagues()) order.push_back(l->leagueId);
    // By their own names the order is Alpha, Bravo, Charlie. By the names shown, league 6 would
    // lead as "Aaa first by display".
    EXPECT_EQ(order, (std::vector<int>{7, 8, 6}));
    // This list does not take the sorted order: it still begins with the table's first league.
    EXPECT_EQ(dim.GetLeagueObjects()[0]->leagueId, 6);
}

TEST_F(CatalogueTest, MalformedBuiltInRowStopsTheImportWithTheLine) {
    tables(teamRows(1, 2, "ESP") + "3,Broken,cheap,50,x,ع,ESP\n", "6,Liga,l6,,,ESP,,,ES\n");
    auto& dim = catalogue();
    // The import counts as done even after a failure. The error is logged instead of thrown to the
    // caller, and the leagues stay empty because the teams table failed first.
    EXPECT_TRUE(DataImportManager::isInitialized);
    EXPECT_TRUE(dim.leagues.empty());
    EXPECT_EQ(errorsContaining("Error importing the catalogue: teams table, line 4: column 2 (teamPrice)"), 1);
}

TEST_F(CatalogueTest, ImportRunsOncePerLiveInstanceAndDuplicatesLeave) {
    tables(teamRows(1, 3, "ESP"), "6,Liga,l6,,,ESP,,,ES\n");
    auto& dim = catalogue();
    EXPECT_EQ(&DataImportManager::Instance(), &dim);
    {
        // A second component neither replaces the living instance nor imports again, which would
        // have changed the count of three teams.
        pf::Engine::ConstructionScope scope;
        pf::GameObject::Create("second").AddComponent<DataImportManager>();
    }
    EXPECT_EQ(&DataImportManager::Instance(), &dim);
    EXPECT_EQ(dim.teams.size(), 3u);
    // The service is destroyed here, so neither dim nor the fixture's catalogue() may be used from
    // now on.
    pf::Engine::get().reset();
    EXPECT_FALSE(DataImportManager::isInitialized);
    // A fresh service after the old one is gone reads the tables again.
    EXPECT_EQ(DataImportManager::Instance().teams.size(), 3u);
    // This service was created by Instance() itself, which gives its game object the name checked
    // here.
    EXPECT_EQ(DataImportManager::Instance().gameObject().name(), "DataImportManager");
}

TEST_F(CatalogueTest, AutomationStatesListLeaguesCupsAndOneLeaguesTeams) {
    tables(teamRows(1, 8, "ESP-CCT"), "6,Liga,l6,,,ESP,,CCT,ES\n", "1,Trophy,a,s,f,p,i,CCT,8,true\n");
    // The service has to be awake before its states are asked for.
    catalogue();
    auto state = pf::StateRegistry::Take("catalogue");
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ((*state)["teams"], 8);
    EXPECT_EQ((*state)["leagues"], 1);
    // One cup comes from the table and the other is the league's own, made because 8 teams are
    // just enough. It follows the built-in one, hence index 1 below.
    EXPECT_EQ((*state)["cups"], 2);
    EXPECT_EQ((*state)["leagueList"][0]["shortName"], "ESP");
    EXPECT_EQ((*state)["leagueList"][0]["teams"], 8);
    auto leagueCup = (*state)["cupList"][1];
    EXPECT_EQ(leagueCup["id"], 10006);
    EXPECT_EQ(leagueCup["name"], "Liga Cup");
    EXPECT_EQ(leagueCup["size"], 8);
    EXPECT_EQ(leagueCup["groups"], false);

    // The argument is a league id as text. Text that is no number and an id that is not in the
    // catalogue both give an object with an "error" key, not an empty result.
    auto teams = pf::StateRegistry::Take("teams", "6");
    ASSERT_TRUE(teams.has_value());
    EXPECT_EQ((*teams)["teams"].size(), 8u);
    EXPECT_EQ((*teams)["teams"][0]["name"], "T1");
    EXPECT_TRUE(pf::StateRegistry::Take("teams", "x")->contains("error"));
    EXPECT_TRUE(pf::StateRegistry::Take("teams", "77")->contains("error"));
    // Counting and naming never decodes a logo.
    for (auto& t : catalogue().teams) EXPECT_EQ(t->teamTexture, nullptr);
}
