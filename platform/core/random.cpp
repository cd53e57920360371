/*
 * Shares one generator, created on first use and randomly seeded, so results depend on the order
 * of draws as well as on the seed.
 */
#include "platform/core/random.h"

namespace pf {

std::mt19937& Random::generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

// Folds the high half into the low 32 bits, the part the generator's seeding uses: 0x100000000
// seeds like 1.
void Random::Seed(uint64_t seed) { generator().seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the sequence doesn't advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(generator());
}

float Random::value() { return Range(0.0f, 1.0f); }

uint32_t Random::NextSeed() { return static_cast<uint32_t>(generator()()); }

}  // namespace pf
