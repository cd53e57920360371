#include "catalogue/difficulty_levels.h"

#include <algorithm>

namespace difficulty {

int knownDifficulty(int stored) {
    const auto& order = kWeakestToStrongest;
    return std::find(order.begin(), order.end(), stored) != order.end() ? stored : kNormal;
}

int stepDifficulty(int stored, int step) {
    const auto& order = kWeakestToStrongest;
    const int n = static_cast<int>(order.size());
    const int at = static_cast<int>(std::find(order.begin(), order.end(), knownDifficulty(stored)) - order.begin());
    return order[static_cast<std::size_t>(((at + step) % n + n) % n)];
}

}  // namespace difficulty
