#include "cloud/user_profile_controller.h"

#include "cloud/panel_hooks.h"
#include "cloud/unique_name_generator.h"
#include "cloud/usage_consent.h"
#include "competitions/user_profile.h"
#include "platform/automation/state_registry.h"
#include "platform/prefs/player_prefs.h"
#include "server/cloud/player_names.h"
#include "store/coin_manager.h"

namespace pitchflick::gamecloud {

using nlohmann::json;

namespace {

void show(pf::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void setNumber(pf::Text* t, int value) {
    if (t) t->text = std::to_string(value);
}

bool activeSelf(const pf::GameObject* go) { return go && go->activeSelf(); }

// These strings reach the automation as "lastRename", so changing one changes what its scripts
// see. onConfirmChange adds "nameLength" and "pending" to the set, and the field is empty before
// the first attempt.
const char* outcomeName(RenameOutcome o) {
    switch (o) {
        case RenameOutcome::Renamed: return "renamed";
        case RenameOutcome::NotRenamed: return "notRenamed";
        case RenameOutcome::UsernameAlreadyExists: return "usernameAlreadyExists";
        case RenameOutcome::NoNetwork: return "noNetwork";
        case RenameOutcome::Unknown: return "unknown";
    }
    return "unknown";
}

}  // namespace

std::string UserProfileController::trimmedName(const std::string& typed) { return cloud::names::trimmed(typed); }

UserProfileController::~UserProfileController() {
    // A newer panel may have been created before this one goes away. It has then taken over
    // current_, which must not be cleared under it.
    if (current_ == this) current_ = nullptr;
}

void UserProfileController::OnDestroy() {
    // Releases the flag for a panel that is destroyed while open or during the delay after
    // closing.
    PanelHooks::panelOpen(this, false);
    if (current_ == this) current_ = nullptr;
}

void UserProfileController::Start() {
    if (CloseButton) CloseButton->onClick.AddListener([this] { closePanel(); });
    if (innitChange) innitChange->onClick.AddListener([this] {
        // Each edit starts from the saved name, so text left over from a cancelled change does not
        // come back.
        if (nameInput) nameInput->setText(pf::PlayerPrefs::GetString("username"));
        editing(true);
        if (nameInput) nameInput->focus();
    });
    if (cancelChange) cancelChange->onClick.AddListener([this] { editing(false); });
    if (confirmChange) confirmChange->onClick.AddListener([this] { onConfirmChange(); });
    if (usageStatsToggle) {
        // Set without notifying and before the listener is added, so that showing the stored
        // choice does not write it again.
        usageStatsToggle->setIsOnWithoutNotify(usageStatsConsent());
        usageStatsToggle->onValueChanged.AddListener([](bool on) { setUsageStatsConsent(on); });
    }
    editing(false);
    hideErrors();
    fillStatistics();
    updateUI();
}

void UserProfileController::fillStatistics() {
    const UserProfile& p = UserProfile::getInstance();
    const UserStats& s = p.userStats;
    setNumber(cupNumber, s.leagueStats.leagueWon);
    setNumber(leagueWon, s.leagueStats.leagueWon);
    setNumber(singleGamesPlayed, p.getTotalSinglePlayerGamesPlayed());
    setNumber(singleGamesWon, p.getTotalSinglePlayerGamesWon());
    setNumber(singleGamesLost, p.getTotalSinglePlayerGamesLost());
    setNumber(singleGoalsScored, p.getTotalSinglePlayerGoalsScored());
    setNumber(singleGoalsConceded, p.getTotalSinglePlayerGoalsConceded());
    setNumber(onlineGamesWon, s.multiplayerStats.gameWon);
    setNumber(onlineGamesPlayed, s.multiplayerStats.getGamePlayed());
    setNumber(onlineGamesLost, s.multiplayerStats.gameLost);
    setNumber(onlineGoalsScored, s.multiplayerStats.goalScored);
    setNumber(onlineGoalsConceded, s.multiplayerStats.goalConceded);
    setNumber(coinText, CoinManager::GetCoin());
}

void UserProfileController::openPanel() {
    PanelHooks::panelOpen(this, true);
    // The balance and the statistics may have changed since the menu opened.
    fillStatistics();
    show(infoPanel, true);
}

void UserProfileController::closePanel() {
    if (nameInput) nameInput->endEdit();
    show(infoPanel, false);
    // The panel disappears at once but still counts as open for another 0.1 seconds of real time.
    StartRoutine(clearPanelFlagSoon());
}

pf::Routine UserProfileController::clearPanelFlagSoon() {
    // The release that closed the panel must not reach the tile under it.
    co_await pf::waitRealtime(0.1f);
    PanelHooks::panelOpen(this, false);
}

std::string UserProfileController::shownName() {
    std::string name = pf::PlayerPrefs::GetString("username");
    // Until the account names the player (the cloud may be out of reach), the lobby's stand-in.
    return name.empty() ? UniqueNameGenerator::standInName() : name;
}

void UserProfileController::updateUI() {
    const std::string name = shownName();
    nameIsStandIn_ = pf::PlayerPrefs::GetString("username").empty();
    if (userNameText) userNameText->text = name;
    if (userNameTextOut) userNameTextOut->text = name;
}

void UserProfileController::editing(bool on) {
    show(nameDisplay, !on);
    show(nameEditArea, on);
}

void UserProfileController::hideErrors() {
    for (pf::GameObject* e : {errorUsername, errorNoNetwork, nameLengthError, unknownError}) show(e, false);
}

void UserProfileController::onConfirmChange() {
    if (renaming_) return;
    editing(false);
    hideErrors();
    const std::string name = trimmedName(nameInput ? nameInput->text() : "");
    // The service's own rules, checked here first: a name it would refuse for its characters
    // (bidi overrides, zero-width ones, controls) shows as a name it refuses.
    switch (cloud::names::renameProblem(name)) {
        case cloud::names::NameProblem::none: break;
        case cloud::names::NameProblem::length:
            lastOutcome_ = "nameLength";
            show(nameLengthError, true);
            return;
        case cloud::names::NameProblem::character:
            lastOutcome_ = "nameCharacters";
            show(errorUsername, true);
            return;
    }
    renaming_ = true;
    lastOutcome_ = "pending";
    UserManager::Instance().UpdateUserName(name, [this, alive = gameObject().ref()](RenameOutcome outcome) {
        if (!alive) return;
        renaming_ = false;
        lastOutcome_ = outcomeName(outcome);
        switch (outcome) {
            case RenameOutcome::Renamed: updateUI(); break;
            case RenameOutcome::NotRenamed: break;
            case RenameOutcome::UsernameAlreadyExists: show(errorUsername, true); break;
            case RenameOutcome::NoNetwork: show(errorNoNetwork, true); break;
            case RenameOutcome::Unknown: show(unknownError, true); break;
        }
    });
}

json UserProfileController::state() const {
    auto number = [](const pf::Text* t) { return t ? t->text : std::string(); };
    return {{"open", activeSelf(infoPanel)},
            {"editing", activeSelf(nameEditArea)},
            {"name", userNameText ? userNameText->text : ""},
            {"nameIsStandIn", nameIsStandIn_},
            {"renaming", renaming_},
            {"lastRename", lastOutcome_},
            {"errorUsername", activeSelf(errorUsername)},
            {"errorNoNetwork", activeSelf(errorNoNetwork)},
            {"nameLengthError", activeSelf(nameLengthError)},
            {"unknownError", activeSelf(unknownError)},
            {"usageStatsConsent", usageStatsConsent()},
            {"coin", number(coinText)},
            {"leagueWon", number(leagueWon)},
            {"singlePlayer",
             {{"played", number(singleGamesPlayed)},
              {"won", number(singleGamesWon)},
              {"lost", number(singleGamesLost)},
              {"scored", number(singleGoalsScored)},
              {"conceded", number(singleGoalsConceded)}}},
            {"online",
             {{"played", number(onlineGamesPlayed)},
              {"won", number(onlineGamesWon)},
              {"lost", number(onlineGamesLost)},
              {"scored", number(onlineGoalsScored)},
              {"conceded", number(onlineGoalsConceded)}}}};
}

void publishProfileState() {
    // Looks the panel up on every query instead of capturing it, so the registration outlives any
    // single menu.
    pf::StateRegistry::Register("profile", [] {
        if (auto* p = UserProfileController::current()) return p->state();
        return json{{"open", false}};
    });
}

}  // namespace pitchflick::gamecloud
