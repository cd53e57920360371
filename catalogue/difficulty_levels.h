#pragma once
// The CPU's levels as the "difficulty" preference stores them, and the order the match browsers
// step through them. The stored numbers predate the order: 0 and 1 were the only levels.
#include <array>

namespace difficulty {

inline constexpr int kNormal = 0;    // aims exactly
inline constexpr int kEasy = 1;      // scatters a little
inline constexpr int kBeginner = 2;  // scatters a lot, kicks softer and later
inline constexpr int kExpert = 3;    // plans its shot

// Weakest to strongest: what the browsers' right arrow walks, wrapping at the end.
inline constexpr std::array<int, 4> kWeakestToStrongest{kBeginner, kEasy, kNormal, kExpert};

// A stored value the game knows, else Normal (as every unknown value has always played).
int knownDifficulty(int stored);
// The level `step` places stronger (positive) or weaker (negative) than `stored`, wrapping.
int stepDifficulty(int stored, int step);

}  // namespace difficulty
