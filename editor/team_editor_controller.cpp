/*
 * Runs the screen where leagues, teams and cups are renamed, given logos, created, deleted and
 * reset. TeamEditorController holds the current league and cup and fills the lists from
 * DataImportManager; list buttons and team rows call back into it. Changes go to the shared
 * TeamChangesTracker through store(), after which the affected lists are rebuilt from the data.
 * The league and cup panels get their subject through Init or InitCup before use and tell the
 * screen when a list must be redrawn. Exceptions from the store are mostly caught in the handler,
 * logged and, where there is a text for it, shown.
 */
#include "editor/team_editor_controller.h"

#include <algorithm>
#include <exception>

#include "catalogue/data_import_manager.h"
#include "editor/cup_team_selector.h"
#include "editor/editor_text.h"
#include "editor/image_adjuster.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace editor {

namespace {

constexpr const char* kCupSetupScene = "CupConfig-sc";

// The hook may be unset, in which case nothing is shown.
void interstitial() {
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
}
// Both overloads accept null, so handlers can run on a screen that lacks some of the widgets.
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void show(Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
// Replaces the listeners instead of adding one. Setup methods can therefore run again for another
// league or cup without a click firing twice or reaching the previous subject.
void onClick(Button* b, std::function<void()> f) {
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(f));
}
// The shown tab is tinted half grey over its colour, the other keeps it.
void tintTabs(Button* shownTab, Button* otherTab) {
    if (shownTab) shownTab->colors.normal = shownTab->colors.highlighted = Color(0.5f, 0.5f, 0.5f, 1);
    if (otherTab) otherTab->colors.normal = otherTab->colors.highlighted = Color(1, 1, 1, 1);
}
bool shown(const Component* c) { return c && c->gameObject().activeSelf(); }
TeamChangesTracker& store() { return DataImportManager::Instance().getTeamChangesTracker(); }

}  // namespace

// ---- list buttons ---------------------------------------------------------------------------

void ChangeLeagueController::Init(std::shared_ptr<LeagueObject> l, TeamEditorController& editor) {
    // Errors end here, so one league that fails to load does not stop InitLeagues() from making
    // the remaining buttons.
    try {
        league = std::move(l);
        if (leagueLogo) leagueLogo->texture = league->getLeagueIcon();
        if (leagueName) leagueName->text = league->getName(true);
        gameObject().setName("League-" + std::to_string(league->leagueId));
        auto* owner = &editor;
        // The listener owns its league through the shared pointer and does not use this button's
        // own field. The editor is a plain pointer and must outlive the button.
        auto chosen = league;
        onClick(button, [owner, chosen] {
            interstitial();
            owner->InitLeague(chosen);
        });
    } catch (const std::exception& e) {
        log::error(std::string("Error initializing league: ") + e.what());
    }
}

void ChangeLeagueController::InitCup(std::shared_ptr<Texture> texture, const std::string& name,
                                     std::function<void()> click) {
    try {
        if (leagueLogo) leagueLogo->texture = std::move(texture);
        if (leagueName) leagueName->text = name;
        onClick(button, std::move(click));
    } catch (const std::exception& e) {
        log::error(std::string("Error initializing cup: ") + e.what());
    }
}

// ---- team rows ------------------------------------------------------------------------------

void TeamEditRowController::Start() {
    // Init() calls Start() directly so that the buttons work at once, and a later call must do
    // nothing. These two listeners are added with AddListener, which would stack up and save or
    // reset twice per click.
    if (wired_) return;
    wired_ = true;
    if (saveButton) saveButton->onClick.AddListener([this] { saveTeamName(); });
    if (resetButton) resetButton->onClick.AddListener([this] { resetTeamName(); });
}

void TeamEditRowController::Init(std::shared_ptr<TeamObject> t, TeamEditorController& editor) {
    Start();
    team = std::move(t);
    gameObject().setName("Team-" + std::to_string(team->teamId));
    // Ids above kLastBuiltInId belong to teams the player created. Those can be deleted; built-in
    // ones can only be reset, so each row shows exactly one of the two buttons.
    const bool created = team->teamId > TeamObject::kLastBuiltInId;
    show(deleteButton, created);
    show(resetButton, !created);
    auto* owner = &editor;
    // The delete panel belongs to the screen and is shared by the rows. Its name and its three
    // buttons are therefore set up on each press, not when the row is made.
    onClick(deleteButton, [this, owner] {
        if (owner->teamNameDelete) owner->teamNameDelete->text = team->getName(true);
        show(owner->deleteTeamPanel, true);
        // The confirm button always deletes the team whose delete button was pressed last.
        onClick(owner->confirmDeleteButton, [this, owner] { Delete(team, owner->deleteTeamPanel); });
        onClick(owner->cancelDeleteButton, [owner] { show(owner->deleteTeamPanel, false); });
        onClick(owner->closeButton, [owner] { show(owner->deleteTeamPanel, false); });
    });
    // Filled without notifying, so that loading a row does not count as the player typing.
    if (inputField) inputField->setTextWithoutNotify(team->getName(false));
    if (logo) logo->texture = team->getTeamIcon(false, nullptr);
    show(errorText, false);
    show(successText, false);
    onClick(modifyLogoButton, [this, owner] {
        interstitial();
        // The adjuster calls onChange() back, which redraws this row's logo.
        if (owner->imageAdjuster) owner->imageAdjuster->OpenPanelTeam(team, [this] { onChange(); });
    });
}

void TeamEditRowController::showSuccess(const char* key) {
    if (successText) successText->text = tr(key);
    show(successText, true);
    show(errorText, false);
}

// The player sees one general text; the exception's message goes to the log.
void TeamEditRowController::showFailure(const std::string& logPrefix, const std::string& message) {
    if (errorText) errorText->text = tr(FAILURE);
    show(errorText, true);
    show(successText, false);
    log::error(logPrefix + message);
}

void TeamEditRowController::saveTeamName() {
    if (!team || !inputField) return;
    if (inputField->text().empty()) {
        show(successText, true);
        return;
    }
    try {
        store().AddNameChange(team->teamId, inputField->text());
        showSuccess(SUCCESS);
    } catch (const std::exception& e) {
        showFailure("Failed to save team name: ", e.what());
    }
}

void TeamEditRowController::resetTeamName() {
    if (!team) return;
    try {
        // The store is reset first, because the name and icon read below must be the restored
        // ones. If it throws, the field and logo stay as they were.
        store().resetTeam(team->teamId);
        if (inputField) inputField->setTextWithoutNotify(team->getName(false));
        // Dropped before getTeamIcon() is called, so the edited logo held by the team is not shown
        // again.
        team->teamTexture = nullptr;
        if (logo) logo->texture = team->getTeamIcon(false, nullptr);
        showSuccess(RESET_SUCCESS);
    } catch (const std::exception& e) {
        showFailure("Failed to reset team name: ", e.what());
    }
}

void TeamEditRowController::onChange() {
    try {
        // Redraws only; nothing is written to the store here.
        if (logo && team) logo->texture = team->getTeamIcon(false, nullptr);
        showSuccess(LOGO_SUCCESS);
    } catch (const std::exception& e) {
        showFailure("Error changing logo: ", e.what());
    }
}

void TeamEditRowController::Delete(const std::shared_ptr<TeamObject>& t, GameObject* panel) {
    try {
        store().deleteTeam(t->teamId);
    } catch (const std::exception& e) {
        // The row stays on failure, since the message is shown in the row itself. The panel closes
        // in both cases.
        showFailure("Failed to save team name: ", e.what());
        show(panel, false);
        return;
    }
    show(panel, false);
    // Comes last, as the row must not be used once it is marked for destruction.
    GameObject::Destroy(&gameObject());
}

// ---- the screen -----------------------------------------------------------------------------

void TeamEditorController::Start() {
    current_ = this;
    interstitial();
    clearLeague();
    onClick(createTeamButton, [this] { CreateTeam(); });
    onClick(editLeagueButton, [this] { EditLeague(); });
    onClick(createLeagueButton, [this] { CreateLeague(); });
    onClick(deleteLeague, [this] {
        // Checked again at the click although InitLeague() hides the button for built-in leagues.
        // The same test stands in DeleteLeague(), because the selection could change while the
        // panel is open.
        if (!currentLeague || currentLeague->leagueId <= LeagueObject::kLastBuiltInId) {
            log::error("[Delete League]   No league selected");
            return;
        }
        if (leagueName) leagueName->text = currentLeague->getName(true);
        show(deletePanel, true);
    });
    onClick(closeDeleteLeague, [this] { show(deletePanel, false); });
    onClick(cancelDeleteLeague, [this] { show(deletePanel, false); });
    onClick(confirmDeleteLeague, [this] { DeleteLeague(); });
    onClick(leagueButton, [this] { showLeagues(); });
    onClick(cupButton, [this] { showCups(); });
    show(deletePanel, false);
    show(deleteTeamPanel, false);
    // A one-time request, left in the preferences, to begin with a new cup. It is cleared before
    // the cup is made, so the next visit does not create another one.
    if (PlayerPrefs::GetInt("TeamEditor-NewCup", 0) == 1) {
        PlayerPrefs::SetInt("TeamEditor-NewCup", 0);
        // Must precede CreateCup(): showCups() hides the cup editor, which CreateCup() then opens
        // through InitCup().
        showCups();
        CreateCup();
    } else {
        showLeagues();
    }
}

void TeamEditorController::OnDestroy() {
    // Leaves the pointer alone if another screen has already registered itself.
    if (current_ == this) current_ = nullptr;
}

void TeamEditorController::clearChildren(Transform* container) {
    if (!container) return;
    // A destroyed child may still be found in the container afterwards, which is why state() tests
    // isDestroyed().
    for (Transform* child : container->children()) GameObject::Destroy(&child->gameObject());
}

void TeamEditorController::showLeagues() {
    tab_ = "leagues";
    show(leagueList, true);
    show(cupList, false);
    tintTabs(leagueButton, cupButton);
    InitLeagues();
    // Switching tabs drops the league selection, so the team rows are empty and the hint is shown
    // until a league is clicked.
    clearLeague();
    show(leagueEditorPanel, true);
    show(cupEditorPanel, false);
}

void TeamEditorController::showCups() {
    tab_ = "cups";
    show(leagueList, false);
    show(cupList, true);
    tintTabs(cupButton, leagueButton);
    clearLeague();
    InitCups();
    show(leagueEditorPanel, false);
    // The editor stays hidden until a cup is picked. currentCup is not cleared here, so its being
    // set does not mean that a cup is on display.
    show(cupEditorPanel, false);
}

// Rebuilds the whole list. It also serves as the callback after a league is saved, so that a new
// name or logo reaches the buttons.
void TeamEditorController::InitLeagues() {
    clearChildren(leagueButtonContainer);
    if (!leagueButtonContainer || !listButtonTemplate) return;
    for (const auto& league : DataImportManager::Instance().getLeagues())
        listButtonTemplate(*leagueButtonContainer).Init(league, *this);
}

// The "new cup" button is made first and so heads the list. Like InitLeagues(), this is called
// again after each change that the buttons must show.
void TeamEditorController::InitCups() {
    clearChildren(cupButtonContainer);
    if (!cupButtonContainer || !listButtonTemplate) return;
    ChangeLeagueController& create = listButtonTemplate(*cupButtonContainer);
    create.gameObject().setName("NewCup");
    create.InitCup(createCupIcon, tr("NEW_CUP"), [this] { CreateCup(); });
    for (const auto& cup : DataImportManager::Instance().cups) {
        if (!cup) continue;
        ChangeLeagueController& b = listButtonTemplate(*cupButtonContainer);
        b.gameObject().setName("Cup-" + std::to_string(cup->cupId));
        // The listener shares ownership of the cup, so the cup stays valid for the click even if
        // the list in DataImportManager changes.
        b.InitCup(cup->getCupIcon(), cup->getName(true), [this, cup] { InitCup(cup); });
    }
}

void TeamEditorController::addTeamRow(const std::shared_ptr<TeamObject>& team) {
    if (!teamEditRowContainer || !teamRowTemplate) return;
    teamRowTemplate(*teamEditRowContainer).Init(team, *this);
}

// Taken by value, so RefreshTeams() can pass currentLeague itself without the move below emptying
// its own argument.
void TeamEditorController::InitLeague(std::shared_ptr<LeagueObject> league) {
    currentLeague = std::move(league);
    show(createTeamButton, true);
    show(editLeagueButton, true);
    // Only leagues the player created have ids above kLastBuiltInId and can be deleted.
    show(deleteLeague, currentLeague && currentLeague->leagueId > LeagueObject::kLastBuiltInId);
    show(emptyHint, false);
    clearChildren(teamEditRowContainer);
    if (!currentLeague) return;
    for (const auto& team : DataImportManager::Instance().getTeamsForLeague(currentLeague->leagueId))
        addTeamRow(team);
}

// The list without a league: creating a team and editing a league both need one, so their buttons
// are hidden.
void TeamEditorController::InitAllTeams() {
    currentLeague = nullptr;
    show(createTeamButton, false);
    show(editLeagueButton, false);
    show(emptyHint, false);
    clearChildren(teamEditRowContainer);
    for (const auto& team : DataImportManager::Instance().getTeams()) addTeamRow(team);
}

void TeamEditorController::clearLeague() {
    currentLeague = nullptr;
    show(deleteLeague, false);
    show(createTeamButton, false);
    show(editLeagueButton, false);
    show(emptyHint, true);
    clearChildren(teamEditRowContainer);
}

void TeamEditorController::RefreshTeams() {
    // Id 0 is treated like no league at all, here as in CreateTeam() and EditLeague().
    if (currentLeague && currentLeague->leagueId != 0) InitLeague(currentLeague);
    else InitAllTeams();
}

void TeamEditorController::CreateTeam() {
    interstitial();
    if (!currentLeague || currentLeague->leagueId == 0) {
        log::error("[Create Team]   No league selected");
        return;
    }
    // The new team is tied to the league by short name; a league without one passes an empty
    // string. RefreshTeams() then reads the rows again, so the new team appears as the data now
    // has it.
    store().CreateTeam({currentLeague->shortName.value_or("")});
    RefreshTeams();
}

void TeamEditorController::EditLeague() {
    interstitial();
    if (!currentLeague || currentLeague->leagueId == 0) {
        log::error("[Edit League]   No league selected");
        return;
    }
    // InitLeagues() is handed over to run after a save or a logo change, so the list behind the
    // panel stays current.
    if (leagueEditorController) leagueEditorController->Init(currentLeague, [this] { InitLeagues(); });
}

void TeamEditorController::CreateLeague() {
    try {
        auto league = store().CreateLeague();
        // Thrown to reach the catch below, so a null result and a failing store are logged in the
        // same way.
        if (!league) throw std::runtime_error("the league could not be created");
        InitLeagues();
        // Makes the league current first, because EditLeague() takes its subject from
        // currentLeague.
        InitLeague(league);
        EditLeague();
    } catch (const std::exception& e) {
        log::error(std::string("[Create League]   ") + e.what());
    }
}

void TeamEditorController::DeleteLeague() {
    if (!currentLeague || currentLeague->leagueId <= LeagueObject::kLastBuiltInId) {
        log::error("[Delete League]   No league selected");
        return;
    }
    try {
        store().deleteLeague(currentLeague->leagueId);
    } catch (const std::exception& e) {
        // Logged without returning: the panel still closes and the list is read again, so the
        // screen shows what the data really holds.
        log::error(std::string("[Delete League]   ") + e.what());
    }
    show(deletePanel, false);
    InitLeagues();
    clearLeague();
}

void TeamEditorController::CreateCup() {
    try {
        auto cup = store().createCup();
        // The list is rebuilt before the editor opens, so the new cup already has its button. With
        // a null result the list is refreshed and no editor opens.
        InitCups();
        if (cup) InitCup(cup);
    } catch (const std::exception& e) {
        log::error(std::string("Error creating cup: ") + e.what());
    }
}

void TeamEditorController::InitCup(std::shared_ptr<Cup32Teams> cup) {
    // Copied here and moved two lines below: the screen and the panel share the same cup object.
    currentCup = cup;
    show(cupEditorPanel, true);
    if (cupInfoController) cupInfoController->InitCup(std::move(cup), this);
}

// Describes the visible screen as JSON. It reads widgets as well as data, so it reports what the
// player sees, including text typed but not yet saved.
nlohmann::json TeamEditorController::state() const {
    nlohmann::json s;
    s["tab"] = tab_;
    s["league"] = currentLeague ? nlohmann::json(currentLeague->leagueId) : nlohmann::json(nullptr);
    s["createTeam"] = shown(createTeamButton);
    s["editLeague"] = shown(editLeagueButton);
    s["deleteLeague"] = shown(deleteLeague);
    nlohmann::json rows = nlohmann::json::array();
    if (teamEditRowContainer)
        for (Transform* child : teamEditRowContainer->children()) {
            auto& go = child->gameObject();
            // Rows replaced by a recent rebuild can still be children here and would otherwise be
            // listed beside the new ones.
            if (go.isDestroyed()) continue;
            auto* row = go.GetComponent<TeamEditRowController>();
            if (!row || !row->team) continue;
            rows.push_back({{"id", row->team->teamId},
                            {"name", row->inputField ? row->inputField->text() : row->team->getName(false)},
                            {"save", shown(row->saveButton)},
                            {"reset", shown(row->resetButton)},
                            {"delete", shown(row->deleteButton)},
                            // 800 wide once the player made the logo in the editor.
                            {"logoWidth", row->logo && row->logo->texture ? row->logo->texture->width() : 0}});
        }
    s["rows"] = rows;
    // One name is reported although several panels can be active. The chain takes the first match,
    // and the two tests after it override the result. With the adjuster opened from the league
    // editor both are active, and the answer is "logo".
    std::string panel = "none";
    if (deletePanel && deletePanel->activeSelf()) panel = "deleteLeague";
    else if (deleteTeamPanel && deleteTeamPanel->activeSelf()) panel = "deleteTeam";
    else if (leagueEditorController && leagueEditorController->gameObject().activeSelf()) panel = "leagueEditor";
    else if (cupInfoController && cupInfoController->confirmationPanel &&
             cupInfoController->confirmationPanel->activeSelf())
        panel = "cupConfirmation";
    else if (cupEditorPanel && cupEditorPanel->activeSelf()) panel = "cupEditor";
    if (imageAdjuster && imageAdjuster->isOpen()) panel = "logo";
    // Looked up by name, because this panel belongs to TeamEditNavbarManager, to which the screen
    // has no pointer.
    if (GameObject* reset = GameObject::Find("confirmationsPanel"); reset && reset->activeSelf()) panel = "resetAll";
    s["panel"] = panel;
    if (cupInfoController && cupInfoController->cupEditorTeamSelector && shown(cupInfoController))
        s["cupPicker"] = cupInfoController->cupEditorTeamSelector->state();
    // currentCup keeps its value after the panel closes, so the id is given only while the cup
    // panel's object is active.
    s["cup"] = currentCup && shown(cupInfoController) ? nlohmann::json(currentCup->cupId) : nlohmann::json(nullptr);
    return s;
}

// ---- top bar --------------------------------------------------------------------------------

void TeamEditNavbarManager::Start() {
    onClick(backButton, [this] { BackButton(); });
    onClick(resetAllButton, [this] { ResetAllButton(); });
    onClick(closePanelButton, [this] { ClosePanelButton(); });
    onClick(noButton, [this] { NoButton(); });
    onClick(confirmButton, [this] { ConfirmButton(); });
    show(confirmationsPanel, false);
}

void TeamEditNavbarManager::BackButton() {
    if (PlayerPrefs::GetInt("TeamEditor-BackToCup", 0) == 1) {
        // The flag holds for one return trip. Removed before the scene changes, it cannot send a
        // later visit to the cup setup as well.
        PlayerPrefs::DeleteKey("TeamEditor-BackToCup");
        SceneManager::LoadScene(kCupSetupScene);
        return;
    }
    SceneManager::LoadScene(menus::kMenuScene);
}

void TeamEditNavbarManager::ResetAllButton() { show(confirmationsPanel, true); }
void TeamEditNavbarManager::ClosePanelButton() { show(confirmationsPanel, false); }
void TeamEditNavbarManager::NoButton() { show(confirmationsPanel, false); }

void TeamEditNavbarManager::ConfirmButton() {
    try {
        store().resetAll();
    } catch (const std::exception& e) {
        log::error(std::string("Error resetting the changes: ") + e.what());
    }
    // Runs after a failed reset too, so the lists show whatever state the data is in. The league
    // selection is cleared and the cup editor closed, because both could still show values from
    // before the reset.
    if (auto* e = teamEditorController) {
        e->InitLeagues();
        e->clearLeague();
        show(e->cupEditorPanel, false);
        e->InitCups();
    }
    show(confirmationsPanel, false);
}

// ---- league edit panel ----------------------------------------------------------------------

void LeagueEditorController::Start() {
    // Init() calls this each time the panel opens. No guard is needed, unlike in the team rows,
    // because onClick() replaces the old listener.
    onClick(editLogoButton, [this] { EditLogo(); });
    onClick(saveButton, [this] { Save(); });
    onClick(closeButton, [this] { gameObject().SetActive(false); });
}

void LeagueEditorController::markRow(Button& row, bool selected) {
    // The row's template is expected to have a child named "Mark"; without it the selection still
    // works but is not visible.
    if (Transform* mark = row.transform().Find("Mark")) mark->gameObject().SetActive(selected);
}

void LeagueEditorController::Init(std::shared_ptr<LeagueObject> l, std::function<void()> saved) {
    if (!l) {
        log::error("[Init]   No league selected");
        return;
    }
    gameObject().SetActive(true);
    // Called directly so the buttons are wired as soon as the panel opens, whether or not the
    // component has been started.
    Start();
    onSaved = std::move(saved);
    league = std::move(l);
    if (leagueIcon) leagueIcon->texture = league->getLeagueIcon();
    if (leagueNameInputField) leagueNameInputField->setTextWithoutNotify(league->getName(false));
    show(errorText, false);
    // Emptied before the rows are made, so cups chosen for the league edited before do not carry
    // over.
    selectedCups.clear();
    if (!cupSelectionContainer || !cupRowTemplate) return;
    for (Transform* child : cupSelectionContainer->children()) GameObject::Destroy(&child->gameObject());
    const auto cups = league->getCups();
    for (const auto& cup : DataImportManager::Instance().cups) {
        if (!cup) continue;
        Button& row = cupRowTemplate(*cupSelectionContainer, *cup);
        // The league stores its cups by short name, so the match is by text, not by object. If the
        // league gives no cup list, the rows start unmarked.
        const bool selected = cups && cup->shortName &&
                              std::find(cups->begin(), cups->end(), *cup->shortName) != cups->end();
        if (selected) selectedCups.push_back(cup);
        markRow(row, selected);
        // The listener belongs to the row it points to, so the pointer is valid whenever a click
        // arrives.
        Button* rowPtr = &row;
        row.onClick.AddListener([this, cup, rowPtr] {
            // A click toggles the cup, and the vector keeps the order of selection. With A and B
            // selected, clicking A leaves B, and clicking it again gives B, A; Save() passes the
            // cups on in that order.
            auto it = std::find(selectedCups.begin(), selectedCups.end(), cup);
            if (it != selectedCups.end()) {
                selectedCups.erase(it);
                markRow(*rowPtr, false);
            } else {
                selectedCups.push_back(cup);
                markRow(*rowPtr, true);
            }
        });
    }
}

void LeagueEditorController::EditLogo() {
    if (!league) {
        log::error("[Edit Logo]   No league selected");
        return;
    }
    if (imageAdjuster) imageAdjuster->OpenPanelLeague(league, [this] { OnLeagueIconChanged(); });
}

void LeagueEditorController::OnLeagueIconChanged() {
    if (!league) {
        log::error("[OnLeagueIconChanged]   No league selected");
        return;
    }
    if (leagueIcon) leagueIcon->texture = league->getLeagueIcon();
    // The logo takes effect without pressing Save, so the list is refreshed from here as well.
    if (onSaved) onSaved();
}

void LeagueEditorController::Save() {
    if (!league) {
        log::error("[Save]   No league selected");
        return;
    }
    try {
        auto& s = store();
        s.AddLeagueNameChange(league->leagueId, leagueNameInputField ? leagueNameInputField->text() : "");
        std::vector<std::string> cups;
        // A created cup has no short name; it is kept as an empty entry.
        for (const auto& c : selectedCups) cups.push_back(c->shortName.value_or(""));
        s.AddLeagueCupChange(league->leagueId, std::move(cups));
        // The list is redrawn and the panel closed only after both changes went through. On an
        // exception the panel stays open with the error text, and the player's input is kept.
        if (onSaved) onSaved();
        gameObject().SetActive(false);
    } catch (const std::exception& e) {
        log::error(std::string("Error saving league: ") + e.what());
        if (errorText) {
            errorText->text = tr("SAVE_FAILED");
            show(errorText, true);
        }
    }
}

// ---- cup edit panel -------------------------------------------------------------------------

void CupInfoController::hideMessages() {
    show(successMessage, false);
    show(errorMessage, false);
}

void CupInfoController::showMessage(Text* text, const std::string& value) {
    if (!text) return;
    text->text = value;
    show(text, true);
}

// Also used by RestoreCup() to reload the same cup. The cup is taken by value, so passing
// currentCup itself is fine.
void CupInfoController::InitCup(std::shared_ptr<Cup32Teams> cup, TeamEditorController* editor) {
    hideMessages();
    currentCup = std::move(cup);
    teamEditorController = editor;
    if (!currentCup) return;
    if (logo) logo->texture = currentCup->getCupIcon();
    if (name) name->setTextWithoutNotify(currentCup->getName(false));
    if (nbTeams) {
        // The options are texts, so the size is compared as text. With options 16 and 32, a size
        // of 32 selects index 1. If none matches, the dropdown keeps its previous value.
        const std::string size = std::to_string(currentCup->getCupSize());
        for (size_t i = 0; i < nbTeams->options.size(); ++i)
            if (nbTeams->options[i] == size) {
                nbTeams->setValueWithoutNotify(int(i));
                break;
            }
    }
    // Set without notifying, like the name and the size, because loading a cup is not an edit.
    if (groups) groups->setIsOnWithoutNotify(currentCup->HasGroups());
    onClick(save, [this] { Save(); });
    onClick(editLogo, [this] {
        if (!imageAdjuster || !currentCup) return;
        // The callback reads currentCup when the logo is done, not when the adjuster opens.
        imageAdjuster->OpenPanelCup(currentCup, [this] {
            if (logo && currentCup) logo->texture = currentCup->getCupIcon();
            // The cup tab's button shows the new logo too.
            if (teamEditorController) teamEditorController->InitCups();
        });
    });
    if (cupEditorTeamSelector) cupEditorTeamSelector->Init(currentCup);
    // As with teams, created cups can be deleted and built-in ones restored, so exactly one of the
    // two buttons is shown.
    const bool created = currentCup->cupId > Cup32Teams::kLastBuiltInId;
    show(deleteButton, created);
    show(restoreButton, !created);
    onClick(deleteButton, [this] { InitDeleteConfirmation(); });
    onClick(restoreButton, [this] { InitRestoreConfirmation(); });
    onClick(cancelButton, [this] { show(confirmationPanel, false); });
    onClick(closeButton, [this] { show(confirmationPanel, false); });
    // Closes a question left open for the cup shown before.
    show(confirmationPanel, false);
}

void CupInfoController::Save() {
    hideMessages();
    try {
        if (currentCup && currentCup->cupId != 0) {
            auto& s = store();
            // Name, size and groups are each written only if they differ from the cup's present
            // value, so untouched settings do not become recorded changes.
            if (name && name->text() != currentCup->getName(true)) {
                s.AddCupNameChange(currentCup->cupId, name->text());
                if (teamEditorController) teamEditorController->InitCups();
            }
            if (nbTeams && !nbTeams->options.empty()) {
                // The caption is the chosen option's text. Should it not be a number, std::stoi
                // throws and the error ends up in the message below.
                const std::string chosen = nbTeams->caption();
                if (chosen != std::to_string(currentCup->getCupSize()))
                    s.AddCupSizeChange(currentCup->cupId, std::stoi(chosen));
            }
            if (groups && groups->isOn() != currentCup->HasGroups())
                s.AddCupGroupChange(currentCup->cupId, groups->isOn());
        }
        // The leagues and seeded teams as chosen, so they stop following the tables.
        if (cupEditorTeamSelector) cupEditorTeamSelector->Save();
        showMessage(successMessage, tr("CUP_SAVED"));
    } catch (const std::exception& e) {
        log::error(std::string("Error saving cup: ") + e.what());
        showMessage(errorMessage, tr("CUP_SAVE_ERROR") + e.what());
        // Hidden in case the exception came after the success text was already up.
        show(successMessage, false);
    }
}

// Deleting and restoring share one panel. Each of the two methods sets both texts and both
// buttons, shown or hidden, so nothing remains from the other question.
void CupInfoController::InitDeleteConfirmation() {
    if (!currentCup) return;
    show(confirmationPanel, true);
    show(deleteConfirmationText, true);
    show(restoreConfirmationText, false);
    if (confirmationCupName) confirmationCupName->text = currentCup->getName(true);
    show(confirmDeleteButton, true);
    show(confirmRestoreButton, false);
    // Wired only when the question is asked, so the button acts on the cup that is current at the
    // click.
    onClick(confirmDeleteButton, [this] { DeleteCup(); });
}

void CupInfoController::InitRestoreConfirmation() {
    if (!currentCup) return;
    show(confirmationPanel, true);
    show(deleteConfirmationText, false);
    show(restoreConfirmationText, true);
    if (confirmationCupName) confirmationCupName->text = currentCup->getName(true);
    show(confirmDeleteButton, false);
    show(confirmRestoreButton, true);
    onClick(confirmRestoreButton, [this] { RestoreCup(); });
}

void CupInfoController::DeleteCup() {
    hideMessages();
    try {
        // Comes first: if it throws, the question stays open, the cup list is untouched and the
        // error is shown.
        store().deleteCup(currentCup->cupId);
        show(confirmationPanel, false);
        if (teamEditorController) {
            teamEditorController->InitCups();
            // The editor would otherwise go on showing a cup that is gone from the list.
            show(teamEditorController->cupEditorPanel, false);
        }
    } catch (const std::exception& e) {
        log::error(std::string("Error deleting cup: ") + e.what());
        showMessage(errorMessage, tr("CUP_DELETE_ERROR") + e.what());
    }
}

void CupInfoController::RestoreCup() {
    hideMessages();
    try {
        store().ResetCup(currentCup->cupId);
        show(confirmationPanel, false);
        if (teamEditorController) teamEditorController->InitCups();
        // Loads the restored values into the fields. It begins with hideMessages(), so the success
        // message has to be set after it or it would vanish at once.
        InitCup(currentCup, teamEditorController);
        showMessage(successMessage, tr("CUP_RESTORED"));
    } catch (const std::exception& e) {
        log::error(std::string("Error restoring cup: ") + e.what());
        showMessage(errorMessage, tr("CUP_RESTORE_ERROR") + e.what());
    }
}

}  // namespace editor
