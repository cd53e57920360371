#pragma once
// The profile panel of the main menu: the player's name (renamed here, 4 to 10 characters),
// the lifetime statistics kept on this machine, the coin balance, and the player's choice about
// sending usage statistics and crash reports.
#include <nlohmann/json.hpp>

#include "cloud/user_manager.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "server/cloud/player_names.h"

namespace pitchflick::gamecloud {

class UserProfileController : public pf::Component {
public:
    static constexpr int kMinNameLength = cloud::names::kMinLength;
    static constexpr int kMaxNameLength = cloud::names::kMaxRenameLength;

    // Scene content, owned by the menu's object tree; any may be absent.
    pf::GameObject* infoPanel = nullptr;
    pf::GameObject* nameDisplay = nullptr;   // the name and the button that starts a change
    pf::GameObject* nameEditArea = nullptr;  // the input with its two buttons
    pf::InputField* nameInput = nullptr;
    pf::Button* innitChange = nullptr;
    pf::Button* cancelChange = nullptr;
    pf::Button* confirmChange = nullptr;
    pf::Button* CloseButton = nullptr;
    pf::Text* userNameText = nullptr;          // on the panel
    pf::WorldText* userNameTextOut = nullptr;  // on the menu, outside the panel
    // Statistics.
    pf::Text* cupNumber = nullptr;
    pf::Text* leagueWon = nullptr;
    pf::Text* singleGamesPlayed = nullptr;
    pf::Text* singleGamesWon = nullptr;
    pf::Text* singleGamesLost = nullptr;
    pf::Text* singleGoalsScored = nullptr;
    pf::Text* singleGoalsConceded = nullptr;
    pf::Text* onlineGamesWon = nullptr;
    pf::Text* onlineGamesPlayed = nullptr;
    pf::Text* onlineGamesLost = nullptr;
    pf::Text* onlineGoalsScored = nullptr;
    pf::Text* onlineGoalsConceded = nullptr;
    pf::Text* coinText = nullptr;
    // Error displays.
    pf::GameObject* errorUsername = nullptr;
    pf::GameObject* errorNoNetwork = nullptr;
    pf::GameObject* nameLengthError = nullptr;
    pf::GameObject* unknownError = nullptr;
    // "Send usage statistics and crash reports".
    pf::Toggle* usageStatsToggle = nullptr;

    static UserProfileController* current() { return current_; }
    // "username", or the stand-in name while the account has given none.
    static std::string shownName();
    // The name the player typed, without the white space around it.
    static std::string trimmedName(const std::string& typed);

    // The panel of the menu being built is current from its creation on.
    UserProfileController() { current_ = this; }
    ~UserProfileController() override;
    void Start() override;
    void OnDestroy() override;

    void openPanel();
    void closePanel();
    void updateUI();
    void fillStatistics();
    void onConfirmChange();

    nlohmann::json state() const;

private:
    void editing(bool on);
    void hideErrors();
    pf::Routine clearPanelFlagSoon();

    static inline UserProfileController* current_ = nullptr;
    bool renaming_ = false;
    bool nameIsStandIn_ = false;
    std::string lastOutcome_;
};

// Publishes "profile" for the automation.
void publishProfileState();

}  // namespace pitchflick::gamecloud
