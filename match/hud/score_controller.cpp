/*
 * Turns the report of a finished match into a JSON request and hands it to the cloud functions
 * client. The instance announces itself through onCreated when it wakes, and the client arrives
 * later through Init; until then onMatchOver logs and drops the match, without a queue or a retry.
 */
#include "match/hud/score_controller.h"

#include <nlohmann/json.hpp>

#include "match/match_services.h"
#include "platform/log/log.h"

using namespace pf;

void ScoreController::Awake() {
    // An instance that fails to claim the place must not announce itself, or the client would be
    // given to the wrong object.
    if (!claimInstance()) return;
    if (onCreated) onCreated(*this);
}

void ScoreController::Init(std::shared_ptr<CloudFunctions> client) { functions = std::move(client); }

nlohmann::json ScoreController::matchRequest(const MatchResultReport& r) {
    // "league" is true for cup matches as well, since MatchClock sets competition for either.
    return {{"userId", r.userId},
            {"match",
             {{"multiplayer", r.online},
              {"league", r.competition},
              {"singlePlayer", r.singlePlayer()},
              {"win", r.win()},
              {"draw", r.draw()},
              {"lost", r.lost()},
              {"playerGoals", r.goalsA},
              {"opponentGoals", r.goalsB}}}};
}

void ScoreController::onMatchOver(const MatchResultReport& result) {
    log::info("Match over");
    nlohmann::json request = matchRequest(result);
    log::info("Saving match");
    if (!functions) {
        log::info("Backend functions not initialized");
        return;
    }
    try {
        // The callback captures nothing, so it does not depend on this object still existing when
        // the reply arrives.
        functions->call("saveMatch", request, [](const std::optional<std::string>& error, const nlohmann::json& reply) {
            if (error) {
                log::error("Failed to save match: " + *error);
                return;
            }
            std::string message;
            if (reply.is_object() && reply.contains("message") && reply["message"].is_string())
                message = reply["message"].get<std::string>();
            log::info("Match saved successfully: " + message);
        });
    } catch (const std::exception& e) {
        // A call that cannot start is only logged; the result is already recorded locally.
        log::error(std::string("Failed to save match: ") + e.what());
    }
}
