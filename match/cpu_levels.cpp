#include "match/cpu_levels.h"

#include "catalogue/difficulty_levels.h"

namespace cpu_level {

const Tuning& tuningFor(int stored) {
    const int known = difficulty::knownDifficulty(stored);
    for (const Tuning& t : kLevels)
        if (t.stored == known) return t;
    return kLevels[2];
}

}  // namespace cpu_level
