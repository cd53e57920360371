#pragma once
// The turn cycle and the shot clock: whose turn it is, the five-second bars and the step after
// a flick.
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

    // Side A's kicker and side B's CPU unit back to this kick's penalty spots.
    void resetPenaltyKickers();
    void stopBallAt(const pf::Vector3& position);
    void setBallTrailVisible(bool visible);

private:
    MatchContext& m_;
    GlobalGameManager& gm_;
};
