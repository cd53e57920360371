#pragma once
// Guest names: "guest_" and nine characters from letters and digits.
#include <string>

namespace pitchflick::gamecloud {

class UniqueNameGenerator {
public:
    static constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per run, seeded once.
    static std::string GenerateUniqueName();
    // "Player_" and a number from 1000 to 9998, drawn once per run: the name the lobby and the
    // profile show for a player the account has not named yet.
    static const std::string& standInName();
};

}  // namespace pitchflick::gamecloud
