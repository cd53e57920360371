#pragma once
// How each CPU level kicks. The stored values and their order of strength are the catalogue's
// (difficulty_levels.h); these are the match's tuning of them.
namespace cpu_level {

struct Tuning {
    int stored;            // the "difficulty" value
    float scatterDegrees;  // the aim is turned by up to this either way
    float powerShare;      // of the CPU's full kick
    float thinkSeconds;    // wait before the kick, from the turn's start
    bool plansShot;        // tries candidate flicks on a copy of the pitch first
};

// Beginner: wide of the mark, soft and slow to start; Easy: a little off; Normal: exact;
// Expert: exact, and picks the best of many tried flicks.
inline constexpr Tuning kLevels[] = {
    {2, 15, 0.7f, 1.5f, false},
    {1, 4, 1, 0.7f, false},
    {0, 0, 1, 0.7f, false},
    {3, 0, 1, 0.7f, true},
};

// The tuning of a stored value; unknown values play as Normal.
const Tuning& tuningFor(int stored);

}  // namespace cpu_level
