/*
 * Connects the match, the menu and the account panels to the cloud client. Score uploads need both
 * a connected account and a score controller, and these can appear in either order, so one hook
 * covers a controller created after connecting and a listener covers one that already exists. The
 * same listener brings the open panels up to date.
 */
#include "app/cloud_wiring.h"

#include <SDL.h>

#include "app/account_panels.h"
#include "cloud/cloud_startup.h"
#include "cloud/email_sender.h"
#include "cloud/leaderboard_daily_controller.h"
#include "cloud/panel_hooks.h"
#include "cloud/user_manager.h"
#include "cloud/user_profile_controller.h"
#include "match/hud/score_controller.h"
#include "menus/menu_controller.h"
#include "menus/menu_services.h"
#include "platform/log/log.h"

namespace pitchflick {

namespace {

// The match's view of the callable functions, over the game's cloud client.
class ClientFunctions : public CloudFunctions {
public:
    void call(const std::string& name, const nlohmann::json& data, Done done) override {
        auto* client = gamecloud::cloudClient();
        // Each path reports through done: an error text with null data on failure, or no error
        // with the result. A caller therefore gets an answer even when there is no client.
        if (!client) return done(std::string("no cloud service"), nullptr);
        client->callFunction(name, data, [done](std::optional<nlohmann::json> result, const std::string& error) {
            if (!result) return done(error, nullptr);
            done(std::nullopt, *result);
        });
    }
};

void initScoreController(ScoreController& s) { s.Init(std::make_shared<ClientFunctions>()); }

void wireAccountPanels(bool headless) {
    using namespace gamecloud;
    PanelHooks::setInfoPanelOpen = [](bool open) { MenuController::infoPanelOpen = open; };
    PanelHooks::openAddress = [headless](const std::string& address) {
        // Headless runs log the address and never start a browser.
        if (headless) return pf::log::infof("Store page (not opened without a window): {}", address);
        if (SDL_OpenURL(address.c_str()) != 0) pf::log::errorf("Could not open {}: {}", address, SDL_GetError());
    };
    MenuServices::openLeaderboard = [] {
        // The panel exists only on some screens, so the request is ignored when there is no
        // current one.
        if (auto* board = LeaderboardDailyController::current()) board->openPanel();
    };
    MenuServices::openProfile = [] {
        if (auto* profile = UserProfileController::current()) profile->openPanel();
    };
    publishLeaderboardState();
    publishFeedbackState();
    publishProfileState();
}

}  // namespace

void wireCloud(bool headless) {
    using namespace gamecloud;
    wireAccountPanels(headless);
    // The upload starts only once the account is loaded, whichever comes first.
    ScoreController::onCreated = [](ScoreController& s) {
        if (UserManager::isConnected) initScoreController(s);
    };
    // The menu holds the account's panels: opening it refreshes them, or retries the load when
    // the service could not be reached before.
    MenuServices::buildExtras = [previous = MenuServices::buildExtras] {
        // The init-capture reads the old hook before the assignment replaces it, so extras added
        // by earlier wiring are still built, ahead of these panels.
        if (previous) previous();
        buildAccountPanels();
        UserManager::Instance().sceneStarted();
    };
    UserManager::Instance().addConnectedListener([] {
        // Each screen object is looked up when the account connects, since any of them may be
        // absent at that moment.
        if (ScoreController* s = ScoreController::instance()) initScoreController(*s);
        if (auto* board = LeaderboardDailyController::current()) board->Init();
        if (auto* feedback = EmailSender::current()) feedback->Init();
        if (auto* profile = UserProfileController::current()) profile->updateUI();
    });
}

}  // namespace pitchflick
