#include "cloud/email_sender.h"

#include <cstdlib>

#include "cloud/cloud_client.h"
#include "cloud/panel_hooks.h"
#include "cloud/user_manager.h"
#include "platform/automation/state_registry.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

#ifndef PITCHFLICK_STORE_PAGE
#define PITCHFLICK_STORE_PAGE ""
#endif

namespace pitchflick::gamecloud {

using nlohmann::json;
using pf::PlayerPrefs;

namespace {

void show(pf::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
void show(pf::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

}  // namespace

std::string storePageAddress() {
    const char* configured = std::getenv("PITCHFLICK_STORE_PAGE");
    std::string address = configured && *configured ? configured : PITCHFLICK_STORE_PAGE;
    // Only a web page goes to the browser: no files, no other programs' address schemes.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
        if (!address.empty()) pf::log::errorf("The store page is not a web address: {}", address);
        return "";
    }
    return address;
}

bool EmailSender::opensRatingByItself(int rated, int gamesPlayed, int seenForm) {
    // The first showing needs two games, later ones a multiple of three. With seenForm 1, 6 games
    // give 6 % 3 == 0 and open it, 7 do not. Once rated is set it stays shut.
    return rated == 0 && gamesPlayed > 1 && (seenForm == 0 || gamesPlayed % 3 == 0);
}

EmailSender::~EmailSender() {
    // Another panel may already have taken current_, so it is cleared only when it still points
    // here.
    if (current_ == this) current_ = nullptr;
}

void EmailSender::OnDestroy() {
    // closeSoon may not get to finish once the object goes, so the open flag is taken back here.
    PanelHooks::panelOpen(this, false);
    if (current_ == this) current_ = nullptr;
}

void EmailSender::Start() {
    started_ = true;
    for (size_t i = 0; i < ratingButtons.size(); ++i)
        if (ratingButtons[i]) ratingButtons[i]->onClick.AddListener([this, i] { RateButtonClick(static_cast<int>(i) + 1); });
    if (sendEmailButton)
        sendEmailButton->onClick.AddListener([this] { SendEmail(emailInputField ? emailInputField->text() : ""); });
    for (pf::Button* b : {closeButton, closeButton2})
        if (b) b->onClick.AddListener([this] { Close(); });
    if (rateOnStoreButton) rateOnStoreButton->onClick.AddListener([this] { RateApp(); });
    // Starts with no stars chosen: rating is 0 and the labels get the empty colour.
    RateButtonClick(0);
    if (initPending_) {
        initPending_ = false;
        Init();
    }
}

void EmailSender::Init() {
    if (!started_) {
        initPending_ = true;
        return;
    }
    functions_ = UserManager::Instance().client();
    init = true;
    if (opensRatingByItself(PlayerPrefs::GetInt(kRated), PlayerPrefs::GetInt(kGamesPlayed),
                            PlayerPrefs::GetInt(kSeenForm)))
        openRatingPanel();
}

void EmailSender::showRatingFace(bool on) {
    face_ = on ? "rating" : "email";
    show(ratingTitle, on);
    show(ratingDescription, on);
    show(rateOnStoreButton, on);
    for (pf::Button* b : ratingButtons) show(b, on);
    show(emailTitle, !on);
    show(emailDescription, !on);
    show(emailInputField, !on);
    show(sendEmailButton, !on);
    show(closeButton, true);
    show(closeButton2, true);
    show(error, false);
    show(success, false);
}

void EmailSender::openRatingPanel() {
    // Counted on opening, so a panel closed without a rating still counts as seen.
    PlayerPrefs::SetInt(kSeenForm, PlayerPrefs::GetInt(kSeenForm) + 1);
    PlayerPrefs::FlushIfDirty();
    PanelHooks::panelOpen(this, true);
    showRatingFace(true);
    gameObject().SetActive(true);
    show(panel, true);
}

void EmailSender::openEmailPanel() {
    PanelHooks::panelOpen(this, true);
    showRatingFace(false);
    show(panel, true);
}

void EmailSender::RateButtonClick(int stars) {
    for (size_t i = 0; i < ratingButtons.size(); ++i) {
        if (!ratingButtons[i]) continue;
        // The star is the text of a child named after its button with ".Label" added. With 3
        // stars, buttons 0 to 2 get the full colour and the rest the empty one.
        pf::Transform* label = ratingButtons[i]->transform().Find(ratingButtons[i]->gameObject().name() + ".Label");
        if (!label) continue;
        if (auto* t = label->gameObject().GetComponent<pf::Text>())
            t->color = static_cast<int>(i) < stars ? fullStar : emptyStar;
    }
    rating = stars;
}

void EmailSender::RateApp() {
    if (PanelHooks::logRating) PanelHooks::logRating(rating);
    if (rating == 0) return;
    // Set for low ratings too, so the panel no longer opens by itself. A 3 then turns to the
    // message face, while a 4 goes on to the store page.
    PlayerPrefs::SetInt(kRated, 1);
    PlayerPrefs::FlushIfDirty();
    if (rating < 4) {
        showRatingFace(false);
        return;
    }
    storePageOpened_ = storePageAddress();
    if (storePageOpened_.empty()) pf::log::error("No store page is set for this build");
    else if (PanelHooks::openAddress) PanelHooks::openAddress(storePageOpened_);
    Close();
}

void EmailSender::Close() { StartRoutine(closeSoon()); }

pf::Routine EmailSender::closeSoon() {
    // The panel stays visible and flagged as open for another 0.1 s, then both end together.
    co_await pf::waitRealtime(0.1f);
    show(panel, false);
    face_ = "none";
    PanelHooks::panelOpen(this, false);
}

void EmailSender::showResult(bool sent) {
    show(error, !sent);
    show(success, sent);
}

void EmailSender::SendEmail(const std::string& message) {
    if (!init || !functions_) {
        pf::log::error("EmailSender not initialized");
        return;
    }
    show(error, false);
    show(success, false);
    if (PanelHooks::logMailSent) PanelHooks::logMailSent();
    const std::string user = PlayerPrefs::GetString("username", "_NULL") + " (" +
                             PlayerPrefs::GetString("userCountry") + ")";
    if (++contactCount >= CONTACT_LIMIT) {
        pf::log::error("Error sending email: Contact limit reached");
        return showResult(false);
    }
    functions_->callFunction("sendEmail", json{{"user", user}, {"message", message}},
                             [this, message, alive = gameObject().ref()](std::optional<json> result, const std::string& why) {
        if (!alive) return;
        if (!result) {
            pf::log::errorf("Error sending email: {}", why);
            return showResult(false);
        }
        ++sent_;
        // The box is ready for the next message; one typed while this one was on its way stays.
        if (emailInputField && emailInputField->text() == message) emailInputField->setText("");
        showResult(true);
    });
}

json EmailSender::state() const {
    auto activeSelf = [](const pf::GameObject* go) { return go && go->activeSelf(); };
    return {{"open", activeSelf(panel)},
            {"face", activeSelf(panel) ? face_ : std::string("none")},
            {"rating", rating},
            {"rated", PlayerPrefs::GetInt(kRated)},
            {"seenForm", PlayerPrefs::GetInt(kSeenForm)},
            {"gamesPlayed", PlayerPrefs::GetInt(kGamesPlayed)},
            {"contactCount", contactCount},
            {"sent", sent_},
            {"error", activeSelf(error)},
            {"success", activeSelf(success)},
            {"message", emailInputField ? emailInputField->text() : std::string()},
            {"init", init},
            {"storePageOpened", storePageOpened_}};
}

void publishFeedbackState() {
    // Looks up the current panel at each query, so one registration goes on working when the menu
    // is rebuilt.
    pf::StateRegistry::Register("feedback", [] {
        if (auto* f = EmailSender::current()) return f->state();
        return json{{"open", false}, {"face", "none"}, {"init", false}};
    });
}

}  // namespace pitchflick::gamecloud
