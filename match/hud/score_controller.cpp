#include "match/hud/score_controller.h"

#include "match/match_collaborators.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

void ScoreController::Awake() {
    if (!claimInstance()) return;
    MatchServices::onMatchOver = [](bool multiplayer, bool league, bool singlePlayer, bool win, bool draw, bool lost,
                                    int goalsA, int goalsB) {
        if (ScoreController* s = instance())
            s->onMatchOver(multiplayer, league, singlePlayer, win, draw, lost, goalsA, goalsB);
    };
}

void ScoreController::OnDestroy() {
    if (instance() == this) MatchServices::onMatchOver = nullptr;
    releaseInstance();
}

void ScoreController::Init(std::shared_ptr<CloudFunctions> client) { functions = std::move(client); }

nlohmann::json ScoreController::matchRequest(bool multiplayer, bool league, bool singlePlayer, bool win, bool draw,
                                             bool lost, int playerGoals, int opponentGoals) {
    return {{"userId", PlayerPrefs::GetString("userId", "")},
            {"match",
             {{"multiplayer", multiplayer},
              {"league", league},
              {"singlePlayer", singlePlayer},
              {"win", win},
              {"draw", draw},
              {"lost", lost},
              {"playerGoals", playerGoals},
              {"opponentGoals", opponentGoals}}}};
}

void ScoreController::onMatchOver(bool multiplayer, bool league, bool singlePlayer, bool win, bool draw, bool lost,
                                  int playerGoals, int opponentGoals) {
    log::info("Match over");
    nlohmann::json request =
        matchRequest(multiplayer, league, singlePlayer, win, draw, lost, playerGoals, opponentGoals);
    log::info("Saving match");
    if (!functions) {
        log::info("Backend functions not initialized");
        return;
    }
    try {
        functions->call("saveMatch", request, [](const std::optional<std::string>& error, const nlohmann::json& result) {
            if (error) {
                log::error("Failed to save match: " + *error);
                return;
            }
            std::string message;
            if (result.is_object() && result.contains("message") && result["message"].is_string())
                message = result["message"].get<std::string>();
            log::info("Match saved successfully: " + message);
        });
    } catch (const std::exception& e) {
        // A call that cannot start is only logged; the result is already recorded locally.
        log::error(std::string("Failed to save match: ") + e.what());
    }
}
