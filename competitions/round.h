#pragma once
// The fixtures played together as one round of a league or a cup.
#include <memory>
#include <vector>

#include "competitions/match_model.h"
#include "platform/json/records.h"

struct Round {
    std::vector<std::shared_ptr<MatchModel>> roundMatches;

    // One entry per fixture, in order: its winner, or none when level.
    std::vector<std::shared_ptr<Team>> getWinners() const;

    PF_RECORD(Round, roundMatches)
};
