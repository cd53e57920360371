#include "menus/config_controller.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "catalogue/data_import_manager.h"
#include "catalogue/difficulty_levels.h"
#include "catalogue/global_game_settings.h"
#include "catalogue/name_collation.h"
#include "menus/fav_manager.h"
#include "menus/language_manager.h"
#include "menus/menu_look.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "menus/tap_input.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/state_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

std::string gameModeName(std::int32_t gameMode) {
    switch (gameMode) {
        case 0: return "1P";
        case 1: return "2P";
        case 3: return "ONLINE";
        default: return "U";
    }
}

// In C++ the remainder of a negative number is negative, so count is added and the remainder taken
// again: -1 with count 5 gives -1, then 4. An empty list yields 0, which is not a valid position,
// so callers check for emptiness before indexing.
int wrapIndex(int i, int count) {
    if (count <= 0) return 0;
    return ((i % count) + count) % count;
}

namespace {
// Ids from 100000 up are kept out of side 1's browser in online mode.
bool builtIn(std::int32_t id) { return id < 100000; }
// Catalogue names of durations and levels are English; the screens show them translated.
std::string translatedName(const std::string& name) {
    // A name without a translation comes back empty and is then shown as the catalogue has it.
    std::string t = menus::tr(name);
    return t.empty() ? name : t;
}
}  // namespace

// Several flags can be set at once, so the order decides: with both IsOnline and GameMode at 1 the
// title is MODE_ONLINE. startMatch tests online, 1v1 and penalty in the same order, and the two
// should stay in step so that the title matches the scene that opens.
const char* ConfigController::modeTitleKey() {
    if (PlayerPrefs::GetInt("IsOnline", 0) == 1) return "MODE_ONLINE";
    if (PlayerPrefs::GetInt("1v1", 0) == 1) return "MODE_1V1";
    if (PlayerPrefs::GetInt("IsPenalty", 0) == 1) return "MODE_PENALTY";
    if (PlayerPrefs::GetInt("IsCrazyMode", 0) == 1) return "MODE_CRAZY";
    if (PlayerPrefs::GetInt("GameMode", 0) == 1) return "MODE_2P";
    return "MODE_CPU";
}

// Only switches objects off and never on again, so it counts on the scene starting with these
// selectors visible.
void ConfigController::applyModeLayout() {
    if (modeTitle) modeTitle->text = menus::tr(modeTitleKey());
    // Single discs on fixed spots: no formation to choose.
    if (PlayerPrefs::GetInt("1v1", 0) == 1 || PlayerPrefs::GetInt("IsPenalty", 0) == 1)
        for (GameObject* go : formationSelectors)
            if (go) go->SetActive(false);
    // GameMode 1 is the two-player match, which has no CPU opponent to set a level for.
    if (PlayerPrefs::GetInt("GameMode", 0) == 1 && difficultySelector) difficultySelector->SetActive(false);
    // A shoot-out has no clock to set.
    if (PlayerPrefs::GetInt("IsPenalty", 0) == 1)
        if (GameObject* duration = GameObject::Find("DurationSelector")) duration->SetActive(false);
}

// The reporter registered in Start captures this, so it must be gone before the component is.
void ConfigController::OnDestroy() { StateRegistry::Unregister("config"); }

void ConfigController::Start() {
    auto& settings = GlobalGameSettings::Instance();
    availableFormations.clear();
    availableTimes.clear();
    availableFields.clear();
    for (auto& f : settings.availableFormations) availableFormations.push_back(f.formationName);
    for (auto& t : settings.availableTimes) availableTimes.push_back(t.timeName);
    for (auto& f : settings.availableFields) availableFields.push_back(f.fieldIcon ? f.fieldIcon : f.fieldRealImage);

    selectedFieldIndex = 0;
    isOnlineMode = PlayerPrefs::GetInt("IsOnline", 0);
    if (isOnlineMode == 1) {
        gameMode = "ONLINE";
        for (GameObject* go : offlineOnly)
            if (go) go->SetActive(false);
        if (p1TeamSelector) p1TeamSelector->transform().setPosition(onlineTeamSelectorPosition);
        if (p1FormationSelector) p1FormationSelector->transform().setPosition(onlineFormationSelectorPosition);
        if (p1Heading) p1Heading->text = menus::tr("SELECT_YOUR_TEAM");
    }
    applyModeLayout();
    StateRegistry::Register("config", [this] {
        auto shown = [](GameObject* go) { return go && go->activeInHierarchy(); };
        return nlohmann::json{{"mode", modeTitleKey()},
                              {"gameMode", gameModeName(PlayerPrefs::GetInt("GameMode", -1))},
                              {"formationsShown", !formationSelectors.empty() && shown(formationSelectors.front())},
                              {"difficultyShown", shown(difficultySelector)},
                              {"difficulty", selectedDifficulty},
                              {"quickTurns", quickTurns},
                              {"difficultyName", difficultyText ? difficultyText->text : std::string()},
                              {"field", fieldName ? fieldName->text : std::string()},
                              {"teamA", selectedTeamA},
                              {"teamB", selectedTeamB},
                              {"leagueA", selectedLeagueA},
                              {"leagueB", selectedLeagueB}};
    });
    p1FormationCounter = p2FormationCounter = timeCounter = 0;
    selectedDifficulty = difficulty::knownDifficulty(PlayerPrefs::GetInt("difficulty", difficulty::kNormal));
    quickTurns = PlayerPrefs::GetInt("quickTurns", 1) != 0;
    showLabels();

    if (teamASelectionController)
        teamASelectionController->init([this](std::int32_t l, std::int32_t t) { onSelectTeamA(l, t); }, false,
                                       isOnlineMode == 1);
    if (teamBSelectionController)
        teamBSelectionController->init([this](std::int32_t l, std::int32_t t) { onSelectTeamB(l, t); }, false, false);
    StartRoutine(selectFavourites());
}

// Runs one frame after Start. Both sides must have picked their favourites before keepSidesApart
// compares the resulting teams.
Routine ConfigController::selectFavourites() {
    co_await nextFrame();
    if (teamASelectionController) teamASelectionController->selectFavA();
    if (teamBSelectionController) teamBSelectionController->selectFavB();
    keepSidesApart();
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
}

// Before side B has a favourite (the first match), it would open on side A's team: the match
// would be one team against itself. Side B then takes the next team of the same list.
void ConfigController::keepSidesApart() {
    // Online the player chooses only side A, so there is no second side to keep apart.
    if (!teamASelectionController || !teamBSelectionController || isOnlineMode == 1) return;
    // Once a favourite for side B is stored it is respected, even when it equals side A's team.
    if (PlayerPrefs::HasKey("favTeamB-2") || selectedTeamB != selectedTeamA) return;
    auto teams = teamBSelectionController->teamButtons();
    for (size_t i = 0; i < teams.size(); ++i)
        if (teams[i]->teamId == selectedTeamA) {
            // The search starts just after the matching button and wraps round: with four teams
            // and the match at position 3 it tries 0, 1, then 2. If no other team is listed, the
            // selection stays as it is.
            for (size_t k = 1; k < teams.size(); ++k) {
                SelectionButton* other = teams[(i + k) % teams.size()];
                if (other->teamId == selectedTeamA) continue;
                teamBSelectionController->select(selectedLeagueB, other->teamId);
                return;
            }
        }
}

void ConfigController::showLabels() {
    auto at = [](const std::vector<std::string>& v, int i) { return v.empty() ? std::string() : v[wrapIndex(i, int(v.size()))]; };
    if (p1FormationText) p1FormationText->text = translatedName(at(availableFormations, p1FormationCounter));
    if (p2FormationText) p2FormationText->text = translatedName(at(availableFormations, p2FormationCounter));
    if (durationText) durationText->text = translatedName(at(availableTimes, timeCounter));
    if (difficultyText)
        if (auto* s = GlobalGameSettings::instance())
            difficultyText->text = translatedName(at(s->availableDifficultyLevels, selectedDifficulty));
    if (quickTurnsText) {
        quickTurnsText->text = menus::tr(quickTurns ? "SWITCH_ON" : "SWITCH_OFF");
        quickTurnsText->color = quickTurns ? menus::look::kGreen : Color(1, 1, 1, 0.55f);
    }
    if (!availableFields.empty()) {
        const size_t field = static_cast<size_t>(wrapIndex(selectedFieldIndex, int(availableFields.size())));
        if (fieldIcon) fieldIcon->texture = availableFields[field];
        if (fieldName)
            if (auto* s = GlobalGameSettings::instance(); s && field < s->availableFields.size())
                fieldName->text = translatedName(s->availableFields[field].name);
    }
}

void ConfigController::Update() {
    // Back is tested ahead of the tap gate, so it leaves the screen during a press animation or
    // with a picker open too.
    if (Input::BackPressed()) {
        SceneManager::LoadScene(menus::kMenuScene);
        return;
    }
    if (!canTap || pickerOpen) return;
    if (GameObject* hit = menus::tappedObject()) handleTap(hit->name(), hit);
}

// canTap holds back further taps in Update until the animation ends. handleTap does not test it,
// so a direct call is still carried out.
Routine ConfigController::tapAnimation(GameObject::Ref object) {
    canTap = false;
    co_await menus::pressAnimation(object, buttonAnimationSpeed);
    canTap = true;
}

// The raw pointers are turned into refs before the wait, since an object may be destroyed
// meanwhile; each ref is tested again before it is animated.
Routine ConfigController::delayedPress(float seconds, std::vector<GameObject*> objects) {
    std::vector<GameObject::Ref> refs;
    for (GameObject* go : objects)
        if (go) refs.push_back(go->ref());
    co_await wait(seconds);
    for (auto& r : refs)
        if (r) StartRoutine(menus::pressAnimation(r, buttonAnimationSpeed));
}

// The scene name is taken by value because the routine outlives the call that started it, and a
// reference could dangle during the wait.
Routine ConfigController::loadAfter(float seconds, std::string scene) {
    co_await wait(seconds);
    SceneManager::LoadScene(scene);
}

bool ConfigController::handleTap(const std::string& name, GameObject* object) {
    static const std::vector<std::string> known{
        "p1-TBL", "p1-TBR", "p2-TBL", "p2-TBR", "l1-TBL", "l1-TBR", "l2-TBL", "l2-TBR", "p1-FBL", "p1-FBR",
        "p2-FBL", "p2-FBR", "durationBtnLeft", "durationBtnRight", "Field-TBL", "Field-TBR", "difficultyBtnLeft",
        "difficultyBtnRight", "Btn-Start", "Btn-Back", "p1-List", "p2-List", "QuickTurnsToggle"};
    if (std::find(known.begin(), known.end(), name) == known.end()) return false;
    if (tapSound) tapSound->Play();
    if (object) StartRoutine(tapAnimation(object->ref()));

    const int step = name.ends_with("L") || name.ends_with("Left") ? -1 : 1;
    const int nFormations = static_cast<int>(availableFormations.size());
    auto* settings = GlobalGameSettings::instance();
    if (name.starts_with("p1-TB")) stepTeam(1, step);
    else if (name.starts_with("p2-TB")) stepTeam(2, step);
    else if (name.starts_with("l1-TB")) stepLeague(1, step);
    else if (name.starts_with("l2-TB")) stepLeague(2, step);
    else if (name.starts_with("p1-FB")) p1FormationCounter = wrapIndex(p1FormationCounter + step, nFormations);
    else if (name.starts_with("p2-FB")) p2FormationCounter = wrapIndex(p2FormationCounter + step, nFormations);
    else if (name.starts_with("duration")) timeCounter = wrapIndex(timeCounter + step, int(availableTimes.size()));
    else if (name.starts_with("Field-TB"))
        selectedFieldIndex = wrapIndex(selectedFieldIndex + step, int(availableFields.size()));
    else if (name.starts_with("difficulty") && settings)
        selectedDifficulty = difficulty::stepDifficulty(selectedDifficulty, step);
    else if (name == "QuickTurnsToggle") {
        // Kept at once: the next match, and a pause page, start from it.
        quickTurns = !quickTurns;
        PlayerPrefs::SetInt("quickTurns", quickTurns ? 1 : 0);
    } else if (name == "Btn-Start") startMatch();
    else if (name == "Btn-Back") StartRoutine(loadAfter(0.5f, menus::kMenuScene));
    else if (name == "p1-List") openPicker(1);
    else if (name == "p2-List") openPicker(2);
    showLabels();
    return true;
}

// Side 1 is limited to built-in leagues online. A browser index has meaning only as a position in
// this filtered list, so every user of league1Selector or league2Selector must go through here.
std::vector<std::shared_ptr<LeagueObject>> ConfigController::browserLeagues(int side) const {
    std::vector<std::shared_ptr<LeagueObject>> out;
    bool online = side == 1 && isOnlineMode == 1;
    for (auto& l : DataImportManager::Instance().getLeagues())
        if (l && (!online || builtIn(l->leagueId))) out.push_back(l);
    return out;
}

std::vector<std::shared_ptr<TeamObject>> ConfigController::browserTeams(int side, std::int32_t leagueId) const {
    // The same order as the list picker shows.
    bool online = side == 1 && isOnlineMode == 1;
    auto out = DataImportManager::Instance().getTeamsForLeague(leagueId);
    // Null entries have to go before the sort, whose name lookup dereferences each team.
    std::erase_if(out, [online](const std::shared_ptr<TeamObject>& t) { return !t || (online && !builtIn(t->teamId)); });
    catalogue::sortByName(out, [](const std::shared_ptr<TeamObject>& t) { return t->getName(false); });
    return out;
}

// Moves within the current league only: from the last of 20 teams, index 19, a step of 1 returns
// to 0 and does not enter the next league.
void ConfigController::stepTeam(int side, int delta) {
    int& leagueIndex = side == 1 ? league1Selector : league2Selector;
    int& teamIndex = side == 1 ? team1Selector : team2Selector;
    auto leagues = browserLeagues(side);
    if (leagues.empty()) return;
    // The league index is brought into range and stored first, because the team list depends on
    // it.
    leagueIndex = wrapIndex(leagueIndex, int(leagues.size()));
    auto teams = browserTeams(side, leagues[size_t(leagueIndex)]->leagueId);
    teamIndex = wrapIndex(teamIndex + delta, int(teams.size()));
    chooseBrowsed(side);
    StartRoutine(delayedPress(0.07f, {(side == 1 ? team1 : team2).object}));
}

// The team index restarts at 0, as the old position belonged to another league's list. With no
// leagues the index becomes 0 and chooseBrowsed returns without selecting.
void ConfigController::stepLeague(int side, int delta) {
    int& leagueIndex = side == 1 ? league1Selector : league2Selector;
    auto leagues = browserLeagues(side);
    leagueIndex = wrapIndex(leagueIndex + delta, int(leagues.size()));
    (side == 1 ? team1Selector : team2Selector) = 0;
    chooseBrowsed(side);
    StartRoutine(delayedPress(0.07f, {(side == 1 ? league1 : league2).object, (side == 1 ? team1 : team2).object}));
}

// The browsed team is the side's choice: the picker takes it, so what the display shows is
// what the match is played with.
void ConfigController::chooseBrowsed(int side) {
    // The selected ids are not written here; that is left to onSelectTeamA and onSelectTeamB.
    auto leagues = browserLeagues(side);
    if (leagues.empty()) return;
    int li = wrapIndex(side == 1 ? league1Selector : league2Selector, int(leagues.size()));
    auto league = leagues[size_t(li)];
    auto teams = browserTeams(side, league->leagueId);
    int ti = wrapIndex(side == 1 ? team1Selector : team2Selector, int(teams.size()));
    SelectionController* picker = side == 1 ? teamASelectionController : teamBSelectionController;
    // A league without teams is passed on with team id 0.
    std::int32_t teamId = teams.empty() ? 0 : teams[size_t(ti)]->teamId;
    if (picker) picker->select(league->leagueId, teamId);
    // Redrawn here as well, so the display follows the arrows even when the side has no picker.
    showBrowser(side);
}

// Turns ids back into browser positions, so the arrows continue from a team chosen in the list. An
// id that is not found leaves its index alone. It must not call the picker: it runs from the
// picker's callback, and selecting again from here could loop.
void ConfigController::syncBrowser(int side, std::int32_t leagueId, std::int32_t teamId) {
    auto leagues = browserLeagues(side);
    for (size_t i = 0; i < leagues.size(); ++i)
        if (leagues[i]->leagueId == leagueId) {
            (side == 1 ? league1Selector : league2Selector) = int(i);
            auto teams = browserTeams(side, leagueId);
            for (size_t k = 0; k < teams.size(); ++k)
                if (teams[k]->teamId == teamId) (side == 1 ? team1Selector : team2Selector) = int(k);
            break;
        }
    showBrowser(side);
}

void ConfigController::showBrowser(int side) {
    auto leagues = browserLeagues(side);
    if (leagues.empty()) return;
    auto league = leagues[size_t(wrapIndex(side == 1 ? league1Selector : league2Selector, int(leagues.size())))];
    Display& ld = side == 1 ? league1 : league2;
    if (ld.name) ld.name->text = league->getName(true);
    if (ld.icon) ld.icon->texture = league->getLeagueIcon();
    auto teams = browserTeams(side, league->leagueId);
    Display& td = side == 1 ? team1 : team2;
    // With no teams the league display has already changed, while the team display keeps its
    // previous content.
    if (teams.empty()) return;
    auto team = teams[size_t(wrapIndex(side == 1 ? team1Selector : team2Selector, int(teams.size())))];
    if (td.name) td.name->text = team->getName(true);
    if (td.icon) td.icon->texture = team->getTeamIcon(false, nullptr);
}

void ConfigController::onSelectTeamA(std::int32_t leagueId, std::int32_t teamId) {
    selectedLeagueA = leagueId;
    selectedTeamA = teamId;
    // The ring chooser follows side A's team only; side B's callback has no such step.
    if (ringSelector) ringSelector->updateTeam(DataImportManager::Instance().getTeamById(teamId));
    syncBrowser(1, leagueId, teamId);
}

void ConfigController::onSelectTeamB(std::int32_t leagueId, std::int32_t teamId) {
    selectedLeagueB = leagueId;
    selectedTeamB = teamId;
    syncBrowser(2, leagueId, teamId);
}

// pickerOpen is set only when a panel exists. Otherwise Update would ignore taps with nothing on
// screen to close.
void ConfigController::openPicker(int side) {
    GameObject* panel = side == 1 ? pickerPanelA : pickerPanelB;
    if (!panel) return;
    panel->SetActive(true);
    pickerOpen = true;
}

void ConfigController::closePicker() {
    for (GameObject* p : {pickerPanelA, pickerPanelB})
        if (p) p->SetActive(false);
    pickerOpen = false;
}

// Formations, time, field and difficulty are stored as list positions, so reordering the settings
// lists changes what a stored value means. Teams and leagues are stored as ids.
void ConfigController::startMatch() {
    PlayerPrefs::SetInt("PlayerFormation", p1FormationCounter);
    PlayerPrefs::SetInt("Player2Formation", p2FormationCounter);
    // Side B's formation goes under two keys, one for a second player and one for an opponent.
    PlayerPrefs::SetInt("OpponentFormation", p2FormationCounter);
    PlayerPrefs::SetInt("GameTime", timeCounter);
    PlayerPrefs::SetInt("GameField", selectedFieldIndex);
    if (stadiumSelector) PlayerPrefs::SetString("selected_stadium", stadiumSelector->takeSelectedStadium());
    if (ringSelector) PlayerPrefs::SetString("selected_ring", ringSelector->takeSelectedRing());
    PlayerPrefs::SetInt("league-id", selectedLeagueA);
    PlayerPrefs::SetInt("team-id", selectedTeamA);
    PlayerPrefs::SetInt("league-id-2", selectedLeagueB);
    PlayerPrefs::SetInt("team-id-2", selectedTeamB);
    PlayerPrefs::SetInt("difficulty", selectedDifficulty);
    PlayerPrefs::DeleteKey("is-league");

    // A missing GameMode reads as -1, which gameModeName reports as "U".
    const std::int32_t mode = PlayerPrefs::GetInt("GameMode", -1);
    gameMode = gameModeName(mode);
    const std::string playStyle = PlayerPrefs::GetInt("IsCrazyMode", 0) == 1 ? "CRAZY" : "NORMAL";
    if (MenuAnalytics* analytics = MenuServices::analytics) {
        // A standard exception thrown while reporting is logged, and the match start carries on.
        try {
            auto& catalogue = DataImportManager::Instance();
            auto a = catalogue.getTeamById(selectedTeamA);
            auto b = catalogue.getTeamById(selectedTeamB);
            analytics->LogGameStarted(a->getName(false), b->getName(false), gameMode, p1FormationCounter,
                                      p2FormationCounter, selectedFieldIndex, timeCounter, playStyle);
            analytics->LogTeamSelected(a->getName(false), a->teamId, gameMode, 1);
            // Side B is reported as 2 in a two-player match and as 3 in any other mode.
            analytics->LogTeamSelected(b->getName(false), b->teamId, gameMode, mode == 1 ? 2 : 3);
        } catch (const std::exception& e) {
            log::error(std::string("Error logging analytics: ") + e.what());
        }
    }

    if (teamASelectionController) teamASelectionController->saveFavA();
    // Online side B was not chosen by the player, so its favourite is left untouched.
    if (teamBSelectionController && isOnlineMode != 1) teamBSelectionController->saveFavB();
    FavManager::setFavField(selectedFieldIndex);
    FavManager::setFavTime(timeCounter);
    FavManager::setFavFormationA(p1FormationCounter);
    FavManager::setFavFormationB(p2FormationCounter);

    // The first matching flag wins. Crazy and two-player matches have no scene of their own and
    // use the last one.
    std::string next = isOnlineMode == 1                        ? "Login-sc"
                       : PlayerPrefs::GetInt("1v1", 0) == 1       ? "1v1"
                       : PlayerPrefs::GetInt("IsPenalty", 0) == 1 ? "Penalty-sc"
                                                                  : "Game-v3-sc";
    // The preferences are all written by now; the half second leaves the button press time to
    // show.
    StartRoutine(loadAfter(0.5f, next));
}
