#pragma once
// Every random draw of the game goes through here so --seed makes runs repeatable.
#include <cstdint>
#include <random>

namespace pf {

class Random {
public:
    static void Seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    // A fresh seed drawn from the game's generator, for models that own their own generator.
    static uint32_t NextSeed();
    static std::mt19937& generator();
};

}  // namespace pf
