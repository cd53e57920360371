#include "catalogue_fixture.h"

#include "catalogue/ring_logo_hooks.h"

using Strings = std::vector<std::string>;

class RecordsTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        image("Logos/default.png", pf::Color::red());
        image("Logos/t1.png", pf::Color::FromBytes(0, 0, 255));
        image("Logos/lg.png", pf::Color::FromBytes(0, 255, 0));
        // Team 1 has a logo, team 2 names a missing one, team 3 has an empty name.
        tables("1,Riverton,0,70,t1,نادي 7,ESP-CCT\n"
               "2,Hillside 7,0,60,missing,,ESP-CCT\n"
               "3,,0,50,t1,ثالث,ESP\n",
               "6,Liga,lg,,الدوري,ESP,,CCT,ES\n"
               "7,Crown,nolg,,,ENG,,,GB\n",
               "1,Trophy,كأس,Copa,,Taça,lg,CCT,2,true\n"
               "10006,Liga League Cup,ar,s,f,p,lg,X,3,true\n");
        // Teams for league 7 so it stays in the catalogue.
        write("data/teams.csv", std::string(kTeamsHeader) +
                                    "1,Riverton,0,70,t1,نادي 7,ESP-CCT\n"
                                    "2,Hillside 7,0,60,missing,,ESP-CCT\n"
                                    "3,,0,50,t1,ثالث,ESP\n"
                                    "4,Crowner,0,40,t1,,ENG\n");
        RingLogoHooks::clear();
    }
    void TearDown() override {
        RingLogoHooks::clear();
        CatalogueTest::TearDown();
    }
    std::shared_ptr<TeamObject> team(int id) { return catalogue().getTeamById(id); }
};

TEST_F(RecordsTest, TeamNamesByLanguageAndStoredChange) {
    auto& dim = catalogue();
    selectLanguage("en");
    EXPECT_EQ(team(1)->getName(true), "Riverton");
    selectLanguage("ar");
    EXPECT_EQ(team(1)->getName(false), "نادي 7");
    EXPECT_EQ(team(1)->getName(true), "نادي 7") << "display names stay as read; drawing shapes them";
    EXPECT_EQ(team(2)->getName(true), "Hillside 7");  // no Arabic name: the default one

    // A stored name shows Eastern digits in every language; leagues and cups keep Western.
    store->teamNames[2] = "Hill 7";
    store->leagueNames[6] = "Liga 7";
    store->cupNames[1] = "Trophy 7";
    for (const char* lang : {"en", "ar", "fr"}) {
        selectLanguage(lang);
        EXPECT_EQ(team(2)->getName(true), "Hill ٧") << lang;
        EXPECT_EQ(team(2)->getName(false), "Hill 7") << lang;
        EXPECT_EQ(dim.getLeagueById(6)->getName(true), "Liga 7") << lang;
        EXPECT_EQ(dim.getCupById(1)->getName(true), "Trophy 7") << lang;
    }
    // An empty name shows nothing, even with a stored change; an empty stored name also shows nothing.
    store->teamNames[3] = "Renamed";
    store->teamNames[1] = "";
    EXPECT_EQ(team(3)->getName(true), "");
    EXPECT_EQ(team(1)->getName(true), "");
    EXPECT_GE(std::count(infos.begin(), infos.end(), "Name is null"), 1);
}

TEST_F(RecordsTest, LeagueAndCupNamesHaveNoFallBack) {
    auto& dim = catalogue();
    auto liga = dim.getLeagueById(6), crown = dim.getLeagueById(7);
    auto cup = dim.getCupById(1);
    struct Case {
        const char* lang;
        std::string league, emptyArabicLeague, cupName;
    } cases[] = {
        {"en", "Liga", "Crown", "Trophy"},
        {"ar", "الدوري", "", "كأس"},
        {"fr", "Liga", "Crown", ""},  // French name empty: shown empty
        {"es", "Liga", "Crown", "Copa"},
        {"pt", "Liga", "Crown", "Taça"},
        {"tr", "Liga", "Crown", "Trophy"},
    };
    for (auto& c : cases) {
        selectLanguage(c.lang);
        EXPECT_EQ(liga->getName(true), c.league) << c.lang;
        EXPECT_EQ(crown->getName(true), c.emptyArabicLeague) << c.lang;
        EXPECT_EQ(cup->getName(true), c.cupName) << c.lang;
    }
    store->leagueNames[6] = "";
    EXPECT_EQ(liga->getName(false), "");
}

TEST_F(RecordsTest, CupLeaguesSeededTeamsSizeAndGroups) {
    auto& dim = catalogue();
    auto trophy = dim.getCupById(1);
    auto leagueCup = dim.getCupById(10006);  // from the table, id matching league 6 + 10000
    ASSERT_EQ(trophy->getLeagues().size(), 1u);
    EXPECT_EQ(trophy->getLeagues()[0]->leagueId, 6);
    // Found by id relation; league 6 does not list cup "X".
    EXPECT_EQ(leagueCup->getLeagues().size(), 1u);
    // A league that lists the cup and also matches its id comes twice.
    store->leagueCups[6] = {"X"};
    ASSERT_EQ(leagueCup->getLeagues().size(), 2u);
    EXPECT_EQ(leagueCup->getLeagues()[1]->leagueId, 6);

    // Two teams list CCT: enough for a size of 2, none seeded for a size of 3.
    auto seeded = trophy->getDefaultTeams(true);
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_EQ(seeded[0]->teamId, 1);
    trophy->size = 3;
    EXPECT_TRUE(trophy->getDefaultTeams(false).empty());
    store->cupSizes[1] = 2;  // a stored size does not change the seeding rule
    EXPECT_TRUE(trophy->getDefaultTeams(false).empty());
    EXPECT_EQ(trophy->getCupSize(), 2);

    // Stored lists win, and ids no longer in the catalogue become placeholders.
    store->cupLeagues[1] = {7, 555};
    store->cupTeams[1] = {4, 9999};
    auto leagues = trophy->getLeagues();
    ASSERT_EQ(leagues.size(), 2u);
    EXPECT_EQ(leagues[0]->leagueId, 7);
    EXPECT_EQ(leagues[1]->leagueName, "Deleted League");
    auto teams = trophy->getDefaultTeams(false);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[1]->name, "Deleted Team");

    EXPECT_TRUE(trophy->HasGroups());
    store->cupGroups[1] = false;
    EXPECT_FALSE(trophy->HasGroups());
}

TEST_F(RecordsTest, LeagueCupsFromStoreAndAFailingLookup) {
    auto& dim = catalogue();
    auto liga = dim.getLeagueById(6);
    EXPECT_EQ(liga->getCups(), Strings{"CCT"});
    store->leagueCups[6] = {"A", "B"};
    EXPECT_EQ(liga->getCups(), (Strings{"A", "B"}));
    store->failCupLookups = true;
    EXPECT_EQ(liga->getCups(), Strings{});
    EXPECT_EQ(errorsContaining("Error getting cups for league: Liga - store unreadable"), 1);
}

TEST_F(RecordsTest, LogosLoadOnceFallBackToDefaultAndMaterialsCache) {
    auto t1 = team(1), t2 = team(2);
    auto icon = t1->getTeamIcon(false, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name, "t1");
    EXPECT_EQ(t1->getTeamIcon(false, nullptr), icon);  // cached, not decoded again
    errors.clear();
    EXPECT_EQ(t2->getTeamIcon(false, nullptr)->name, "default");
    EXPECT_EQ(errorsContaining("Failed to load texture: Logos/missing"), 1);

    auto material = t1->getTeamMaterial(false);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shaderName, "Unlit/Transparent");
    EXPECT_EQ(material->mainTexture, icon);
    EXPECT_EQ(t1->getTeamMaterial(false), material);
    EXPECT_NE(t1->getTeamMaterial(true), t1->getTeamMaterial(true));  // masked: made anew

    // Leagues have no default fall-back; cups do.
    auto& dim = catalogue();
    EXPECT_EQ(dim.getLeagueById(7)->getLeagueIcon(), nullptr);
    EXPECT_EQ(dim.getLeagueById(7)->GetMaterial(), nullptr);
    EXPECT_EQ(dim.getLeagueById(6)->getLeagueIcon()->name, "lg");
    auto cup = std::make_shared<Cup32Teams>(5);
    cup->iconName = "nothing";
    EXPECT_EQ(cup->getCupIcon()->name, "default");
    cup->iconName.reset();
    cup->cupTexture.reset();
    EXPECT_EQ(cup->getCupIcon(), nullptr);
}

TEST_F(RecordsTest, StoredLogoIsDecodedEachTimeAndRingsComeFromTheRingCatalogue) {
    pf::Texture stored(2, 2);
    stored.SetPixel(0, 0, pf::Color::white());
    store->teamLogos[1] = stored.EncodeToPNG();
    auto t1 = team(1);
    auto a = t1->getTeamIcon(false, nullptr), b = t1->getTeamIcon(false, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(t1->teamTexture, b);

    // A stored logo that does not decode leaves the built-in one showing.
    store->teamLogos[4] = {1, 2, 3};
    EXPECT_EQ(team(4)->getTeamIcon(false, nullptr)->name, "t1");
    store->teamLogos.erase(4);

    int masks = 0;
    std::string framedWith;
    RingLogoHooks::ringId = [](const Ring& r) { return *reinterpret_cast<const std::string*>(&r); };
    RingLogoHooks::applyDefaultRing = [&](const std::shared_ptr<pf::Texture>& logo) {
        ++masks;
        return logo->Resized(1, 1);
    };
    RingLogoHooks::applyRing = [&](const std::shared_ptr<pf::Texture>& logo, const Ring& r) {
        framedWith = *reinterpret_cast<const std::string*>(&r);
        return logo->Resized(3, 3);
    };
    std::string gold = "gold", simple = "simple";
    auto t4 = team(4);
    EXPECT_EQ(t4->getTeamIcon(false, reinterpret_cast<const Ring*>(&gold))->width(), 3);
    EXPECT_EQ(framedWith, "gold");
    // "simple" is no ring: the plain or masked logo, the mask computed once and cached.
    EXPECT_EQ(t4->getTeamIcon(false, reinterpret_cast<const Ring*>(&simple))->name, "t1");
    auto masked = t4->getTeamIcon(true, nullptr);
    EXPECT_EQ(masked->width(), 1);
    EXPECT_EQ(t4->getTeamIcon(true, nullptr), masked);
    EXPECT_EQ(masks, 1);
}
