#include "match/online_resume.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/turn_cycle.h"
#include "platform/log/log.h"

namespace online_resume {

nlohmann::json captureResumeState(const MatchContext& match) {
    const MatchState& s = match.state;
    const int hostFormation = s.isServer ? s.playerFormation : s.player2Formation;
    const int guestFormation = s.isServer ? s.player2Formation : s.playerFormation;
    // The shot snapshot's three parts lead, spliced in: the service limits how deep arrays nest.
    nlohmann::json out = TurnCycle::captureShotSnapshot(match);
    for (nlohmann::json v : {nlohmann::json(s.playerGoals), nlohmann::json(s.opponentGoals), nlohmann::json(s.gameTimer),
                             nlohmann::json(s.myShootTurn), nlohmann::json(hostFormation),
                             nlohmann::json(guestFormation),
                             nlohmann::json::array({s.playerPasses, s.playerShoots, s.playerShootToGate,
                                                    s.opponentPasses, s.opponentShoots, s.opponentShootToGate}),
                             nlohmann::json(s.goldenGoal)})
        out.push_back(std::move(v));
    return out;
}

bool senderHoldsTurn(const nlohmann::json& payload) { return payload.at(6).get<bool>(); }

void applyResumeState(MatchContext& match, GlobalGameManager& controller, const nlohmann::json& payload,
                      float leadSeconds) {
    if (!payload.is_array() || payload.size() != 11) throw std::invalid_argument("a resume state has eleven parts");
    const nlohmann::json snapshot = nlohmann::json::array({payload.at(0), payload.at(1), payload.at(2)});
    const int theirGoals = payload.at(3).get<int>(), ourGoals = payload.at(4).get<int>();
    const float clock = payload.at(5).get<float>();
    const bool theirTurn = payload.at(6).get<bool>();
    const int hostFormation = payload.at(7).get<int>(), guestFormation = payload.at(8).get<int>();
    const auto& stats = payload.at(9);
    int counts[6];
    for (int i = 0; i < 6; ++i) counts[i] = stats.at(i).get<int>();
    const bool goldenGoal = payload.at(10).get<bool>();
    if (theirGoals < 0 || ourGoals < 0 || !(clock >= 0 && clock < 86400)) throw std::invalid_argument("bad score or clock");

    TurnCycle::applyShotSnapshot(match, snapshot);
    MatchState& s = match.state;
    // The sender's side A is our side B.
    s.playerGoals = ourGoals;
    s.opponentGoals = theirGoals;
    s.opponentPasses = counts[0];
    s.opponentShoots = counts[1];
    s.opponentShootToGate = counts[2];
    s.playerPasses = counts[3];
    s.playerShoots = counts[4];
    s.playerShootToGate = counts[5];
    s.gameTimer = std::max(0.0f, clock - leadSeconds);
    s.goldenGoal = goldenGoal;
    s.playerFormation = s.isServer ? hostFormation : guestFormation;
    s.player2Formation = s.isServer ? guestFormation : hostFormation;
    // A flick that was playing out here is over: the sender's pitch is the one that counts.
    s.shootHappened = false;
    match.online.pendingSnapshot.reset();
    s.round = theirTurn ? 2 : 1;
    pf::log::infof("Play goes on at {}-{} with {:.1f} s left, {} turn", s.playerGoals, s.opponentGoals, s.gameTimer,
                   theirTurn ? "their" : "our");
    controller.roundTurnManager();
}

}  // namespace online_resume
