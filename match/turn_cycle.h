#pragma once
// The turn cycle and the shot clock: whose turn it is, the five-second bars and the step after
// a flick.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>

#include "match/match_types.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

class GlobalGameManager;
class MatchContext;

class TurnCycle {
public:
    // Event codes of the online turn messages.
    static constexpr uint8_t postShoot_evCode = 6, turnChange_evCode = 7;
    // The device that kicked ends the shot for both: its goals and its final positions count.
    static constexpr uint8_t goal_evCode = 8, shotSnapshot_evCode = 9;

    // Both outlive the cycle: it is a part of the controller, which lives in the context's scene.
    TurnCycle(MatchContext& match, GlobalGameManager& controller) : m_(match), gm_(controller) {}

    void roundTurnManager();
    // `n` names the side whose turn ends: 2 opens side A's turn, 1 side B's.
    void setNewRound(int n);
    void updateTimeBars();
    void drainTimeBar(bool isPlayer1);
    void fillTimeBar(int n);
    pf::Routine managePostShoot(Side shootBy);
    pf::Routine EnableCrazyMoveForAI(float delay);
    void setRoundChanged();
    void sendPostShootEvent(Side shootBy);
    // The other device's turn message (event 7): whether it holds the turn after opening one.
    void onTurnChangeMessage(bool senderHasTurn);
    // The other device's end-of-shot positions (event 9), in its own unit names.
    static nlohmann::json captureShotSnapshot(const MatchContext& match);
    // Puts ball and units where the snapshot says; returns how far the ball had drifted.
    static float applyShotSnapshot(MatchContext& match, const nlohmann::json& snapshot);
    // How long the device that did not kick waits for the kicker's snapshot.
    static constexpr float kSnapshotWait = 2;

    // Side A's kicker and side B's CPU unit back to this kick's penalty spots.
    void resetPenaltyKickers();
    void stopBallAt(const pf::Vector3& position);
    void setBallTrailVisible(bool visible);

private:
    MatchContext& m_;
    GlobalGameManager& gm_;
};
