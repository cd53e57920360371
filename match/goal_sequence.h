#pragma once
// The goal sequence: count the goal, the banner, both sides back into formation, the ball back
// on its spot, then the conceding side's turn. Also the crowd's chants.
#include "match/match_types.h"
#include "platform/core/routine.h"

class GlobalGameManager;
class MatchContext;
class TurnCycle;
class MatchClock;

class GoalSequence {
public:
    // All outlive the sequence: they are parts of the controller, which lives in the context's scene.
    GoalSequence(MatchContext& match, GlobalGameManager& controller, TurnCycle& turns, MatchClock& clock)
        : m_(match), gm_(controller), turns_(turns), clock_(clock) {}

    pf::Routine managePostGoal(Side goalBy);
    pf::Routine playCrowdChants();

private:
    void moveTeamsBackAfterGoal();

    MatchContext& m_;
    GlobalGameManager& gm_;
    TurnCycle& turns_;
    MatchClock& clock_;
};
