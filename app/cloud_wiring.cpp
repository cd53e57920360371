#include "app/cloud_wiring.h"

#include "cloud/cloud_startup.h"
#include "cloud/user_manager.h"
#include "match/hud/score_controller.h"
#include "menus/menu_services.h"

namespace pitchflick {

namespace {

// The match's view of the callable functions, over the game's cloud client.
class ClientFunctions : public CloudFunctions {
public:
    void call(const std::string& name, const nlohmann::json& data, Done done) override {
        auto* client = gamecloud::cloudClient();
        if (!client) return done(std::string("no cloud service"), nullptr);
        client->callFunction(name, data, [done](std::optional<nlohmann::json> result, const std::string& error) {
            if (!result) return done(error, nullptr);
            done(std::nullopt, *result);
        });
    }
};

void initScoreController(ScoreController& s) { s.Init(std::make_shared<ClientFunctions>()); }

}  // namespace

void wireCloud() {
    using gamecloud::UserManager;
    // The upload starts only once the account is loaded, whichever comes first.
    ScoreController::onCreated = [](ScoreController& s) {
        if (UserManager::isConnected) initScoreController(s);
    };
    // The menu holds the account's panels: opening it refreshes them, or retries the load when
    // the service could not be reached before.
    MenuServices::buildExtras = [previous = MenuServices::buildExtras] {
        if (previous) previous();
        UserManager::Instance().sceneStarted();
    };
    UserManager::Instance().addConnectedListener([] {
        if (ScoreController* s = ScoreController::instance()) initScoreController(*s);
    });
}

}  // namespace pitchflick
