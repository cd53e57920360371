/*
 * Runs the board of one league season: it picks up the running season or creates a requested one,
 * draws table and fixtures, and hands the next match over through PlayerPrefs.
 * buildLeagueTableScene creates the widgets and stores their pointers in the controller; Start
 * then connects the buttons, chooses the season and calls refresh. When refresh finds the season
 * finished, it ends in onSeasonEnd, which shows the champion and frees the slot. These steps share
 * the league pointer, which can be null.
 */
#include "competitions/screens/league_table.h"

#include <fmt/format.h>

#include "catalogue/data_import_manager.h"
#include "competitions/screens/competition_services.h"
#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_look.h"
#include "competitions/user_profile.h"
#include "menus/menu_services.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;
namespace lk = comps::look;

// A stored league-index asks for a new season and wins over one already running. Without that key
// the result is the running instance, or null when there is none, which refresh shows as an empty
// board.
std::shared_ptr<League> LigueController::chooseSeason() {
    if (League::hasInstance() && !PlayerPrefs::HasKey("league-index")) return League::getInstance();
    if (!PlayerPrefs::HasKey("league-index")) return nullptr;
    // Reads an id and deletes its key in one go, so a request is used once. A missing key gives 0.
    auto take = [](const char* key) {
        if (!PlayerPrefs::HasKey(key)) return 0;
        const int v = PlayerPrefs::GetInt(key, 0);
        PlayerPrefs::DeleteKey(key);
        return v;
    };
    const int leagueId = take("league-id");
    const int teamId = take("team-id");
    const int index = PlayerPrefs::GetInt("league-index", 0);
    auto& catalogue = DataImportManager::Instance();
    auto season = League::Create(catalogue.getLeagueById(leagueId), catalogue.getTeamById(teamId), leagueId, teamId,
                                 index);
    // With this key gone, a later call returns the running season instead of creating another.
    PlayerPrefs::DeleteKey("league-index");
    return season;
}

void LigueController::Start() {
    if (deleteLeagueBtn)
        deleteLeagueBtn->onClick.AddListener([this] {
            if (deleteConfirmationPopup) deleteConfirmationPopup->SetActive(true);
        });
    if (confirmDeleteBtn)
        confirmDeleteBtn->onClick.AddListener([this] {
            if (league) League::deleteInstance(league->index);
            SceneManager::LoadScene(comps::kMenuScene);
        });
    if (startButton) startButton->onClick.AddListener([this] { onStart(); });
    if (menuBtn) menuBtn->onClick.AddListener([] { SceneManager::LoadScene(comps::kMenuScene); });

    // The theme gets the league before refresh, because table rows take their colours from the
    // current theme while they are filled. The pointer passed is null when there is no season.
    league = chooseSeason();
    if (themeController) themeController->initLeague(league.get());
    refresh();
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
}

void LigueController::Update() {
    if (Input::BackPressed()) SceneManager::LoadScene(comps::kMenuScene);
}

void LigueController::refresh() {
    if (!league) {
        if (subtitle) subtitle->text = lk::tr("NO_SEASON");
        if (startButton) startButton->interactable = false;
        if (deleteLeagueBtn) deleteLeagueBtn->gameObject().SetActive(false);
        return;
    }
    const bool over = league->isFinished();
    if (rankingController) rankingController->PopulateRanking(league->getSortedList(), over);
    const int rounds = static_cast<int>(league->Rounds.size());
    // A finished season shows its last round: with 18 rounds that is index 17. Before that,
    // currentRound counts from 0, so a value of 4 is shown below as 5 / 18.
    if (fixturesPanelController)
        fixturesPanelController->populateLeague(league->Rounds, over ? rounds - 1 : league->currentRound);
    if (subtitle)
        subtitle->text = over ? lk::tr("SEASON_OVER")
                              : fmt::format("{} {} / {}", lk::trLanguage("ROUND"), league->currentRound + 1, rounds);
    if (standing)
        lk::setFitted(*standing,
                      fmt::format("{}: {}  \u00B7  {} {}", lk::tr("YOUR_POSITION"), league->getPlayerRank(),
                                  league->getPlayerPoint(), lk::tr("POINTS_SHORT")),
                      22);
    // The caption is found by the button's own name plus ".Label". If either object is renamed,
    // the search fails and the old caption stays.
    if (startButton)
        if (Transform* t = startButton->transform().Find(startButton->gameObject().name() + ".Label"))
            if (auto* text = t->gameObject().GetComponent<Text>()) text->text = lk::tr(over ? "MENU" : "PLAY_NEXT");
    if (deleteLeagueBtn) deleteLeagueBtn->gameObject().SetActive(!over);
    // Kept last because onSeasonEnd deletes the slot; everything above is drawn from the season
    // before that happens.
    if (over) onSeasonEnd();
}

void LigueController::onStart() {
    if (!league) return;
    if (league->isFinished()) {
        SceneManager::LoadScene(comps::kMenuScene);
        return;
    }
    if (tapSound) tapSound->Play();
    auto next = league->getPlayerNextMatch();
    PlayerPrefs::SetInt("league-id", league->leagueId);
    // Both sides come from the same league, so its id is written for each of them. The next-match
    // screen reads these keys in its Start.
    PlayerPrefs::SetInt("league-id-2", league->leagueId);
    PlayerPrefs::SetInt("team-id", league->playerId);
    if (next) PlayerPrefs::SetInt("team-id-2", next->getOpponenentId());
    PlayerPrefs::SetInt("is-league", 1);
    PlayerPrefs::SetInt("is-cup", 0);
    PlayerPrefs::SetInt("GameMode", 0);
    SceneManager::LoadScene(comps::kNextMatchScene);
}

// Two guards work together: seasonEnded_ stops a second refresh on this screen from repeating the
// steps, while league->stored keeps the profile from counting a season already marked.
void LigueController::onSeasonEnd() {
    if (!league || seasonEnded_) return;
    seasonEnded_ = true;
    auto sorted = league->getSortedList();
    std::shared_ptr<Team> champion = sorted.empty() ? nullptr : sorted.front();
    if (!league->stored) UserProfile::getInstance().leagueEnd(champion && champion->playerTeam);
    // Logging is optional, and a standard exception from it is caught here so that the prize and
    // the freeing of the slot still follow.
    if (CompetitionServices::logLeagueOver) {
        try {
            auto championRecord = champion ? champion->getTeamObject() : nullptr;
            auto player = league->getPlayerTeam();
            CompetitionServices::logLeagueOver(league->getName(), league->leagueId,
                                               championRecord ? championRecord->name.value_or("") : "",
                                               champion ? champion->teamId : 0, player ? player->name.value_or("") : "",
                                               league->playerId, league->getPlayerRank(), league->getPlayerPoint());
        } catch (const std::exception& e) {
            log::error(std::string("Error logging analytics: ") + e.what());
        }
    }
    league->stored = true;
    auto playerEntry = league->getPlayerTeamObj();
    // The prize is the player's number of wins, so 12 wins give 12, whatever the final rank.
    const int prize = playerEntry ? playerEntry->win : 0;
    if (championsPanelController) championsPanelController->showChampion(champion, prize);
    // Only the slot goes; the shared pointer keeps the league object alive, so onStart can still
    // see a finished season and return to the menu.
    League::deleteInstance(league->index);
}

// The stored language is applied first because the captions are translated while the widgets are
// built. Start connects only buttons that are already set, so the pointers have to be filled in
// before it runs.
void buildLeagueTableScene() {
    lk::applyStoredLanguage();
    comps::Banners b = comps::buildBoard("LeagueCanvas");
    Transform& root = b.canvas->transform();
    GameObject& holder = GameObject::Create("LigueController");
    auto& screen = holder.AddComponent<LigueController>();
    auto& sound = holder.AddComponent<AudioSource>();
    sound.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    screen.tapSound = &sound;

    GameObject* header = nullptr;
    screen.rankingController =
        &comps::buildTableCard(root, "TableCard", lk::place({20, 96, 760, 540}, lk::kWidth), 38, false, &header);
    Image* roundHeader = nullptr;
    screen.fixturesPanelController =
        &comps::buildFixtureCard(root, "FixturesCard", lk::place({792, 96, 468, 540}, lk::kWidth), &roundHeader);

    screen.startButton = &lk::button(root, "startButton", lk::tr("PLAY_NEXT"), {490, 656, 300, 56}, lk::kGreen, 26);
    screen.menuBtn = &lk::button(root, "menuBtn", lk::tr("MENU"), lk::place({20, 660, 150, 48}, lk::kWidth), lk::kSlate, 22);
    screen.deleteLeagueBtn = &lk::button(root, "deleteLeagueBtn", lk::tr("DELETE"), lk::place({1110, 660, 150, 48}, lk::kWidth),
                                         lk::kRed, 22);
    screen.standing = &lk::label(root, "standing", "", lk::place({186, 660, 290, 48}, lk::kWidth), 22, lk::kGold,
                                 lk::start());
    screen.subtitle = b.subtitle;

    comps::DeletePopup popup = comps::buildDeletePopup("DELETE_LEAGUE_QUESTION");
    screen.deleteConfirmationPopup = popup.popup;
    screen.confirmDeleteBtn = popup.confirm;
    screen.championsPanelController = &comps::buildChampionsPanel();

    auto& theme = holder.AddComponent<LeagueThemeController>();
    theme.themeManager.themes = ThemeManager::shipped();
    theme.title = b.title;
    theme.logoImage = b.logo;
    theme.topBottomPanels = {b.top, b.bottom};
    if (roundHeader) theme.groupRoundHeadersPanels = {roundHeader};
    // Needs the fixture card built above, since the round label belongs to its controller.
    theme.groupRoundHeadersTexts = {screen.fixturesPanelController->roundLabel};
    theme.rankHeaderPanel = header;
    screen.themeController = &theme;
}
