#pragma once
// The player's choice on the profile panel, "Send usage statistics and crash reports": an int
// preference, 1 (on) when absent. Analytics and the crash reporter ask here before anything
// leaves the machine; the choice is read at the moment of sending, so switching it off stops
// what is already queued too.
#include "platform/prefs/player_prefs.h"

namespace pitchflick::gamecloud {

inline constexpr const char* kUsageStatsConsentKey = "usageStatsConsent";

inline bool usageStatsConsent() { return pf::PlayerPrefs::GetInt(kUsageStatsConsentKey, 1) != 0; }

inline void setUsageStatsConsent(bool on) {
    pf::PlayerPrefs::SetInt(kUsageStatsConsentKey, on ? 1 : 0);
    pf::PlayerPrefs::FlushIfDirty();
}

}  // namespace pitchflick::gamecloud
