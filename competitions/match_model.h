#pragma once
// One fixture of a league round or a cup round. Its teams are the competition's own
// entries, so recording a result moves the table at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "competitions/team.h"
#include "platform/json/records.h"

struct MatchModel {
    std::shared_ptr<Team> teamA;  // first-named; the order decides only the listing
    std::shared_ptr<Team> teamB;
    std::int32_t scoreA = 0;
    std::int32_t scoreB = 0;
    std::optional<std::string> teamAUID;  // never assigned; kept for the file layout
    std::optional<std::string> teamBUID;
    bool finished = false;

    MatchModel() = default;
    MatchModel(std::shared_ptr<Team> a, std::shared_ptr<Team> b) : teamA(std::move(a)), teamB(std::move(b)) {}

    bool isPlayerMatch() const;
    // The team with more goals; none when level.
    std::shared_ptr<Team> getWinner() const;
    // The other side's catalogue id, seen from the player's team.
    std::int32_t getOpponenentId() const;

    // Records a result. Goals always count; wins, draws and losses only with `saveScore`.
    void endMatch(int goalsA, int goalsB, bool saveScore);
    // Invents a result from the two strengths and records it.
    void simulateMatch(bool drawAllowed, bool saveScore);
    // The result simulateMatch would record, without recording it: (goals of A, goals of B).
    std::pair<int, int> simulateScore(bool drawAllowed) const;

    PF_RECORD(MatchModel, teamA, teamB, scoreA, scoreB, teamAUID, teamBUID, finished)
};

namespace match_simulation {

// The generator one simulated match owns (SplitMix64): a whole season makes hundreds, so
// it has to be cheap to create, unlike the engine's Mersenne Twister.
class MatchRandom {
public:
    explicit MatchRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) with 53 random bits.
    double uniform01() { return static_cast<double>(next() >> 11) * 0x1p-53; }

private:
    std::uint64_t state_;
};

// Chance that the first team does better, 1 / (1 + e^(-(sA - sB) / 10)), in single precision.
float winShare(std::int32_t strengthA, std::int32_t strengthB);
// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfToEven(double value);
// Goals of both sides for two strengths, drawn from `generator` until the result is not
// level when draws are not allowed.
std::pair<int, int> drawScore(MatchRandom& generator, std::int32_t strengthA, std::int32_t strengthB,
                              bool drawAllowed);

}  // namespace match_simulation
