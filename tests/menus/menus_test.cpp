// The menu flows through the automation runner, the pickers and the language lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/data_import_manager.h"
#include "catalogue/name_collation.h"
#include "menus/config_controller.h"
#include "menus/fav_manager.h"
#include "menus/language_manager.h"
#include "menus/language_selector.h"
#include "menus/menu_controller.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "platform/automation/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "tests/common/log_capture.h"
#include <tuple>

using namespace pf;

namespace {

class MenusTest : public ::testing::Test {
protected:
    // Much of what the menus use is static and survives from one test to the next, so it is put
    // back here before the scenes are registered. Each test then starts with its own preference
    // folder.
    void SetUp() override {
        log::setConsoleEnabled(false);
        Engine::get().reset();
        InputEvents::clear();
        Time::setTimeScale(1);
        Localization::ResetForTests();
        MenuServices::reset();
        MenuController::langPanelOpen = MenuController::infoPanelOpen = MenuController::savePanelOpen = false;
        // Process id and test name together keep the folders of parallel runs and of different
        // tests apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pf-menus-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        PlayerPrefs::ResetForTests(folder_.string());
        registerMenuScenes();
        // Stand-ins for the screens the menus lead to.
        for (const char* s : {"Game-v3-sc", "1v1", "Login-sc"}) SceneManager::Register(s, [] {});
    }
    void TearDown() override {
        Engine::get().reset();
        InputEvents::clear();
        PlayerPrefs::ResetForTests("");
        Localization::ResetForTests();
        std::filesystem::remove_all(folder_);
        log::setConsoleEnabled(true);
    }
    // Runs script lines; returns the first failing line's message.
    std::string run(const std::string& script) {
        // The engine is not reset here, so a later call carries on in the scene, and with the
        // preferences, that the previous one left. Waits advance in steps of 1/60 s. Success gives
        // an empty string, so comparing with "" prints the failing line's message when a script
        // breaks.
        std::ostringstream out, err;
        ScriptRunner runner({1.0f / 60, &out, &err});
        std::istringstream in(script);
        int rc = runner.run(in);
        return rc == 0 ? "" : err.str();
    }
    bool loggedError(const std::string& part) const { return log_.loggedError(part); }

    std::filesystem::path folder_;
    LogCapture log_;
};

// The wait passes the first second of the menu, in which taps are ignored. Scripts that begin with
// this can tap at once.
const char* kMenu = "pref set language2 string en\nscene Menu-sc\nwait 1.05\n";

}  // namespace

TEST_F(MenusTest, FirstSceneOpensTheMenuAfterOneSecond) {
    // The two checks stand at 0.9 s and about 1.1 s, so they bracket the one-second delay from
    // both sides.
    ASSERT_EQ(run("scene Init-sc\nwait 0.9\nexpect scene Init-sc\nwait 0.2\nexpect scene Menu-sc\n"), "");
}

TEST_F(MenusTest, EachModeTileWritesItsFlagsAndOpensItsScreen) {
    struct Case {
        const char* tile;
        std::vector<std::pair<const char*, int>> flags;
        const char* scene;  // loaded; "" where a popup opens over the menu
    };
    const std::vector<Case> cases{
        {"gameMode_1", {{"GameMode", 0}, {"IsCrazyMode", 0}, {"IsOnline", 0}, {"1v1", 0}, {"IsTournament", 0}}, "Config-sc"},
        {"gameMode_2", {{"GameMode", 1}, {"IsCrazyMode", 0}, {"IsOnline", 0}, {"1v1", 0}}, "Config-sc"},
        {"gameMode_4", {{"GameMode", 0}, {"IsCrazyMode", 1}, {"IsOnline", 0}, {"1v1", 0}}, "Config-sc"},
        {"gameMode_5", {{"GameMode", 3}, {"IsCrazyMode", 0}, {"IsOnline", 1}, {"IsFakeOnlineWithBot", 0}}, "Config-sc"},
        {"gameMode_7", {{"GameMode", 0}, {"IsCrazyMode", 1}, {"1v1", 1}, {"IsPenalty", 0}}, "Config-sc"},
        {"gameMode_3", {{"IsLigue", 0}, {"IsTournament", 0}, {"IsLeague", 0}}, ""},
        // The cup tile leaves "IsTournament" as it was.
        {"gameMode_6", {{"IsTournament", 1}, {"GameMode", 0}, {"1v1", 0}}, ""},
        {"Btn-01", {}, "Shop-sc"},
        {"Btn-02", {}, "BuyCoinPack-sc"},
        {"Status_2", {}, "BuyCoinPack-sc"},
    };
    // Scene registrations outlive a test; the league and cup tiles open their slot popups here.
    for (const char* s : {"Shop-sc", "BuyCoinPack-sc"}) SceneManager::Register(s, [] {});
    // The hooks below hold this local by reference, so they must not be called once the test has
    // returned.
    std::vector<std::string> popups;
    MenuServices::openLeagueSlots = [&popups] { popups.push_back("league"); };
    MenuServices::openCupSlots = [&popups] { popups.push_back("cup"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        log_.clear();
        // Three flags start at 1, so an expected 0 proves that the tile wrote it, and the cup
        // tile's expected 1 proves that it did not. Other preferences carry over from case to
        // case.
        std::string script = std::string("pref set IsTournament int 1\npref set 1v1 int 1\npref set IsCrazyMode int 1\n") +
                             kMenu + "tap " + c.tile + "\n";
        for (auto& [k, v] : c.flags) script += "expect pref " + std::string(k) + " " + std::to_string(v) + "\n";
        // The screen opens after the wait, not before.
        script += "expect scene Menu-sc\nwait 1.05\n";
        // The script itself checks that the menu is still open right after the tap; only the check
        // below sees where the tile led.
        ASSERT_EQ(run(script), "");
        EXPECT_EQ(SceneManager::ActiveSceneName(), *c.scene ? c.scene : "Menu-sc");
    }
    // One entry for each, in the order of the cases, shows that neither popup opened twice or for
    // another tile.
    EXPECT_EQ(popups, (std::vector<std::string>{"league", "cup"}));
}

// A tile whose screen is not built yet says so, writes nothing and keeps the menu; once its
// popup hook is installed it opens the popup instead.
TEST_F(MenusTest, TilesWithoutTheirScreenAreComingSoon) {
    // With no hook installed the league tile, fifth in the list, reports that it is not ready. The
    // notice appears on the tap and is gone about 2.65 s later. IsLigue must be absent, not 0,
    // since a written 0 would mean the tile had acted.
    ASSERT_EQ(run(std::string(kMenu) + "expect state menu /tiles/4/name gameMode_3\n"
                  "expect state menu /tiles/4/ready false\nexpect state menu /tiles/0/ready true\n"
                  "expect active gameMode_3-ComingSoon\nexpect inactive ComingSoonNotice\n"
                  "tap gameMode_3\nframes 1\nexpect active ComingSoonNotice\nwait 1.05\n"
                  "expect scene Menu-sc\nexpect absent IsLigue\nwait 1.6\nexpect inactive ComingSoonNotice\n"),
              "");
    int popups = 0;
    // The hook is installed before kMenu loads the menu again, and the rebuilt tile then reports
    // that it is ready.
    MenuServices::openLeagueSlots = [&popups] { ++popups; };
    ASSERT_EQ(run(std::string(kMenu) + "expect state menu /tiles/4/ready true\ntap gameMode_3\nwait 1.05\n"
                  "expect pref IsLigue 0\nexpect inactive ComingSoonNotice\n"),
              "");
    EXPECT_EQ(popups, 1);
    // The badge is missing altogether now, not merely hidden as the notice is.
    EXPECT_EQ(GameObject::Find("gameMode_3-ComingSoon"), nullptr);
}

TEST_F(MenusTest, MenuShowsTrophiesCoinsAndMoneyApart) {
    ASSERT_EQ(run(std::string("pref set PlayerWins int 3\npref set coin int 25\npref set PlayerMoney int 40\n") + kMenu +
                  "expect text winsText 3\nexpect text coinText 25\nexpect text moneyText 40\n"
                  "expect state menu /coin 25\nexpect state menu /PlayerMoney 40\n"
                  "expect text Status_3/Caption Coins\nexpect text Status_2/Caption Money\n"),
              "");
    // Coins wear the store's gold coin, money its banknotes: never the same picture.
    auto has = [](const char* counter, const char* part) {
        GameObject* c = GameObject::Find(counter);
        return c && c->transform().Find(part) != nullptr;
    };
    EXPECT_TRUE(has("Status_3", "Coin"));
    EXPECT_FALSE(has("Status_3", "Banknote"));
    EXPECT_TRUE(has("Status_2", "Banknote"));
    EXPECT_FALSE(has("Status_2", "Coin"));
}

TEST_F(MenusTest, TapsAreBlockedAfterATileAndUnderPanels) {
    // Straight after opening, taps do nothing.
    ASSERT_EQ(run("pref set language2 string en\nscene Menu-sc\ntap gameMode_2\nwait 1.1\nexpect scene Menu-sc\n"
                  "expect absent GameMode\n"), "");
    // A second tile within the second is ignored.
    ASSERT_EQ(run("wait 1\ntap gameMode_2\nwait 0.5\ntap gameMode_4\nwait 0.6\nexpect scene Config-sc\n"
                  "expect pref GameMode 1\nexpect pref IsCrazyMode 0\n"), "");
    // A panel over the menu takes its taps.
    ASSERT_EQ(run(kMenu), "");
    // GameMode is still 1 from the tap on gameMode_2 above. The tile tapped here would write 0, so
    // a 1 afterwards shows that the panel held the tap back.
    MenuController::infoPanelOpen = true;
    ASSERT_EQ(run("tap gameMode_4\nwait 1.2\nexpect scene Menu-sc\nexpect pref GameMode 1\n"), "");
    MenuController::infoPanelOpen = false;
    SceneManager::Register("TeamEditor", [] {});
    ASSERT_EQ(run("tap Custom\nframes 1\nexpect scene TeamEditor\n"), "");  // at once, without the wait
}

// No language2 preference is set beforehand, and that absence is what opens the panel. English is
// stored at once, before any choice is made.
TEST_F(MenusTest, FirstLaunchOpensTheLanguagePanelInEnglish) {
    ASSERT_EQ(run("scene Menu-sc\nframes 2\nexpect active languagePanel\nexpect pref language2 en\n"), "");
    EXPECT_TRUE(MenuController::langPanelOpen);
    EXPECT_EQ(Localization::SelectedLocale()->code, "en");
    // Menu taps wait for the panel to close.
    ASSERT_EQ(run("wait 1.1\ntap gameMode_1\nwait 1.1\nexpect scene Menu-sc\n"), "");
    // Tapping a language stores it straight away; the save button closes the panel and lets the
    // menu take taps again. The tile that did nothing a moment ago now opens its screen.
    ASSERT_EQ(run("tap lang-fr\nframes 2\nexpect pref language2 fr\ntap languageSave\nframes 1\n"
                  "expect inactive languagePanel\ntap gameMode_1\nwait 1.1\nexpect scene Config-sc\n"), "");
    EXPECT_EQ(Localization::SelectedLocale()->code, "fr");
}

TEST_F(MenusTest, StoredLanguageWithoutLocaleIsKeptButChangesNothing) {
    // A stored code counts as a choice already made even when no locale matches it, so the panel
    // stays shut and the selected locale remains English.
    ASSERT_EQ(run("pref set language2 string xx\nscene Menu-sc\nframes 2\nexpect inactive languagePanel\n"
                  "expect pref language2 xx\n"), "");
    EXPECT_EQ(Localization::SelectedLocale()->code, "en");
}

TEST_F(MenusTest, LanguageKeysInEveryLanguageAndMissingKeysEmpty) {
    for (const std::string& code : LanguageSelector::offeredCodes()) {
        SCOPED_TRACE(code);
        // The lookup result is dereferenced unchecked, so each offered code needs a locale of its
        // own.
        Localization::SetSelectedLocale(*Localization::FindLocale(code));
        for (const char* key : {"GROUP", "TODAY", "ROUND", "ROUND_16", "QUARTER_FINALS", "SEMI_FINALS", "FINAL"})
            EXPECT_FALSE(LanguageManager::GetValueForKey(key).empty()) << key;
        EXPECT_FALSE(menus::tr("START").empty());
        EXPECT_EQ(LanguageManager::GetValueForKey("NO_SUCH_KEY"), "");
    }
    // Only errors that mention the string tables count here, unlike the next test, which accepts
    // no error at all.
    EXPECT_FALSE(loggedError("String tables")) << log_.errors.front();
}

// Every text the English tables hold is there in the six other languages too.
TEST_F(MenusTest, EveryLanguageHasEveryString) {
    Localization::SetSelectedLocale(*Localization::FindLocale("en"));
    // Table and key are kept as a pair, because the same key may occur in more than one table.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const char* table : {"Menus", "Store", "Match", "Language", "Showcase"}) {
        auto t = Localization::GetTable(table);
        ASSERT_TRUE(t) << table;
        for (auto& [key, text] : *t) keys.emplace_back(table, key);
    }
    for (const std::string& code : LanguageSelector::offeredCodes()) {
        SCOPED_TRACE(code);
        Localization::SetSelectedLocale(*Localization::FindLocale(code));
        for (auto& [table, key] : keys) EXPECT_FALSE(Localization::GetLocalizedString(table, key).empty()) << table << "/" << key;
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

// Four launches from the config screen: against the CPU, two players, one against one and online.
// Each case sets the mode flags the menu would have written, taps a few arrows, starts, and
// compares the stored settings with what those taps should give.
TEST_F(MenusTest, ConfigStartWritesTheLaunchSettingsAndSavesFavourites) {
    struct Case {
        int gameMode, online, oneVsOne;
        const char* scene;
    };
    for (Case c : {Case{0, 0, 0, "Game-v3-sc"}, Case{1, 0, 0, "Game-v3-sc"}, Case{0, 0, 1, "1v1"},
                   Case{3, 1, 0, "Login-sc"}}) {
        SCOPED_TRACE(c.scene);
        // Clearing everything keeps one case's settings from satisfying the next, and gives the
        // checks for missing keys their meaning.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("language2", "en");
        PlayerPrefs::SetInt("GameMode", c.gameMode);
        PlayerPrefs::SetInt("IsOnline", c.online);
        PlayerPrefs::SetInt("1v1", c.oneVsOne);
        // Planted so that its absence after the start proves it was removed, not just never
        // written.
        PlayerPrefs::SetInt("is-league", 1);
        // Side A opens on this favourite league, which is why league-id is expected to be 15
        // below.
        PlayerPrefs::SetInt("favLeagueA-2", 15);
        PlayerPrefs::SetInt("favLeagueB-2", 7);
        ASSERT_EQ(run("scene Config-sc\nframes 2\n"), "");
        auto* config = GameObject::Find("ConfigController")->GetComponent<ConfigController>();
        ASSERT_NE(config, nullptr);
        // Stepping back from the first formation gives the last; the pitch wraps too. One against
        // one has no formations to choose.
        const bool formations = !c.oneVsOne;
        // Each arrow gets 0.3 s before the next tap, since a second tap during the press animation
        // is ignored. Online, only side A's formation is changed, so the other choices should stay
        // at 0.
        std::string steps = c.online ? "tap p1-FBL\nwait 0.3\n"
                            : formations ? "tap p1-FBL\nwait 0.3\ntap p2-FBR\nwait 0.3\ntap Field-TBL\nwait 0.3\n"
                                         : "expect inactive p1-FormationSelector\ntap Field-TBL\nwait 0.3\n";
        ASSERT_EQ(run(steps + "tap Btn-Start\nframes 2\n"), "");
        // One step back from index 0 wraps to the end: with five formations it would give 4.
        int last = static_cast<int>(config->availableFormations.size()) - 1;
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerFormation", -1), formations ? last : 0);
        // Side B steps forward once, from 0 to 1, where side A steps back.
        EXPECT_EQ(PlayerPrefs::GetInt("Player2Formation", -1), c.online || !formations ? 0 : 1);
        // The two defaults differ on purpose: if both keys were missing, -1 against -2 would still
        // fail.
        EXPECT_EQ(PlayerPrefs::GetInt("OpponentFormation", -1), PlayerPrefs::GetInt("Player2Formation", -2));
        EXPECT_EQ(PlayerPrefs::GetInt("GameTime", -1), 0);
        // The field arrow also steps back from 0 and so lands on the last field; online it was not
        // tapped.
        EXPECT_EQ(PlayerPrefs::GetInt("GameField", -1),
                  c.online ? 0 : static_cast<int>(config->availableFields.size()) - 1);
        EXPECT_EQ(PlayerPrefs::GetInt("league-id", -1), 15);
        EXPECT_EQ(PlayerPrefs::GetInt("team-id", -1), config->selectedTeamA);
        EXPECT_TRUE(PlayerPrefs::HasKey("team-id-2"));
        EXPECT_TRUE(PlayerPrefs::HasKey("difficulty"));
        EXPECT_FALSE(PlayerPrefs::HasKey("is-league"));
        EXPECT_FALSE(PlayerPrefs::HasKey("draw-allowed"));
        // The start saves the teams and formations as favourites too, so the next visit to this
        // screen can open on them.
        EXPECT_EQ(FavManager::getFavTeamA(), config->selectedTeamA);
        EXPECT_EQ(FavManager::getFavFormationA(), formations ? last : 0);
        // Online, side B's favourites stay as they were.
        EXPECT_EQ(PlayerPrefs::HasKey("favTeamB-2"), c.online == 0);
        // Two frames after the tap the config screen is still open, though the settings are
        // already stored. The next scene loads within the following half second.
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Config-sc");
        ASSERT_EQ(run("wait 0.5\n"), "");
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
    }
}

// The CPU levels step by strength, not by their stored numbers, and wrap at both ends.
TEST_F(MenusTest, DifficultyBrowserStepsFromWeakestToStrongest) {
    PlayerPrefs::SetString("language2", "en");
    PlayerPrefs::SetInt("GameMode", 0);
    ASSERT_EQ(run("scene Config-sc\nframes 2\nexpect state config /difficulty 0\n"
                  "expect state config /difficultyName Normal\n"),
              "");
    struct Step { const char* arrow; int stored; const char* name; };
    for (Step s : {Step{"difficultyBtnRight", 3, "Expert"}, Step{"difficultyBtnRight", 2, "Beginner"},
                   Step{"difficultyBtnRight", 1, "Easy"}, Step{"difficultyBtnLeft", 2, "Beginner"},
                   Step{"difficultyBtnLeft", 3, "Expert"}}) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(run(std::string("tap ") + s.arrow + "\nwait 0.3\nexpect state config /difficulty " +
                      std::to_string(s.stored) + "\nexpect state config /difficultyName " + s.name + "\n"),
                  "");
    }
    ASSERT_EQ(run("tap Btn-Start\nframes 2\n"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("difficulty", -1), 3);
}

// The screen names the mode the menu picked and shows only the choices that mean something in it.
TEST_F(MenusTest, ConfigShowsTheModeAndOnlyWhatApplies) {
    struct Case {
        const char* flags;
        const char* title;
        bool formations, difficulty;
    };
    // The last case sets both the crazy and the one-against-one flag: the one-against-one title
    // wins and the formations go. Two players lose only the difficulty, having no CPU opponent to
    // set it for.
    for (Case c : {Case{"", "MODE_CPU", true, true}, Case{"pref set GameMode int 1\n", "MODE_2P", true, false},
                   Case{"pref set IsCrazyMode int 1\n", "MODE_CRAZY", true, true},
                   Case{"pref set IsCrazyMode int 1\npref set 1v1 int 1\n", "MODE_1V1", false, true}}) {
        SCOPED_TRACE(c.title);
        PlayerPrefs::DeleteAll();
        ASSERT_EQ(run(std::string("pref set language2 string en\n") + c.flags + "scene Config-sc\nframes 2\n" +
                      "expect state config /mode " + c.title + "\n" +
                      "expect state config /formationsShown " + (c.formations ? "true" : "false") + "\n" +
                      "expect state config /difficultyShown " + (c.difficulty ? "true" : "false") + "\n" +
                      "expect state config /field Classic\ntap Field-TBR\nwait 0.3\n"),
                  "");
        // The title is compared with its translation, so the mode key reported in the state and
        // the text on screen are checked separately.
        EXPECT_EQ(GameObject::Find("Text")->GetComponent<WorldText>()->text, menus::tr(c.title));
        EXPECT_NE(GameObject::Find("fieldName")->GetComponent<WorldText>()->text, "Classic");
    }
}

// Until side B has a favourite, it does not open on side A's team; a chosen favourite stands.
TEST_F(MenusTest, SideBStartsOnAnotherTeamUntilItHasAFavourite) {
    ASSERT_EQ(run("pref set language2 string en\nscene Config-sc\nframes 2\n"), "");
    auto* config = GameObject::Find("ConfigController")->GetComponent<ConfigController>();
    // Both sides open in the same league, so the different team below is not just the result of a
    // different league.
    EXPECT_EQ(config->selectedLeagueB, config->selectedLeagueA);
    EXPECT_NE(config->selectedTeamB, config->selectedTeamA);
    EXPECT_EQ(config->team2.name->text, DataImportManager::Instance().getTeamById(config->selectedTeamB)->getName(true));

    // Side B's favourite is now the very team it avoided above. The scene has to be loaded again,
    // because the screen picks its opening teams when it is built.
    const int teamA = config->selectedTeamA;
    PlayerPrefs::SetInt("favLeagueB-2", config->selectedLeagueA);
    PlayerPrefs::SetInt("favTeamB-2", teamA);
    ASSERT_EQ(run("scene Config-sc\nframes 2\n"), "");
    // Loading the scene rebuilt the screen, so the earlier pointer must not be used any more and
    // the controller is looked up afresh.
    config = GameObject::Find("ConfigController")->GetComponent<ConfigController>();
    EXPECT_EQ(config->selectedTeamB, teamA);
}

TEST_F(MenusTest, ConfigIgnoresASecondTapDuringThePressAndBacksOut) {
    ASSERT_EQ(run("pref set language2 string en\nscene Config-sc\nframes 2\n"), "");
    auto* config = GameObject::Find("ConfigController")->GetComponent<ConfigController>();
    // Both taps come before any time passes, so the second falls within the first one's press. The
    // counter goes from 0 to 1, not to 2.
    ASSERT_EQ(run("tap durationBtnRight\ntap durationBtnRight\nwait 0.3\n"), "");
    EXPECT_EQ(config->timeCounter, 1);
    ASSERT_EQ(run("key escape\nframes 1\nexpect scene Menu-sc\n"), "");
}

// A browsed team is the team the match is played with.
TEST_F(MenusTest, ArrowBrowserChoosesThroughThePicker) {
    ASSERT_EQ(run("pref set language2 string en\nscene Config-sc\nframes 2\ntap p1-TBR\nwait 0.3\n"), "");
    auto* config = GameObject::Find("ConfigController")->GetComponent<ConfigController>();
    // The arrow moves side A's index from 0 to 1. The picker's selected team must move with it, or
    // the name on show and the team sent to the match could differ.
    EXPECT_EQ(config->team1Selector, 1);
    EXPECT_EQ(config->selectedTeamA, config->teamASelectionController->selectedTeamId);
    EXPECT_EQ(config->team1.name->text,
              DataImportManager::Instance().getTeamById(config->selectedTeamA)->getName(true));
}

// The picker runs without a scene here. It reports each choice as a league and team pair through
// the callback, and the test compares the last report with what was asked for.
TEST_F(MenusTest, PickerSelectsFavouritesOrFallsBack) {
    GameObject& go = GameObject::Create("picker");
    auto& picker = go.AddComponent<SelectionController>();
    std::vector<std::pair<int, int>> calls;
    picker.init([&](int l, int t) { calls.emplace_back(l, t); }, false, false);
    auto& catalogue = DataImportManager::Instance();
    auto leagues = picker.leagueButtons();
    ASSERT_FALSE(leagues.empty());
    auto firstLeague = catalogue.getLeagues().front()->leagueId;
    // If the first league were 7, falling back to it would look the same as finding the league
    // that was asked for.
    ASSERT_NE(firstLeague, 7);
    auto teams7 = catalogue.getTeamsForLeague(7);
    // The wanted team is the third in the catalogue's list, so the league needs more than two.
    ASSERT_GT(teams7.size(), 2u);
    int wanted = teams7[2]->teamId;

    struct Case { int league, team, wantLeague; bool wantTeam; };
    // An unknown league falls back to the first league and the first team listed there, even
    // though the wanted team exists in league 7. A known league with an unknown team keeps the
    // league and takes its first listed team.
    for (Case c : {Case{7, wanted, 7, true}, Case{424242, wanted, firstLeague, false}, Case{7, 424242, 7, false}}) {
        // Emptied first, so that back() below can only be a report from this selection.
        calls.clear();
        picker.select(c.league, c.team);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().first, c.wantLeague);
        EXPECT_EQ(picker.selectedLeague, c.wantLeague);
        SCOPED_TRACE(std::to_string(c.league) + "/" + std::to_string(c.team));
        if (c.wantTeam) EXPECT_EQ(calls.back().second, wanted);
        else EXPECT_EQ(calls.back().second, picker.teamButtons().front()->teamId);
    }
    // The team list is ordered by displayed name, in the language's collation.
    for (size_t i = 1; i < picker.teamButtons().size(); ++i)
        EXPECT_LE(catalogue::compareNames(catalogue.getTeamById(picker.teamButtons()[i - 1]->teamId)->getName(false),
                                          catalogue.getTeamById(picker.teamButtons()[i]->teamId)->getName(false)),
                  0);
}

TEST_F(MenusTest, ProposedLeagueFollowsTheCountry) {
    EXPECT_EQ(FavManager::getFavLeagueForPlayer(), 7);  // "UK" has no league of its own
    PlayerPrefs::SetString("userCountry", "TR");
    // The country is read at each call: the same function gave 7 a moment ago and now gives 15,
    // with nothing reset in between.
    EXPECT_EQ(FavManager::getFavLeagueForPlayer(), 15);
}

TEST(MenuRules, ModeNamesAndWrapping) {
    // Only 0, 1 and 3 have names of their own. Negative numbers, the gap at 2 and values past the
    // end all give "U".
    for (auto [mode, name] : std::vector<std::pair<int, const char*>>{{-1, "U"}, {0, "1P"}, {1, "2P"}, {2, "U"}, {3, "ONLINE"}, {9, "U"}})
        EXPECT_EQ(gameModeName(mode), name) << mode;
    // An index may be more than one full turn out: -6 of 5 is -1 after one turn and 4 after the
    // second. A count of zero gives 0, where a plain remainder would divide by zero.
    for (auto [i, n, want] : std::vector<std::tuple<int, int, int>>{{-1, 5, 4}, {5, 5, 0}, {2, 5, 2}, {-6, 5, 4}, {3, 0, 0}})
        EXPECT_EQ(wrapIndex(i, n), want) << i << " of " << n;
}
