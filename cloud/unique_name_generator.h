#pragma once
// Guest names: "guest_" and nine characters from letters and digits.
#include <string>

namespace pitchflick::gamecloud {

class UniqueNameGenerator {
public:
    static constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per run, seeded once.
    static std::string GenerateUniqueName();
};

}  // namespace pitchflick::gamecloud
