#include "cloud/unique_name_generator.h"

#include <random>

#include "platform/core/random.h"

namespace pitchflick::gamecloud {

std::string UniqueNameGenerator::GenerateUniqueName() {
    static std::mt19937_64 generator{std::random_device{}()};
    // Both bounds are included, matching the 62 characters of kAlphabet.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string name = "guest_";
    for (int i = 0; i < 9; ++i) name += kAlphabet[pick(generator)];
    return name;
}

const std::string& UniqueNameGenerator::standInName() {
    static const std::string name = "Player_" + std::to_string(pf::Random::Range(1000, 9999));
    return name;
}

}  // namespace pitchflick::gamecloud
