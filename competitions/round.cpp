/*
 * Collects a round's winners; a null fixture also yields an empty entry, keeping positions
 * aligned.
 */
#include "competitions/round.h"

std::vector<std::shared_ptr<Team>> Round::getWinners() const {
    std::vector<std::shared_ptr<Team>> winners;
    winners.reserve(roundMatches.size());
    for (const auto& m : roundMatches) winners.push_back(m ? m->getWinner() : nullptr);
    return winners;
}
