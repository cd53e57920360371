/*
 * Turns two team strengths into a score and books scores on the teams. simulateMatch draws a score
 * through simulateScore and hands it to endMatch, where a played result can go too, so both are
 * counted alike. endMatch adds to running totals, so it must run once per fixture and needs both
 * teams present.
 */
#include "competitions/match_model.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"

namespace match_simulation {

float winShare(std::int32_t strengthA, std::int32_t strengthB) {
    // In floats from the start: an int difference could overflow on edited strengths.
    float diff = static_cast<float>(strengthA) - static_cast<float>(strengthB);
    // Equal strengths give 0.5, and 70 against 60 gives 1 / (1 + e^-1), about 0.73.
    return 1.0f / (1.0f + std::exp(-diff / 10.0f));
}

int roundHalfToEven(double value) {
    double lower = std::floor(value);
    double fraction = value - lower;
    if (fraction > 0.5) return static_cast<int>(lower) + 1;
    if (fraction < 0.5) return static_cast<int>(lower);
    int l = static_cast<int>(lower);
    return l % 2 == 0 ? l : l + 1;
}

std::pair<int, int> drawScore(MatchRandom& generator, std::int32_t strengthA, std::int32_t strengthB,
                              bool drawAllowed) {
    const float p = winShare(strengthA, strengthB);
    for (;;) {
        double u1 = generator.uniform01();
        double u2 = generator.uniform01();
        // The share splits 8 goals between the sides: at p = 0.5 each rounds a value below 4, so
        // draws of 0.6 and 0.3 become 2.4 and 1.2, a 2-1. A refused level score starts over with
        // two fresh numbers.
        int a = roundHalfToEven(u1 * 8 * p);
        int b = roundHalfToEven(u2 * 8 * (1 - p));
        if (a != b || drawAllowed) return {std::max(a, 0), std::max(b, 0)};
    }
}

}  // namespace match_simulation

bool MatchModel::isPlayerMatch() const { return (teamA && teamA->playerTeam) || (teamB && teamB->playerTeam); }

std::shared_ptr<Team> MatchModel::getWinner() const {
    if (scoreA > scoreB) return teamA;
    if (scoreB > scoreA) return teamB;
    return nullptr;
}

std::int32_t MatchModel::getOpponenentId() const {
    // Without the player's team in the fixture the answer is team A's id; a missing side gives 0.
    if (teamA && teamA->playerTeam) return teamB ? teamB->teamId : 0;
    return teamA ? teamA->teamId : 0;
}

void MatchModel::endMatch(int goalsA, int goalsB, bool saveScore) {
    scoreA = goalsA;
    scoreB = goalsB;
    finished = true;
    teamA->addGoalScored(goalsA);
    teamA->addGoalConceded(goalsB);
    teamB->addGoalScored(goalsB);
    teamB->addGoalConceded(goalsA);
    if (!saveScore) return;
    if (goalsA > goalsB) {
        teamA->onWin();
        teamB->onLoss();
    } else if (goalsB > goalsA) {
        teamB->onWin();
        teamA->onLoss();
    } else {
        teamA->onDraw();
        teamB->onDraw();
    }
}

std::pair<int, int> MatchModel::simulateScore(bool drawAllowed) const {
    // Each match owns its generator, seeded from the game's so --seed replays a season.
    match_simulation::MatchRandom generator(pf::Random::NextSeed());
    return match_simulation::drawScore(generator, teamA->getStrength(), teamB->getStrength(), drawAllowed);
}

void MatchModel::simulateMatch(bool drawAllowed, bool saveScore) {
    auto [a, b] = simulateScore(drawAllowed);
    endMatch(a, b, saveScore);
}
