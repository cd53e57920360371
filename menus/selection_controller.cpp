/*
 * Drives a two-level picker: a list of leagues, and the teams of the league chosen last. init() or
 * initCup() fills the league panel, pressing a league refills the team panel, and pressing a team
 * updates the card and reports league and team to the callback. Buttons hold only an id and a
 * pointer to the controller, which keeps the current choice. Choosing a saved favourite goes
 * through the same button methods as a tap, so highlight, card and callback stay in step.
 */
#include "menus/selection_controller.h"

#include <algorithm>

#include "catalogue/cup32_teams.h"
#include "catalogue/data_import_manager.h"
#include "catalogue/name_collation.h"
#include "menus/fav_manager.h"

using namespace pf;

namespace {
// Content the player made in the editor is unknown to the other phone.
bool builtIn(std::int32_t id) { return id < 100000; }
}  // namespace

// The league must not be null; both populate methods skip null entries first. Ending with
// deselect() gives a button made from a template the unchosen colour, whatever colour it came
// with.
void SelectionButton::initLeague(const std::shared_ptr<LeagueObject>& league, SelectionController* controller) {
    isLeague_ = true;
    selectionController = controller;
    leagueId = league->leagueId;
    std::string name = league->getName(true);
    gameObject().setName(name);
    if (auto* t = nameText.get()) t->text = name;
    if (auto* l = logo.get()) l->texture = league->getLeagueIcon();
    deselect();
}

void SelectionButton::initTeam(const std::shared_ptr<TeamObject>& team, SelectionController* controller) {
    isLeague_ = false;
    selectionController = controller;
    teamId = team->teamId;
    std::string name = team->getName(true);
    gameObject().setName(name);
    if (auto* t = nameText.get()) t->text = name;
    if (auto* l = logo.get()) l->texture = team->getTeamIcon(false, nullptr);
    deselect();
}

// The colour is set last because deselectLeagues() resets every league button, this one included.
// The controller call refills only the team panel, so this button is still in place afterwards.
void SelectionButton::onSelectLeague() {
    if (!selectionController) return;
    selectionController->onSelectLeague(leagueId, false);
    selectionController->deselectLeagues();
    if (auto* i = image.get()) i->color = kChosenLeague;
}

// The callback runs inside the controller call, before this button takes its chosen colour.
void SelectionButton::onSelectTeam() {
    if (!selectionController) return;
    selectionController->onSelectTeam(teamId);
    selectionController->deselectTeams();
    if (auto* i = image.get()) i->color = kChosenTeam;
}

void SelectionButton::deselect() {
    if (auto* i = image.get()) i->color = kNotChosen;
}

void SelectionButton::press() {
    if (isLeague_) onSelectLeague();
    else onSelectTeam();
}

void SelectionController::init(Callback cb, bool leagueWithMoreThanOneTeam, bool online) {
    callback = std::move(cb);
    // Must be set before PopulateLeagues(), which reads it to filter the list.
    isOnline = online;
    PopulateLeagues(leagueWithMoreThanOneTeam);
}

void SelectionController::initCup(Callback cb, const std::string& /*title*/, std::int32_t cupId) {
    callback = std::move(cb);
    populateForCup(cupId);
}

void SelectionController::PopulateLeagues(bool leagueWithMoreThanOneTeam) {
    if (wcToggle) wcToggle->SetActive(false);
    auto& catalogue = DataImportManager::Instance();
    std::vector<std::shared_ptr<LeagueObject>> list;
    for (const auto& l : catalogue.getLeagues()) {
        if (!l) continue;
        if (leagueWithMoreThanOneTeam && catalogue.getTeamsForLeague(l->leagueId).size() <= 1) continue;
        // In an online match id 99999 stays and 100000 is left out.
        if (isOnline && !builtIn(l->leagueId)) continue;
        list.push_back(l);
    }
    clear(leagueSelectionPanel);
    clear(teamSelectionPanel);
    for (const auto& l : list) addButton(leagueSelectionPanel).initLeague(l, this);
}

// An unknown cup id leaves both panels empty, since the old leagues are dropped before the lookup.
// Unlike PopulateLeagues(), this applies no filter by team count or id.
void SelectionController::populateForCup(std::int32_t cupId) {
    if (wcToggle) wcToggle->SetActive(cupId == 10);
    leagues.clear();
    if (auto cup = DataImportManager::Instance().getCupById(cupId)) leagues = cup->getLeagues();
    clear(leagueSelectionPanel);
    clear(teamSelectionPanel);
    for (const auto& l : leagues)
        if (l) addButton(leagueSelectionPanel).initLeague(l, this);
}

void SelectionController::onSelectLeague(std::int32_t leagueId, bool /*allowCustomTeams*/) {
    selectedLeague = leagueId;
    auto teams = DataImportManager::Instance().getTeamsForLeague(leagueId);
    // Null entries have to go before the sort, whose key function dereferences each team. The
    // erase works on a local copy of the list.
    std::erase_if(teams, [this](const std::shared_ptr<TeamObject>& t) { return !t || (isOnline && !builtIn(t->teamId)); });
    catalogue::sortByName(teams, [](const std::shared_ptr<TeamObject>& t) { return t->getName(false); });
    clear(teamSelectionPanel);
    for (auto& t : teams) addButton(teamSelectionPanel).initTeam(t, this);
}

// The id is stored and the card updated before the callback runs, so the callback sees the new
// choice.
void SelectionController::onSelectTeam(std::int32_t teamId) {
    selectedTeamId = teamId;
    if (auto* card = selectedTeam.get()) card->onSelect(DataImportManager::Instance().getTeamById(teamId));
    if (callback) callback(selectedLeague, teamId);
}

void SelectionController::deselectLeagues() {
    for (auto* b : leagueButtons()) b->deselect();
}

void SelectionController::deselectTeams() {
    for (auto* b : teamButtons()) b->deselect();
}

// Chooses the first league and its first team as a fallback, then the requested ones if they are
// listed. With leagues 1 and 2, select(2, 21) presses league 1, its first team, league 2, its
// first team and then team 21, so a set callback runs three times and the last call counts. An
// unknown league leaves the fallback, though teamId is still looked for among its teams.
void SelectionController::select(std::int32_t leagueId, std::int32_t teamId) {
    if (auto l = leagueButtons(); !l.empty()) l.front()->onSelectLeague();
    if (auto t = teamButtons(); !t.empty()) t.front()->onSelectTeam();
    for (auto* b : leagueButtons())
        if (b->leagueId == leagueId) {
            b->onSelectLeague();
            // The league's own first team, so league and team never come from two leagues.
            if (auto t = teamButtons(); !t.empty()) t.front()->onSelectTeam();
            break;
        }
    // The buttons are fetched again because choosing a league replaced them.
    for (auto* b : teamButtons())
        if (b->teamId == teamId) {
            b->onSelectTeam();
            break;
        }
}

void SelectionController::selectFavA() { select(FavManager::getFavLeagueA(), FavManager::getFavTeamA()); }
void SelectionController::selectFavB() { select(FavManager::getFavLeagueB(), FavManager::getFavTeamB()); }

// Stores what the last selection left in the controller, so a choice has to be made first.
void SelectionController::saveFavA() {
    FavManager::setFavLeagueA(selectedLeague);
    FavManager::setFavTeamA(selectedTeamId);
}

void SelectionController::saveFavB() {
    FavManager::setFavLeagueB(selectedLeague);
    FavManager::setFavTeamB(selectedTeamId);
}

namespace {
// Looks at direct children only and keeps their order, which makes front() the first entry shown.
// A null panel gives an empty list.
std::vector<SelectionButton*> buttonsOf(Transform* panel) {
    std::vector<SelectionButton*> out;
    if (!panel) return out;
    for (Transform* child : panel->children())
        if (!child->gameObject().isDestroyed())
            if (auto* b = child->gameObject().GetComponent<SelectionButton>()) out.push_back(b);
    return out;
}
}  // namespace

std::vector<SelectionButton*> SelectionController::leagueButtons() const { return buttonsOf(leagueSelectionPanel); }
std::vector<SelectionButton*> SelectionController::teamButtons() const { return buttonsOf(teamSelectionPanel); }

void SelectionController::clear(Transform* panel) {
    std::vector<GameObject*> doomed;
    // Collected first, because detaching a child changes the list being walked.
    for (Transform* child : panel->children()) doomed.push_back(&child->gameObject());
    for (GameObject* go : doomed) {
        // Out of the list at once: the list is walked again before the end of the frame.
        go->SetActive(false);
        go->transform().setParent(nullptr, false);
        GameObject::Destroy(go);
    }
}

// Has to run before the lists are filled, as clear() and addButton() need both panels. Panels
// already assigned are kept.
void SelectionController::Awake() {
    // A picker built without list containers still keeps its choices in plain ones.
    if (!leagueSelectionPanel) leagueSelectionPanel = &GameObject::Create("Leagues", &transform()).transform();
    if (!teamSelectionPanel) teamSelectionPanel = &GameObject::Create("Teams", &transform()).transform();
}

// Uses the template's own SelectionButton when it has one and adds one otherwise. The caller must
// follow with initLeague() or initTeam(), which give the button its id and controller.
SelectionButton& SelectionController::addButton(Transform* panel) {
    GameObject& go = buttonTemplate ? buttonTemplate(*panel) : GameObject::Create("entry", panel);
    auto* button = go.GetComponent<SelectionButton>();
    if (!button) button = &go.AddComponent<SelectionButton>();
    return *button;
}
