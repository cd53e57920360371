/*
 * Declares the components that run the editor, with their widgets held as raw pointers that start
 * null. The scene builder creates the widgets, stores their addresses here, and hands over
 * functions that build one list row on demand. TeamEditorController sits in the middle: rows, top
 * bar and cup panel are given a reference or pointer to it, and it points to both edit panels.
 * Leagues, teams and cups are held by shared_ptr, so a component keeps its object alive.
 */
#pragma once
// The editor screen: the league tab (leagues, their teams as editable rows, create and delete),
// the cup tab (cups and the cup editor), and the top bar (back, reset all). It only shows the
// catalogue and calls the player's store, which saves every change at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_factory.h"

namespace editor {

// Forward declarations are enough here because these types appear only as pointers and references.
// Code that calls into them needs their full headers.
class TeamEditorController;
class LeagueEditorController;
class CupInfoController;
class CupEditorTeamSelector;
class ImageAdjuster;

// One league or cup button of the tab lists.
class ChangeLeagueController : public pf::Component {
public:
    // Null by default, and InitCup is given no league, so don't count on it for a cup button.
    std::shared_ptr<LeagueObject> league;
    pf::Image* leagueLogo = nullptr;
    pf::Text* leagueName = nullptr;
    pf::Button* button = nullptr;

    // Takes the editor by reference, so a callback that captures it must not outlive the editor.
    void Init(std::shared_ptr<LeagueObject> league, TeamEditorController& teamEditorController);
    // Takes a bare picture, text and action instead of a cup, so a button need not stand for an
    // existing cup.
    void InitCup(std::shared_ptr<pf::Texture> texture, const std::string& name, std::function<void()> onClick);
};

// One team row: name field, logo, save, reset (built-in teams) or delete (created teams).
class TeamEditRowController : public pf::Component {
public:
    // Keys of the status texts.
    static constexpr const char* SUCCESS = "TEAM_SAVED";
    static constexpr const char* FAILURE = "TEAM_SAVE_FAILED";
    static constexpr const char* RESET_SUCCESS = "TEAM_RESET";
    static constexpr const char* LOGO_SUCCESS = "LOGO_SAVED";

    std::shared_ptr<TeamObject> team;
    pf::InputField* inputField = nullptr;
    pf::Image* logo = nullptr;
    pf::Button* saveButton = nullptr;
    // Laid out on the same rectangle as deleteButton, so a row can show just one of the two.
    pf::Button* resetButton = nullptr;
    pf::Button* modifyLogoButton = nullptr;
    pf::Button* deleteButton = nullptr;
    // Shares its strip at the bottom of the row with successText. If both held text, they would be
    // drawn over each other.
    pf::Text* errorText = nullptr;
    pf::Text* successText = nullptr;

    void Init(std::shared_ptr<TeamObject> team, TeamEditorController& editor);
    void saveTeamName();
    void resetTeamName();
    void onChange();
    void Delete(const std::shared_ptr<TeamObject>& team, pf::GameObject* deletePanel);

protected:
    void Start() override;

private:
    // Expects a text key such as SUCCESS, while showFailure takes a message string and a prefix
    // for the log.
    void showSuccess(const char* key);
    void showFailure(const std::string& logPrefix, const std::string& message);
    bool wired_ = false;
};

// Holds the chosen league and cup, and the widgets of both tabs. The two delete popups have
// separate sets of buttons whose names are easy to mix up, so check which group a pointer belongs
// to before wiring it.
class TeamEditorController : public pf::Component {
public:
    // Parent for the rows made by teamRowTemplate. It is the content of the scroll view, not the
    // scroll view itself, so emptying it leaves the scrolling intact.
    pf::Transform* teamEditRowContainer = nullptr;
    pf::Transform* leagueButtonContainer = nullptr;
    pf::Transform* cupButtonContainer = nullptr;
    // Builds an empty row under the given parent and returns its component, which still needs
    // Init. The function is unset until the scene is built, and calling an unset std::function
    // throws std::bad_function_call.
    std::function<TeamEditRowController&(pf::Transform&)> teamRowTemplate;
    std::function<ChangeLeagueController&(pf::Transform&)> listButtonTemplate;

    pf::Button* createTeamButton = nullptr;
    pf::Button* editLeagueButton = nullptr;
    pf::Button* createLeagueButton = nullptr;
    pf::Button* deleteLeague = nullptr;

    // Starts the popup group for deleting a league: this panel, the leagueName line and the three
    // buttons below it.
    pf::GameObject* deletePanel = nullptr;
    pf::Text* leagueName = nullptr;
    pf::Button* closeDeleteLeague = nullptr;
    pf::Button* cancelDeleteLeague = nullptr;
    pf::Button* confirmDeleteLeague = nullptr;

    // Starts the popup group for deleting a team. The plainly named closeButton,
    // cancelDeleteButton and confirmDeleteButton belong here, not to the league popup.
    pf::GameObject* deleteTeamPanel = nullptr;
    pf::Text* teamNameDelete = nullptr;
    pf::Button* closeButton = nullptr;
    pf::Button* cancelDeleteButton = nullptr;
    pf::Button* confirmDeleteButton = nullptr;

    pf::GameObject* leagueList = nullptr;
    pf::GameObject* cupList = nullptr;
    pf::Button* leagueButton = nullptr;
    pf::Button* cupButton = nullptr;
    pf::GameObject* leagueEditorPanel = nullptr;
    pf::GameObject* cupEditorPanel = nullptr;
    LeagueEditorController* leagueEditorController = nullptr;
    CupInfoController* cupInfoController = nullptr;
    // The same panel is also given to the league and cup editors, so there is one logo panel for
    // the whole scene.
    ImageAdjuster* imageAdjuster = nullptr;
    std::shared_ptr<pf::Texture> createCupIcon;
    pf::GameObject* emptyHint = nullptr;  // shown while no league is chosen

    std::shared_ptr<LeagueObject> currentLeague;
    std::shared_ptr<Cup32Teams> currentCup;

    void InitLeagues();
    void InitCups();
    void InitLeague(std::shared_ptr<LeagueObject> league);
    void InitAllTeams();
    void RefreshTeams();
    void clearLeague();
    void showLeagues();
    void showCups();
    void CreateTeam();
    void EditLeague();
    void CreateLeague();
    void DeleteLeague();
    void CreateCup();
    void InitCup(std::shared_ptr<Cup32Teams> cup);

    // "print state editor".
    nlohmann::json state() const;
    // Null while no editor is registered, so callers have to test it first.
    static TeamEditorController* current() { return current_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void clearChildren(pf::Transform* container);
    void addTeamRow(const std::shared_ptr<TeamObject>& team);
    // Starts on the league tab, which matches the scene: it is built with the cup panel hidden.
    std::string tab_ = "leagues";
    // One slot for the whole program, so a single editor at most can be reported. Being inline, it
    // can be defined in this header without duplicate symbols.
    static inline TeamEditorController* current_ = nullptr;
};

// The top bar: back (to the menu, or to the cup setup when it sent the player here) and reset all.
class TeamEditNavbarManager : public pf::Component {
public:
    pf::Button* backButton = nullptr;
    pf::Button* resetAllButton = nullptr;
    pf::GameObject* confirmationsPanel = nullptr;
    pf::Button* closePanelButton = nullptr;
    pf::Button* noButton = nullptr;
    pf::Button* confirmButton = nullptr;
    TeamEditorController* teamEditorController = nullptr;

    void BackButton();
    void ResetAllButton();
    void ClosePanelButton();
    void NoButton();
    void ConfirmButton();

protected:
    void Start() override;
};

// The league edit panel: name and the cups the league takes part in.
class LeagueEditorController : public pf::Component {
public:
    std::shared_ptr<LeagueObject> league;
    pf::Button* editLogoButton = nullptr;
    pf::Button* saveButton = nullptr;
    pf::Button* closeButton = nullptr;
    pf::InputField* leagueNameInputField = nullptr;
    pf::Image* leagueIcon = nullptr;
    ImageAdjuster* imageAdjuster = nullptr;
    pf::Transform* cupSelectionContainer = nullptr;
    pf::Text* errorText = nullptr;
    // Needs the cup while building, because the row takes its object name, icon and label from it.
    // The list and team rows are filled afterwards instead.
    std::function<pf::Button&(pf::Transform&, const Cup32Teams&)> cupRowTemplate;
    std::vector<std::shared_ptr<Cup32Teams>> selectedCups;
    std::function<void()> onSaved;

    void Init(std::shared_ptr<LeagueObject> league, std::function<void()> onSaved);
    void EditLogo();
    void OnLeagueIconChanged();
    void Save();

protected:
    void Start() override;

private:
    // Gets just the row's button, so the selection mark has to be found among the button's
    // children.
    void markRow(pf::Button& row, bool selected);
};

// The cup edit panel: name, size, groups, delete (created cups) or restore (built-in cups).
class CupInfoController : public pf::Component {
public:
    std::shared_ptr<Cup32Teams> currentCup;
    pf::Image* logo = nullptr;
    pf::InputField* name = nullptr;
    pf::Dropdown* nbTeams = nullptr;
    pf::Toggle* groups = nullptr;
    pf::Button* save = nullptr;
    pf::Button* editLogo = nullptr;
    pf::Button* deleteButton = nullptr;
    pf::Button* restoreButton = nullptr;
    pf::Text* successMessage = nullptr;
    pf::Text* errorMessage = nullptr;
    pf::GameObject* confirmationPanel = nullptr;
    // Delete and restore share one popup. This text and restoreConfirmationText occupy the same
    // place, as do the two confirm buttons, so each pair must be switched together.
    pf::Text* deleteConfirmationText = nullptr;
    pf::Text* restoreConfirmationText = nullptr;
    pf::Text* confirmationCupName = nullptr;
    pf::Button* confirmDeleteButton = nullptr;
    pf::Button* confirmRestoreButton = nullptr;
    pf::Button* cancelButton = nullptr;
    pf::Button* closeButton = nullptr;
    TeamEditorController* teamEditorController = nullptr;
    CupEditorTeamSelector* cupEditorTeamSelector = nullptr;
    ImageAdjuster* imageAdjuster = nullptr;

    void InitCup(std::shared_ptr<Cup32Teams> cup, TeamEditorController* editor);
    void Save();
    void InitDeleteConfirmation();
    void InitRestoreConfirmation();
    void DeleteCup();
    void RestoreCup();

private:
    void hideMessages();
    void showMessage(pf::Text* text, const std::string& value);
};

}  // namespace editor
