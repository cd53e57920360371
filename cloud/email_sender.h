#pragma once
// The feedback panel of the main menu, with two faces: a star rating of the game, which opens
// by itself on some menu visits once a few matches are finished, and a message to the
// developers sent through "sendEmail". Four or five stars lead to the game's store page; fewer
// turn the panel into the message face.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

namespace pitchflick::gamecloud {

class CloudClient;

class EmailSender : public pf::Component {
public:
    // Scene content, owned by the menu's object tree; any may be absent.
    std::vector<pf::Button*> ratingButtons;  // button i gives rating i + 1
    // How a star looks chosen and not chosen: the colour of the text each star button shows.
    pf::Color emptyStar = pf::Color(1, 1, 1, 0.25f);
    pf::Color fullStar = pf::Color::FromBytes(255, 196, 40);
    pf::GameObject* ratingTitle = nullptr;
    pf::GameObject* ratingDescription = nullptr;
    pf::GameObject* emailTitle = nullptr;
    pf::GameObject* emailDescription = nullptr;
    pf::InputField* emailInputField = nullptr;
    pf::Button* sendEmailButton = nullptr;
    pf::Button* closeButton = nullptr;
    pf::Button* closeButton2 = nullptr;
    pf::Button* rateOnStoreButton = nullptr;
    pf::GameObject* panel = nullptr;
    pf::GameObject* error = nullptr;
    pf::GameObject* success = nullptr;

    int rating = 0;
    bool init = false;
    int contactCount = 0;
    static constexpr int CONTACT_LIMIT = 8;

    // Preference keys (ints, 0 when absent).
    static constexpr const char* kRated = "rated";
    static constexpr const char* kSeenForm = "seenForm";
    static constexpr const char* kGamesPlayed = "gamesPlayed";

    static EmailSender* current() { return current_; }
    // Whether a menu visit opens the rating face by itself.
    static bool opensRatingByItself(int rated, int gamesPlayed, int seenForm);

    // The panel of the menu being built is current from its creation on.
    EmailSender() { current_ = this; }
    ~EmailSender() override;
    void Start() override;
    void OnDestroy() override;

    // The account is ready.
    void Init();
    void openRatingPanel();
    void openEmailPanel();
    void RateButtonClick(int stars);
    void RateApp();
    void Close();
    void SendEmail(const std::string& message);

    nlohmann::json state() const;

private:
    void showRatingFace(bool on);
    void showResult(bool sent);
    pf::Routine closeSoon();

    static inline EmailSender* current_ = nullptr;
    CloudClient* functions_ = nullptr;
    bool started_ = false;
    bool initPending_ = false;
    std::string face_ = "none";
    int sent_ = 0;
    std::string storePageOpened_;
};

// The game's store page: PITCHFLICK_STORE_PAGE when set, else the address this build was made
// with; empty when that is not an http(s) address.
std::string storePageAddress();

// Publishes "feedback" for the automation.
void publishFeedbackState();

}  // namespace pitchflick::gamecloud
