#pragma once
// Names as players read them. Two names are the same name when they look the same once white
// space at the ends is gone, compatibility forms are unified (NFKC) and case is folded, so
// "Zed9", "ZED9" and " Zed9" are one name. The service enforces these rules and the game checks
// them before it asks, so both give the same answers.
#include <string>
#include <string_view>

namespace pitchflick::cloud::names {

inline constexpr int kMinLength = 4;          // characters, after trimming
inline constexpr int kMaxRenameLength = 10;   // what the profile panel lets a player type
inline constexpr int kMaxNewAccountLength = 32;  // guest names ("guest_" and 9) and tools' names fit

// Unicode white space removed from both ends.
std::string trimmed(std::string_view utf8);
// The form names are compared in: trimmed, NFKC, case folded. Empty for text that is not UTF-8.
std::string folded(std::string_view utf8);

enum class NameProblem { none, length, character };

// A rename: 4 to 10 characters after trimming, none of them control or format characters (bidi
// overrides, zero-width joiners and spaces), valid UTF-8.
NameProblem renameProblem(std::string_view typed);
// The first name of a new account: the same, up to 32 characters.
NameProblem newAccountProblem(std::string_view typed);

// Characters (code points) of valid UTF-8; -1 when it is not UTF-8.
int characters(std::string_view utf8);

}  // namespace pitchflick::cloud::names
